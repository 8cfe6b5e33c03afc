/*
 * Watches a folder with non-blocking inotify and reports whether events named the file since the
 * last call. If the watch cannot be set up or is lost, the descriptor is closed and every later
 * call answers true.
 */
#include "import/rules/FileChangeWatch.h"

#include <QFile>
#include <strings.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
constexpr uint32_t kFileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The folder itself went away or the kernel dropped notices: nothing can be told any more.
constexpr uint32_t kWatchLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT | IN_Q_OVERFLOW;
} // namespace

FileChangeWatch::FileChangeWatch(const QString& folder, const QString& fileName)
    : m_fileName(QFile::encodeName(fileName))
{
    m_descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // If init fails, the descriptor stays at -1; if add_watch fails, it is closed here. Either
    // way, every later call answers true.
    if (m_descriptor >= 0 && inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(),
                                               kFileEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0)
        stopWatching();
}

FileChangeWatch::~FileChangeWatch()
{
    stopWatching();
}

void FileChangeWatch::stopWatching()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool FileChangeWatch::mayHaveChanged()
{
    if (m_descriptor < 0)
        return true;
    bool changed = m_first;
    m_first = false;
    // The buffer is aligned for inotify_event, and the kernel fills it only with whole events.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // Being non-blocking, the read fails once the queue is empty, which ends the loop; until
        // then it drains every queued event.
        const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is the fixed header plus len bytes of padded name.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // Once the watch is lost, the events still unread in the buffer are dropped, because
            // every later answer is true anyway.
            if (event->mask & kWatchLost) {
                stopWatching();
                return true;
            }
            // The comparison ignores letter case, so "import.ini" matches a watch for
            // "IMPORT.INI".
            if (event->len > 0 && ::strcasecmp(event->name, m_fileName.constData()) == 0)
                changed = true;
        }
    }
    return changed;
}
