/*
 * Classifies and reads one entry of the import folder with POSIX calls. lstat sorts out missing
 * entries, folders and non-regular entries without following links. The file is then opened with
 * O_NOFOLLOW and checked again through fstat. It is read only when it is within the size limit and
 * settled, and it is returned as BeingWritten if its size or modification time changed during the
 * read. Unexpected system errors throw FieldpostError with the errno text.
 */
#include "import/orders/InboxEntry.h"

#include "base/Errors.h"

#include <QDateTime>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
InboxEntry entryOf(InboxEntry::Kind kind, qint64 size = 0)
{
    InboxEntry entry;
    entry.kind = kind;
    entry.size = size;
    return entry;
}

bool settled(const struct stat& info)
{
    // Compares whole seconds, so the real wait can be little more than one second: a file modified
    // at 10.9 and checked at 12.0 gives 12 - 10 = 2.
    return QDateTime::currentSecsSinceEpoch() - info.st_mtim.tv_sec >= InboxEntry::kSettleSeconds;
}

[[noreturn]] void fail(const QString& path)
{
    throw FieldpostError(
        QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        // A failed open leaves -1, which is not closed.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};
} // namespace

InboxEntry InboxEntry::read(const QString& path, qint64 maxBytes)
{
    const QByteArray name = path.toLocal8Bit();
    struct stat info
    {
    };
    // lstat describes a link itself, so a symbolic link is NotRegular rather than followed. Any
    // error other than ENOENT also counts as NotRegular.
    if (::lstat(name.constData(), &info) != 0)
        return entryOf(errno == ENOENT ? Kind::Gone : Kind::NotRegular);
    if (S_ISDIR(info.st_mode))
        return entryOf(Kind::Folder);
    if (!S_ISREG(info.st_mode))
        return entryOf(Kind::NotRegular);
    // the entry may have been swapped for a link or a pipe since it was looked at
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return entryOf(Kind::Gone);
        if (errno == ELOOP)
            return entryOf(Kind::NotRegular);
        fail(path);
    }
    if (::fstat(fd.get(), &info) != 0)
        fail(path);
    if (!S_ISREG(info.st_mode))
        return entryOf(Kind::NotRegular);
    if (info.st_size > maxBytes)
        return entryOf(Kind::TooLarge, info.st_size);
    if (!settled(info))
        return entryOf(Kind::BeingWritten, info.st_size);
    InboxEntry entry = entryOf(Kind::File, info.st_size);
    // One byte more than the reported size is requested, so a file that grew shows as total >
    // size. For example, a 100-byte file that yields 101 bytes is BeingWritten.
    entry.content.resize(qsizetype(info.st_size) + 1);
    qint64 total = 0;
    while (total < entry.content.size()) {
        const ssize_t got =
            ::read(fd.get(), entry.content.data() + total, size_t(entry.content.size() - total));
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(path);
        if (got == 0)
            break;
        total += got;
    }
    struct stat after
    {
    };
    if (::fstat(fd.get(), &after) != 0)
        fail(path);
    // A short read, or a change of size or modification time during the read, also means the
    // writer is still active.
    if (total != info.st_size || after.st_size != info.st_size ||
        after.st_mtim.tv_sec != info.st_mtim.tv_sec || after.st_mtim.tv_nsec != info.st_mtim.tv_nsec)
        return entryOf(Kind::BeingWritten, after.st_size);
    // Drops the spare byte that was reserved for detecting growth.
    entry.content.truncate(qsizetype(total));
    return entry;
}
