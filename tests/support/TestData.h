#pragma once

#include <QByteArray>
#include <QString>

namespace TestData {
// Path of a fixture under tests/data.
QString path(const QString& name);
QByteArray read(const QString& name);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
} // namespace TestData
