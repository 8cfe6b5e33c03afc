#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The archive folder "import/orders/" of the workstation: a copy of every order file read.
class OrderArchive
{
public:
    explicit OrderArchive(QString folder) : m_folder(std::move(folder)) {}

    // Writes the file's lines, each ended by CR LF, under its name, and makes them durable before
    // returning. A copy already archived under that name moves aside to a time-stamped name.
    // Returns the path written.
    QString archive(const QString& name, const QByteArray& content, const QDateTime& now);

    // The file's lines: a line ends at CR, LF or CR LF; a final line break adds no line.
    static QList<QByteArray> lines(const QByteArray& content);

private:
    QString m_folder;
};
