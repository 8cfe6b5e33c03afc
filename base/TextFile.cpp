/*
 * Reads and writes whole files. readBytes and writeBytes do the I/O and turn each failure into a
 * FieldpostError that names the path and gives the device's error text. read and write only pass
 * the bytes through AnsiText, and readIfPresent checks that the file exists before it defers to
 * read.
 */
#include "base/TextFile.h"

#include "base/AnsiText.h"
#include "base/Errors.h"

#include <QFile>
#include <QSaveFile>

namespace TextFile {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FieldpostError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll reports no failure of its own, so the device's error state is checked after it.
    if (file.error() != QFileDevice::NoError)
        throw FieldpostError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return bytes;
}

QString read(const QString& path)
{
    return AnsiText::decode(readBytes(path));
}

std::optional<QString> readIfPresent(const QString& path)
{
    if (!QFile::exists(path))
        return std::nullopt;
    return read(path);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FieldpostError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void write(const QString& path, const QString& text)
{
    writeBytes(path, AnsiText::encode(text));
}

} // namespace TextFile
