/*
 * Finds fixtures through FIELDPOST_TEST_DATA and reads or writes whole files, stopping the test
 * process on any I/O failure.
 */
#include "tests/support/TestData.h"

#include <QFile>
#include <QTest>

namespace TestData {

QString path(const QString& name)
{
    // If the variable is unset, this yields "/name", a path at the file-system root.
    return qEnvironmentVariable("FIELDPOST_TEST_DATA") + u'/' + name;
}

QByteArray readFile(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(filePath));
    return file.readAll();
}

QByteArray read(const QString& name)
{
    return readFile(path(name));
}

void writeFile(const QString& filePath, const QByteArray& bytes)
{
    QFile file(filePath);
    // A short write also counts as a failure. WriteOnly truncates an existing file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(filePath));
}

} // namespace TestData
