#pragma once

#include <QString>
#include <stdexcept>

// Ends an operation because the process was asked to stop from outside (Ctrl+C, SIGTERM).
// Deliberately no FieldpostError: loops that log a failed file or record and go on must not go
// on after this.
class StopRequested : public std::runtime_error
{
public:
    explicit StopRequested(int signal);
    int signal() const { return m_signal; }
    // The shell's convention for a program that a signal ended: 130 for SIGINT, 143 for SIGTERM.
    int exitCode() const { return 128 + m_signal; }
    // "SIGINT", "SIGTERM"
    QString signalName() const;

private:
    int m_signal;
};

// A stop asked of the whole process. Long loops call check() where leaving is safe: what they
// hold open (a transaction, a connection) is rolled back or closed on the way out.
namespace StopRequest {
// Turns SIGINT and SIGTERM into a stop request. Call it first in main, before any thread starts:
// the signals are then blocked in every thread and taken by a thread of our own, so no handler
// of a library (the embedded database engine installs some) can swallow them.
void watchSignals();
// The signal that asked to stop; 0 while none did.
int pending();
// Throws StopRequested once a stop was asked.
void check();
} // namespace StopRequest
