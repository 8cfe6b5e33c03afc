/*
 * Turns SIGINT and SIGTERM into a process-wide flag. watchSignals blocks both in the calling
 * thread and hands them to a detached thread that waits for them. pending and check read the first
 * signal recorded.
 */
#include "base/StopRequest.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {
std::atomic<int> requestedBy{0};

QString nameOf(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}
} // namespace

StopRequested::StopRequested(int signal)
    : std::runtime_error("stopped by " + nameOf(signal).toStdString()), m_signal(signal)
{
}

QString StopRequested::signalName() const
{
    return nameOf(m_signal);
}

namespace StopRequest {

void watchSignals()
{
    // call_once makes repeated calls harmless. The mask is set before the waiting thread is
    // created, so that thread inherits it as well.
    static std::once_flag once;
    std::call_once(once, [] {
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stops, nullptr);
        std::thread([stops] {
            int signal = 0;
            while (sigwait(&stops, &signal) == 0) {
                // the first signal names the stop; a repeated Ctrl+C adds nothing
                int none = 0;
                requestedBy.compare_exchange_strong(none, signal);
            }
        }).detach();
    });
}

int pending()
{
    // Relaxed order suffices: only the value itself is read, and no other data is published with
    // it.
    return requestedBy.load(std::memory_order_relaxed);
}

void check()
{
    if (const int signal = pending())
        throw StopRequested(signal);
}

} // namespace StopRequest
