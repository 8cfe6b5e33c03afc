/*
 * Polls CUPS for the state of a spooled job until it completes, ends in failure, or the time runs
 * out. currentState sends a Get-Job-Attributes request for the job's id and reads the job state
 * and the printer's message. WaitForJobOutcome asks again every 100 ms. It throws for aborted,
 * cancelled or stopped jobs, and returns quietly on completion or at the timeout.
 */
#include "print/JobOutcome.h"

#include "base/StopRequest.h"
#include "print/RawPrintError.h"

#include <QElapsedTimer>
#include <QThread>
#include <cups/cups.h>

namespace {

struct JobState
{
    // Pending is the default, so a failed request or a missing attribute counts as still waiting
    // and the loop keeps polling.
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QString reason;
};

// The job's state and the printer's message, asked of the scheduler.
JobState currentState(const SpooledJob& job)
{
    JobState result;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(job.id).toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request itself, so only the response is deleted here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return result;
    if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        result.state = ipp_jstate_t(ippGetInteger(state, 0));
    if (ipp_attribute_t* message = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
        result.reason = QString::fromUtf8(ippGetString(message, 0, nullptr));
    ippDelete(response);
    return result;
}

} // namespace

void WaitForJobOutcome(const SpooledJob& job, const QString& documentName, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The elapsed time includes each request's own time. With the default 15000 ms there are at
    // most about 150 polls.
    while (clock.elapsed() < timeoutMs) {
        const JobState now = currentState(job);
        switch (now.state) {
        case IPP_JSTATE_COMPLETED:
            return;
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_STOPPED:
            throw ERAWPrintError(QStringLiteral("The printer \"%1\" did not print \"%2\" (job %3 %4).")
                                     .arg(job.queue, documentName)
                                     .arg(job.id)
                                     .arg(now.state == IPP_JSTATE_CANCELED ? QStringLiteral("was cancelled")
                                                                           : QStringLiteral("failed")),
                                 now.reason);
        default:
            // Pending, held and processing jobs all land here. StopRequest::check runs before each
            // 100 ms pause.
            StopRequest::check();
            QThread::msleep(100);
        }
    }
}
