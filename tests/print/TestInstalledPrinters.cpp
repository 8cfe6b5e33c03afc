/*
 * Checks InstalledPrinters, a list of printer names that gives display names by index, finds a
 * name by index ignoring letter case, and can be filled from the queues CUPS reports. The last two
 * cases read the capture CUPS setup, whose queues are FAILS, LABELS, LABELS-Z and REJECTS, with
 * LABELS as the default.
 */
#include "print/InstalledPrinters.h"
#include "tests/print/CupsCapture.h"

#include <QTest>

class TestInstalledPrinters : public QObject
{
    Q_OBJECT

private slots:
    void displayName_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        // A trailing " on PORT:" is cut off even as "oN", but "On" inside a word stays; indexes
        // past the end or below -1 give "Not available".
        QTest::newRow("name on port") << 0 << "Front Desk";
        QTest::newRow("no port") << 1 << "LABELS";
        QTest::newRow("port mark in other case") << 2 << "Zebra";
        QTest::newRow("ON inside a word") << 3 << "Upstairs Only";
        QTest::newRow("past the end") << 4 << "Not available";
        QTest::newRow("below -1") << -2 << "Not available";
    }
    void displayName()
    {
        QFETCH(int, index);
        QFETCH(QString, expected);
        const InstalledPrinters printers({QStringLiteral("Front Desk on LPT1:"), QStringLiteral("LABELS"),
                                          QStringLiteral("Zebra oN ne01:"), QStringLiteral("Upstairs Only")});
        QCOMPARE(printers.PrinterDisplayName(index), expected);
    }

    void indexIgnoresLetterCase()
    {
        const InstalledPrinters printers({QStringLiteral("LABELS"), QStringLiteral("LABELS-Z")});
        QCOMPARE(printers.indexOf(QStringLiteral("labels-z")), 1);
        // Only whole names match; a prefix finds nothing.
        QCOMPARE(printers.indexOf(QStringLiteral("LABELS-")), -1);
    }

    void listsTheQueuesCupsKnowsInItsOrder()
    {
        REQUIRE_TEST_CUPS();
        QCOMPARE(InstalledPrinters::fromCups().names(),
                 (QStringList{QStringLiteral("FAILS"), QStringLiteral("LABELS"), QStringLiteral("LABELS-Z"),
                              QStringLiteral("REJECTS")}));
    }

    void defaultPrinterEntry()
    {
        REQUIRE_TEST_CUPS();
        // Name, driver and device URI joined by commas, the URI pointing into the capture folder.
        const QString expected = QStringLiteral("LABELS,Local Raw Printer,fieldpost-capture:") +
                                 qEnvironmentVariable("FIELDPOST_CUPS_CAPTURE") + QStringLiteral("/LABELS");
        QCOMPARE(InstalledPrinters::DefaultPrinterEntry(), expected);
        // A printer asked for that is not installed shows the default printer's entry.
        QCOMPARE(InstalledPrinters({}).PrinterDisplayName(-1), expected);

        // While this object lives there is no default printer, so the entry is empty.
        const CupsCapture::NoDefaultPrinter noDefault;
        QCOMPARE(InstalledPrinters::DefaultPrinterEntry(), QString());
    }
};

QTEST_GUILESS_MAIN(TestInstalledPrinters)
#include "TestInstalledPrinters.moc"
