/*
 * Archives an order file: its content is split into lines, written with CR LF endings to a ".part"
 * file beside the final name, then flushed and fsynced. The ".part" file is then renamed onto the
 * final name, after any earlier copy under that name has been renamed aside to a time-stamped free
 * name. Last, the folder itself is fsynced so the renames survive a crash. Every system failure
 * becomes a FieldpostError that carries the text of errno.
 */
#include "import/orders/OrderArchive.h"

#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
[[noreturn]] void fail(const QString& what, const QString& path)
{
    // errno is read here, so fail must be called straight after the call that failed, before
    // anything else can change errno.
    throw FieldpostError(
        QStringLiteral("Cannot %1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

void syncPath(const QString& path, int flags)
{
    const int fd = ::open(path.toLocal8Bit().constData(), flags | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("open"), path);
    // The fsync outcome is kept first so the descriptor is closed on both paths before fail
    // throws.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        fail(QStringLiteral("flush"), path);
}

QString freeAsideName(const QString& path, const QDateTime& now)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + u'.' + stamp;
    // If "name.<stamp>" is taken, the loop tries "name.<stamp>-2", then "-3", and so on, until a
    // name that does not exist comes up.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + u'.' + stamp + u'-' + QString::number(n);
    return aside;
}
} // namespace

QList<QByteArray> OrderArchive::lines(const QByteArray& content)
{
    QList<QByteArray> result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size();) {
        const char c = content[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        result.append(content.mid(start, i - start));
        // CR LF is one break, a lone CR or LF another: "a\r\nb" gives "a","b", while "a\r\rb"
        // gives "a","","b".
        i += (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // Text after the last break is the final line; content that ends in a break adds nothing, and
    // empty content gives an empty list.
    if (start < content.size())
        result.append(content.mid(start));
    return result;
}

QString OrderArchive::archive(const QString& name, const QByteArray& content, const QDateTime& now)
{
    QDir().mkpath(m_folder);
    const QString path = QDir(m_folder).filePath(name);
    const QString temporary = path + QStringLiteral(".part");
    {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FieldpostError(QStringLiteral("Cannot write %1: %2").arg(temporary, file.errorString()));
        // Every line gets CR LF, the last one too: "a\nb" is written as "a\r\nb\r\n".
        for (const QByteArray& line : lines(content)) {
            if (file.write(line) != line.size() || file.write("\r\n", 2) != 2)
                throw FieldpostError(
                    QStringLiteral("Cannot write %1: %2").arg(temporary, file.errorString()));
        }
        // The data must be on disk before the rename publishes it; otherwise a crash could leave
        // the final name pointing at an empty or partial file.
        if (!file.flush() || ::fsync(file.handle()) != 0)
            fail(QStringLiteral("flush"), temporary);
    }
    // The earlier copy is renamed away first, because the rename below would silently replace it.
    if (QFileInfo::exists(path) &&
        ::rename(path.toLocal8Bit().constData(), freeAsideName(path, now).toLocal8Bit().constData()) != 0)
        fail(QStringLiteral("move aside"), path);
    if (::rename(temporary.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0)
        fail(QStringLiteral("rename"), temporary);
    // Syncing the directory makes both renames durable; without it a crash could undo them even
    // though the file data was written.
    syncPath(m_folder, O_RDONLY | O_DIRECTORY);
    return path;
}
