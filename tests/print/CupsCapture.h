#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The jobs the test CUPS daemon captured for this test program. Each test program prints under
// its own CUPS user name, and the capture backend files jobs by queue and user, so test programs
// running side by side never see each other's jobs.
namespace CupsCapture {

// True when the test daemon is reachable (CUPS_SERVER and FIELDPOST_CUPS_CAPTURE set); then
// switches this process to its own CUPS user and lets the daemon's default printer (LABELS) be
// the default. Otherwise *why says what is missing.
bool connect(QString* why);

// Drops every job captured so far on the queue for this program.
void clear(const QString& queue);

// Waits until count jobs have arrived on the queue since the last clear or take, and returns
// them in job order; fewer when they do not arrive within 30 seconds.
QList<QByteArray> take(const QString& queue, int count);

// While it lives, the user's default printer names a queue that does not exist, so there is no
// default printer.
class NoDefaultPrinter
{
public:
    NoDefaultPrinter();
    ~NoDefaultPrinter();
    NoDefaultPrinter(const NoDefaultPrinter&) = delete;
    NoDefaultPrinter& operator=(const NoDefaultPrinter&) = delete;
};

// The title of the newest job of the queue that this program printed.
QString lastJobTitle(const QString& queue);

} // namespace CupsCapture

// In initTestCase: fails when run by test.sh without the daemon, skips when run by hand.
#define REQUIRE_TEST_CUPS()                                                                                  \
    do {                                                                                                     \
        QString why;                                                                                         \
        if (!CupsCapture::connect(&why)) {                                                                   \
            if (qEnvironmentVariableIsSet("FIELDPOST_TEST_RUN"))                                             \
                QFAIL(qPrintable(why));                                                                      \
            QSKIP(qPrintable(why + QStringLiteral(" (start it with tests/services/cups.sh)")));              \
        }                                                                                                    \
    } while (false)
