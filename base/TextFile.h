#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Whole files in one go; texts are stored as Windows-1252. A write goes to a temporary file that
// replaces the old one only once every byte is on disk, so a failed write keeps the old file.
// Failures throw a FieldpostError that names the file.
namespace TextFile {
QByteArray readBytes(const QString& path);
QString read(const QString& path);
// Nothing when there is no such file; a file that is there but cannot be read still throws.
std::optional<QString> readIfPresent(const QString& path);

void writeBytes(const QString& path, const QByteArray& bytes);
void write(const QString& path, const QString& text);
} // namespace TextFile
