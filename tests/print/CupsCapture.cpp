/*
 * Implements the CupsCapture helpers over environment variables and the CUPS client library.
 * Captured jobs are read as .raw files from FIELDPOST_CUPS_CAPTURE/queue/user. Here user is the
 * application name, which connect also sets as the CUPS user. take polls that folder, reads its
 * files in name order and then clears it, so each call sees only jobs since the last take or
 * clear.
 */
#include "tests/print/CupsCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cups/cups.h>

namespace CupsCapture {

namespace {

QString userName()
{
    // The application name serves as the CUPS user, giving each test program its own capture
    // folder.
    return QCoreApplication::applicationName();
}

QDir jobFolder(const QString& queue)
{
    return QDir(qEnvironmentVariable("FIELDPOST_CUPS_CAPTURE") + u'/' + queue + u'/' + userName());
}

QStringList jobFiles(const QString& queue)
{
    return jobFolder(queue).entryList({QStringLiteral("*.raw")}, QDir::Files, QDir::Name);
}

} // namespace

bool connect(QString* why)
{
    for (const char* name : {"CUPS_SERVER", "FIELDPOST_CUPS_CAPTURE"}) {
        if (!qEnvironmentVariableIsSet(name)) {
            *why =
                QStringLiteral("%1 is not set: the test CUPS daemon is not running").arg(QLatin1String(name));
            return false;
        }
    }
    cupsSetUser(userName().toUtf8().constData());
    // Both are unset so the daemon's default printer applies rather than one from the caller's
    // environment.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    return true;
}

void clear(const QString& queue)
{
    QDir folder = jobFolder(queue);
    for (const QString& file : jobFiles(queue))
        folder.remove(file);
}

QList<QByteArray> take(const QString& queue, int count)
{
    const QDeadlineTimer deadline(30000);
    // Polls every 50 ms for up to 30 s; on timeout the files present so far are returned.
    while (jobFiles(queue).size() < count && !deadline.hasExpired())
        QThread::msleep(50);
    QList<QByteArray> jobs;
    const QDir folder = jobFolder(queue);
    for (const QString& name : jobFiles(queue)) {
        QFile file(folder.filePath(name));
        // A file that cannot be opened is left out of the result.
        if (file.open(QIODevice::ReadOnly))
            jobs << file.readAll();
    }
    clear(queue);
    return jobs;
}

NoDefaultPrinter::NoDefaultPrinter()
{
    qputenv("LPDEST", "NO-SUCH-DEFAULT-PRINTER");
}

NoDefaultPrinter::~NoDefaultPrinter()
{
    qunsetenv("LPDEST");
}

QString lastJobTitle(const QString& queue)
{
    cups_job_t* jobs = nullptr;
    // The 1 asks for this user's jobs only, in any state; the newest is the one with the highest
    // id.
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 1, CUPS_WHICHJOBS_ALL);
    QString title;
    int newest = 0;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id > newest) {
            newest = jobs[i].id;
            title = QString::fromUtf8(jobs[i].title);
        }
    }
    cupsFreeJobs(count, jobs);
    return title;
}

} // namespace CupsCapture
