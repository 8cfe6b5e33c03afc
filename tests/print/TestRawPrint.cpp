/*
 * Checks PrintRaw and GetDefaultPrinterName against the capture CUPS queues: bytes reach the queue
 * unchanged under the given document title, an empty printer name goes to the default queue, and
 * each failure raises ERAWPrintError or its printer-name subtype with a fixed message.
 */
#include "print/RawPrint.h"
#include "print/RawPrintError.h"
#include "tests/print/CupsCapture.h"

#include <QTest>
#include <cups/cups.h>
#include <functional>

namespace {

// Every byte value, so any conversion on the way to the printer shows.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Runs action and returns the message of an Error it throws; other exception types pass through,
// and no throw yields a marker text that no expected message equals.
template <typename Error> QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return QStringLiteral("(no error raised)");
}

} // namespace

class TestRawPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_CUPS(); }

    void sendsBytesUnchangedUnderTheDocumentName()
    {
        CupsCapture::clear(QStringLiteral("LABELS-Z"));
        PrintRaw(QStringLiteral("LABELS-Z"), QStringLiteral("Corvanica ZUZuzov"), everyByte());
        QCOMPARE(CupsCapture::take(QStringLiteral("LABELS-Z"), 1), QList<QByteArray>{everyByte()});
        QCOMPARE(CupsCapture::lastJobTitle(QStringLiteral("LABELS-Z")), QStringLiteral("Corvanica ZUZuzov"));
    }

    void emptyPrinterNameUsesTheDefault()
    {
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("LABELS"));
        CupsCapture::clear(QStringLiteral("LABELS"));
        PrintRaw(QString(), QStringLiteral("doc"), "N\nP1\n");
        QCOMPARE(CupsCapture::take(QStringLiteral("LABELS"), 1), QList<QByteArray>{"N\nP1\n"});
    }

    void noDefaultPrinter()
    {
        const CupsCapture::NoDefaultPrinter noDefault;
        // Asking for the default and printing with an empty name fail alike when there is none.
        QCOMPARE(errorOf<ERAWPrintErrorPrinterName>([] { GetDefaultPrinterName(); }),
                 QStringLiteral("No default printer found."));
        QCOMPARE(errorOf<ERAWPrintErrorPrinterName>([] { PrintRaw(QString(), QStringLiteral("doc"), "x"); }),
                 QStringLiteral("No default printer found."));
    }

    void queueThatCannotTakeTheJob_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("message");
        // A missing queue gives the printer-name message; a queue that exists but refuses jobs
        // names the document instead.
        QTest::newRow("no such queue") << "NO-SUCH-QUEUE"
                                       << "The printer \"NO-SUCH-QUEUE\" is not available.";
        QTest::newRow("rejects jobs") << "REJECTS"
                                      << "Error printing the document \"doc\".";
    }
    void queueThatCannotTakeTheJob()
    {
        QFETCH(QString, queue);
        QFETCH(QString, message);
        QCOMPARE(errorOf<ERAWPrintError>([&] { PrintRaw(queue, QStringLiteral("doc"), "x"); }), message);
    }

    void unreachablePrintServer()
    {
        // Nothing listens on the discard port of the loopback address.
        cupsSetServer("127.0.0.1:9");
        const QString message = errorOf<ERAWPrintErrorPrinterName>(
            [] { PrintRaw(QStringLiteral("LABELS"), QStringLiteral("doc"), "x"); });
        // Put back before comparing, since a failed QCOMPARE returns at once and would leave later
        // cases on the dead address.
        cupsSetServer(nullptr);
        // An unreachable server is reported like a missing queue.
        QCOMPARE(message, QStringLiteral("The printer \"LABELS\" is not available."));
    }
};

QTEST_GUILESS_MAIN(TestRawPrint)
#include "TestRawPrint.moc"
