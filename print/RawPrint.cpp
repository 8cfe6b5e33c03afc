/*
 * Hands a byte stream to CUPS as a single-document job. SpoolDocument resolves an empty name to
 * the default queue, checks that the queue exists, opens its own connection, creates the job,
 * sends the one document and reads the server's answer. The PendingJob guard cancels the job on
 * any throw between creation and success.
 */
#include "print/RawPrint.h"

#include "print/CupsDestinations.h"
#include "print/RawPrintError.h"

#include <cups/cups.h>

namespace {

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// Reads the CUPS error at the moment the exception is built, so the reason carries the error of
// the call that just failed.
ERAWPrintError documentError(const QString& documentName)
{
    return ERAWPrintError(QStringLiteral("Error printing the document \"%1\".").arg(documentName),
                          lastCupsError());
}

// A connection of our own, so a request left half-way by a failure never disturbs the next one.
class CupsConnection
{
public:
    CupsConnection()
        : m_http(
              httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr))
    {
    }
    ~CupsConnection() { httpClose(m_http); }
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* get() const { return m_http; }

private:
    http_t* m_http;
};

// A created job that is cancelled unless it was completed.
class PendingJob
{
public:
    PendingJob(const QByteArray& queue, int id) : m_queue(queue), m_id(id) {}
    // Cancels through the default connection rather than the job's own, which a failure may have
    // left in mid-request.
    ~PendingJob()
    {
        if (m_id != 0)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, m_queue.constData(), m_id, 0);
    }
    PendingJob(const PendingJob&) = delete;
    PendingJob& operator=(const PendingJob&) = delete;

    void completed() { m_id = 0; }

private:
    QByteArray m_queue;
    int m_id;
};

void requireKnownQueue(const QString& printerName)
{
    // Looked up only to fail early with the printer-name error; the destination is freed at once.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName.toUtf8().constData(), nullptr);
    if (!dest) {
        throw ERAWPrintErrorPrinterName(
            QStringLiteral("The printer \"%1\" is not available.").arg(printerName), lastCupsError());
    }
    cupsFreeDests(1, dest);
}

} // namespace

SpooledJob SpoolDocument(const QString& printerName, const QString& documentName, const QByteArray& data,
                         const char* format)
{
    const QString name = printerName.isEmpty() ? GetDefaultPrinterName() : printerName;
    requireKnownQueue(name);

    const QByteArray queue = name.toUtf8();
    const QByteArray title = documentName.toUtf8();
    // Declared before the job, so it outlives the guard. httpConnect2 returns null when the server
    // cannot be reached.
    CupsConnection connection;
    if (!connection.get())
        throw documentError(documentName);

    const int jobId = cupsCreateJob(connection.get(), queue.constData(), title.constData(), 0, nullptr);
    if (jobId == 0)
        throw documentError(documentName);
    PendingJob job(queue, jobId);

    // The final 1 marks this as the job's last document, so the job closes once the document is
    // finished.
    if (cupsStartDocument(connection.get(), queue.constData(), jobId, title.constData(), format, 1) !=
        HTTP_STATUS_CONTINUE)
        throw documentError(documentName);
    const bool written =
        cupsWriteRequestData(connection.get(), data.constData(), size_t(data.size())) == HTTP_STATUS_CONTINUE;
    // Always read the answer to the document, so the connection is left in order.
    const bool finished = cupsFinishDocument(connection.get(), queue.constData()) == IPP_STATUS_OK;
    if (!written || !finished)
        throw documentError(documentName);
    // Reached only when both the data and the server's answer were accepted. The returned queue is
    // the resolved name and is never empty.
    job.completed();
    return {name, jobId};
}

void PrintRaw(const QString& printerName, const QString& documentName, const QByteArray& data)
{
    SpoolDocument(printerName, documentName, data, CUPS_FORMAT_RAW);
}

QString GetDefaultPrinterName()
{
    const CupsDestinations destinations;
    const cups_dest_t* dest = destinations.defaultDestination();
    if (!dest)
        throw ERAWPrintErrorPrinterName(QStringLiteral("No default printer found."), destinations.failure());
    return QString::fromUtf8(dest->name);
}
