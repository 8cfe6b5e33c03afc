/*
 * Uses a self-pipe: the signal handler writes the signal number as one byte to a static
 * non-blocking pipe, and a read notifier on the event loop drains it and emits stopRequested for
 * each byte. If the pipe cannot be made, no handlers are installed.
 */
#include "ui/StopSignalWatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

int StopSignalWatcher::s_pipe[2] = {-1, -1};

StopSignalWatcher::StopSignalWatcher(QObject* parent) : QObject(parent)
{
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char signal = 0;
        // Reads until the non-blocking pipe is empty, so several signals since the last wakeup
        // each emit once.
        while (::read(s_pipe[0], &signal, 1) == 1)
            emit stopRequested(signal);
    });
    struct sigaction action = {};
    action.sa_handler = &StopSignalWatcher::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

StopSignalWatcher::~StopSignalWatcher()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void StopSignalWatcher::handle(int signal)
{
    // only a write is safe here; the event loop does the rest
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
}
