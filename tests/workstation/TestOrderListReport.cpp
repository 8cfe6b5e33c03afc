/*
 * Tests the order list report from the workstation's list through to the finished output: header,
 * rows and totals in the saved PDF, paging, the storage counters, the printer choice, and printing
 * through a test CUPS queue. One temporary workstation serves every test. initTestCase seeds the
 * account settings and a catalogue once, and init clears the order list before each test so
 * patients added by one test never reach the next. Most tests save the composed PageDocument to
 * one shared PDF path and read it back with PdfCheck for text, page counts and barcodes. The
 * printing tests are guarded by REQUIRE_TEST_CUPS.
 */
#include "base/MemoryTable.h"
#include "print/InstalledPrinters.h"
#include "print/OrderListReport.h"
#include "print/PageComposer.h"
#include "print/RawPrintError.h"
#include "print/ReportHeader.h"
#include "print/ReportPrinter.h"
#include "print/StorageCounters.h"
#include "tests/print/CupsCapture.h"
#include "tests/print/PdfCheck.h"
#include "tests/print/ReportFixtures.h"
#include "tests/support/TempWorkstation.h"
#include "workstation/ListReports.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The lines of a page that hold a list row (they start with a remote laboratory number).
QStringList listRows(const QString& pageText)
{
    // Static, so the pattern is built once; it is anchored at the line start and needs a space
    // after exactly seven digits, so "R0000001 LAST1, ..." matches while a header or totals line
    // that merely contains an R does not.
    static const QRegularExpression row(QStringLiteral("^R\\d{7} "));
    QStringList rows;
    for (const QString& line : pageText.split(u'\n'))
        if (row.match(line).hasMatch())
            rows.append(line);
    return rows;
}

} // namespace

class TestOrderListReport : public QObject
{
    Q_OBJECT
    TempWorkstation ws;
    // Set only by initTestCase, so every test depends on it having run first.
    TDM* dm = nullptr;
    // One path for all tests; each save overwrites the PDF the previous test wrote.
    QString pdf;

    ListReports& reports() { return ListReports::of(*dm); }

    // Writes the document and returns the path of the PDF.
    QString save(const PageDocument& pages)
    {
        // Returns the path so a caller can pass the save straight into PdfCheck.
        pages.savePdf(pdf, QStringLiteral("Order List"));
        return pdf;
    }

private slots:
    void initTestCase()
    {
        dm = &ws.start();
        // These five values reappear in the header checked by rowsHeaderAndTotals, e.g. "NC01 /
        // 1234" joins USER.ACCOUNTID and USER.ACCOUNT, and the phone and fax are joined the same
        // way.
        dm->settings().PutSetting("USER.ACCOUNT", "1234");
        dm->settings().PutSetting("USER.NAME", "NORTH CLINIC");
        dm->settings().PutSetting("USER.ACCOUNTID", "NC01");
        dm->settings().PutSetting("USER.PHONE1", "555-0100");
        dm->settings().PutSetting("USER.FAX1", "555-0199");
        // Runs after all five settings are written.
        dm->readAccountSettings();
        ReportFixtures::seedCatalogue(dm->database());
        pdf = ws.filePath("list.pdf");
    }

    // Runs before every test, so each test starts from an empty list.
    void init() { OrderFixtures::clearList(dm->database()); }

    // A new workstation has never saved a list: the person is told, nothing is composed.
    void noSavedListIsANotice()
    {
        // With Last.xml gone and the list empty there is nothing to compose.
        QFile::remove(ws.filePath("Last.xml"));
        ws.prompter.notices.clear();
        QVERIFY(!reports().OrderListDocument());
        QCOMPARE(ws.prompter.notices.size(), 1);
        // The notice text begins with its title followed by a '|' separator.
        QVERIFY(ws.prompter.notices.first().startsWith("No order list yet|"));
    }

    void rowsHeaderAndTotals()
    {
        // Two patients with two procedures each must give four list rows.
        ReportFixtures::addPatient(dm->database(), 1, {"CBC", "GLU"});
        ReportFixtures::addPatient(dm->database(), 2, {"ESR", "MISC"});
        const QString text = PdfCheck::pageText(save(*reports().OrderListDocument()), 1);
        QCOMPARE(PdfCheck::pageCount(pdf), 1);

        for (const char* expected : {"Tavorin - vs 10.0", "- PRELIMINARY PATIENT LIST", "NORTH CLINIC",
                                     "NC01 / 1234", "555-0100 / 555-0199", "Page 1", "TAVO", "Procedure"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        // The header shows whatever the workstation stored under LIST.TIME, so the test reads it
        // back instead of fixing a time.
        QVERIFY(text.contains(dm->settings().GetSetting("LIST.TIME")));

        const QStringList rows = listRows(text);
        QCOMPARE(rows.size(), 4);
        // The first row carries, in order, lab number, "LAST, FIRST" name, sex, age with unit,
        // code, description and a trailing storage field.
        QVERIFY(rows[0].contains(
            QRegularExpression("^R0000001 +LAST1, FIRST1 +F +31Y +CBC +COMPLETE BLOOD COUNT +A-30$")));
        QVERIFY(rows[3].contains(QRegularExpression("MISC +SEND OUT +--30$")));
        // one blank line between the patients, none inside a patient's rows
        const QStringList lines = text.split(u'\n');
        // Rows 0 and 1 belong to patient 1 and sit on adjacent lines; rows[2] lies beyond first +
        // 2, which needs at least one line between the two patients.
        const qsizetype first = lines.indexOf(rows[0]);
        QCOMPARE(lines.indexOf(rows[1]), first + 1);
        QVERIFY(lines.indexOf(rows[2]) > first + 2);
        QCOMPARE(lines.indexOf(rows[3]), lines.indexOf(rows[2]) + 1);

        QVERIFY(
            text.contains(QRegularExpression("\\[A\\]mbiente +\\[F\\]rozen +\\[R\\]efrig +Total +Firmas")));
        // The counts appear in the order of the storage header; TOTAL 4 matches the four
        // procedures added above.
        QVERIFY(text.contains(QRegularExpression("Count 2 +Count 0 +Count 1 +Others 1")));
        QVERIFY(text.contains(QRegularExpression("TOTAL 4")));
        QVERIFY(text.contains("1.Recolector"));
        QVERIFY(text.contains("2.Laboratorio"));
        // Without a confirmation text nothing follows "Order Posted"; finalList checks the text
        // appended there.
        QVERIFY(text.contains(QRegularExpression("Order Posted\\s*$")));

        const QList<PdfCheck::Decoded> codes = PdfCheck::barcodes(pdf, 1);
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes[0].format, QStringLiteral("Code39"));
        // The preliminary list carries a single Code39 barcode whose text is "0000", the value
        // passed as the last ReportHeader argument in totalsBlockIsNeverSplit.
        QCOMPARE(codes[0].text, QStringLiteral("0000"));
    }

    void countsLine_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        // The "-" code is counted under "Others", and a line break then precedes TOTAL; without it
        // TOTAL follows the counts after '|'.
        QTest::newRow("others") << QStringList{"A", "A", "R", "-"}
                                << "Count 2|Count 0|Count 1|Others 1\nTOTAL 4";
        QTest::newRow("no others") << QStringList{"F", "R"} << "Count 0|Count 1|Count 1|TOTAL 2";
        // Lower-case codes count with their upper-case letter: "a" adds to A, "f" and "F" give 2
        // for F.
        QTest::newRow("letter case") << QStringList{"a", "f", "F"} << "Count 1|Count 2|Count 0|TOTAL 3";
        QTest::newRow("total counts procedures")
            << QStringList{"A", "A", "A"} << "Count 3|Count 0|Count 0|TOTAL 3";
    }
    void countsLine()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        // The catalogue fixes the slot order of the counts line: A, F, R, then "-" as Others.
        StorageCounters counters({"A", "F", "R", "-"});
        for (const QString& code : codes)
            counters.add(code);
        QCOMPARE(counters.countsLine(), expected);
        // The total equals the number of codes added, whatever their letters.
        QCOMPARE(counters.text("Total"), QString::number(codes.size()));
    }

    void codeMissingFromCatalogueShowsNoNumber()
    {
        StorageCounters counters({"A", "R"});
        counters.add("A");
        // F is not in this catalogue, so its slot shows "Count " with no number, while R, which is
        // listed but never added, shows 0.
        QCOMPARE(counters.countsLine(), QStringLiteral("Count 1|Count |Count 0|TOTAL 1"));
    }

    void longListRepeatsTheHeader()
    {
        // 20 patients times two procedures gives the 40 rows counted below, more than one page
        // holds.
        for (int n = 1; n <= 20; ++n)
            ReportFixtures::addPatient(dm->database(), n, {"CBC", "GLU"});
        save(*reports().OrderListDocument());
        const int pages = PdfCheck::pageCount(pdf);
        QVERIFY(pages >= 2);
        int rows = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = PdfCheck::pageText(pdf, page);
            // Every page repeats its own number, the title, the column header and one barcode.
            QVERIFY(text.contains(QStringLiteral("Page %1").arg(page)));
            QVERIFY(text.contains("- PRELIMINARY PATIENT LIST"));
            QVERIFY(text.contains(QRegularExpression("LabID +Patient Name")));
            QCOMPARE(PdfCheck::barcodes(pdf, page).size(), 1);
            rows += int(listRows(text).size());
        }
        QCOMPARE(rows, 40);
        // Only the last page is expected to carry the grand total.
        QVERIFY(PdfCheck::pageText(pdf, pages).contains("TOTAL 40"));
    }

    // Whatever the length of the list, the totals stay together on one page in their own columns.
    void totalsBlockIsNeverSplit()
    {
        // The table is built directly with the columns compose reads, so no database is involved.
        QList<ColumnDef> columns{{"LabID", ColumnType::Integer}};
        for (const char* name : {"RLabID", "PLast", "PName", "Sex", "Age", "AgeU", "GenericCode",
                                 "Description", "STemp", "DeptID2"})
            columns.append({name, ColumnType::Text, 40});
        MemoryTable rows(columns);
        const ReportState state;
        const ReportHeader header(ProgramFolder(ws.path()), dm->settings(), dm->account(), state, "0000");
        // Growing the list one row at a time, from 1 to 45, moves the end of the rows across every
        // position a page break can take relative to the totals block.
        for (int n = 1; n <= 45; ++n) {
            rows.appendRow(
                {n, QStringLiteral("R%1").arg(n), "LAST", "FIRST", "F", "30", "Y", "CBC", "CBC", "A", "30"});
            // Composed anew for each n, with a storage catalogue holding only "A".
            const PageDocument pages = OrderListReport::compose(rows, {"A"}, header, QString());
            QList<int> pageOf;
            // pageOf collects the page of each item starting with one of the four texts; a size of
            // exactly 4 below means each appears once.
            for (const char* text : {"[F]rozen", "TOTAL", "2.Laboratorio", "Order Posted"})
                for (int p = 0; p < pages.pageCount(); ++p)
                    for (const PageDocument::Item& item : pages.page(p))
                        if (item.text.startsWith(QLatin1String(text))) {
                            pageOf.append(p);
                            if (item.text == QLatin1String("[F]rozen"))
                                QVERIFY2(qAbs(item.rect.center().x() - (PageComposer::kLeftMargin + 1.5)) <
                                             0.01,
                                         qPrintable(QString::number(n)));
                        }
            QCOMPARE(pageOf.size(), 4);
            // The storage header, TOTAL and "2.Laboratorio" share one page; the page of "Order
            // Posted" is collected but not compared.
            QVERIFY2(pageOf[0] == pageOf[1] && pageOf[1] == pageOf[2], qPrintable(QString::number(n)));
        }
    }

    // With nothing on the list now, the list saved last is shown, under the preliminary title.
    void emptyListShowsTheLastSavedList()
    {
        ReportFixtures::addPatient(dm->database(), 7, {"K"});
        // Composing this document is what saves the list that the next call falls back to.
        QVERIFY(reports().OrderListDocument());
        OrderFixtures::clearList(dm->database());
        // The list is empty now, so this document is built from the saved list with patient 7's
        // single row.
        const QString text = PdfCheck::pageText(save(*reports().OrderListDocument()), 1);
        QCOMPARE(listRows(text).size(), 1);
        QVERIFY(text.contains("LAST7, FIRST7"));
        QVERIFY(text.contains("- PRELIMINARY PATIENT LIST"));
    }

    void finalList()
    {
        ReportFixtures::addPatient(dm->database(), 3, {"CBC"});
        // Saved before clearing, so the final list below is built from the saved list.
        dm->SaveLastList();
        OrderFixtures::clearList(dm->database());
        const QString text =
            PdfCheck::pageText(save(*reports().FinalListDocument("0H7M2C9Q", "Confirmation ID : 4711")), 1);
        // The code passed in is appended to the title, and the confirmation text follows "Order
        // Posted".
        QVERIFY(text.contains("- FINAL PATIENT LIST - 0H7M2C9Q"));
        QVERIFY(text.contains("Order Posted Confirmation ID : 4711"));
        QVERIFY(text.contains("LAST3, FIRST3"));
        // FinalListMode is expected to be off again once the document is built.
        QVERIFY(!reports().state().FinalListMode);
        const QList<PdfCheck::Decoded> codes = PdfCheck::barcodes(pdf, 1);
        QCOMPARE(codes.size(), 1);
        // The final list's barcode encodes the code passed in.
        QCOMPARE(codes[0].text, QStringLiteral("0H7M2C9Q"));
        // The barcode's position is checked against fixed coordinates within 0.05 in PdfCheck's
        // units.
        QVERIFY(qAbs(codes[0].at.x() - 5.75) < 0.05);
        QVERIFY(qAbs(codes[0].at.y() - 1.25) < 0.05);
    }

    void printerChoice_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stored, other case")
            << QStringList{"Front Desk on LPT1:", "LASER"} << "front desk on lpt1:"
            << "Front Desk on LPT1:"
            << "Front Desk";
        // A name that is not installed, or no name at all, yields an empty queue, i.e. the default
        // printer.
        QTest::newRow("not installed") << QStringList{"LASER"} << "GONE" << QString() << QString();
        QTest::newRow("nothing stored") << QStringList{"LASER"} << QString() << QString() << QString();
    }
    void printerChoice()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, stored);
        QFETCH(QString, queue);
        QFETCH(QString, shown);
        dm->settings().PutSetting("REPORT.PRINTER", stored);
        const ReportPrinter printer = ReportPrinter::select(dm->settings(), InstalledPrinters(installed));
        QCOMPARE(printer.queue(), queue);
        // the default printer (empty queue) shows its full entry
        QCOMPARE(printer.displayName(), queue.isEmpty() ? InstalledPrinters::DefaultPrinterEntry() : shown);
    }

    void finalListPrintsAsOnePdfJob()
    {
        REQUIRE_TEST_CUPS();
        for (int n = 1; n <= 20; ++n)
            ReportFixtures::addPatient(dm->database(), n, {"CBC", "GLU"});
        dm->SaveLastList();
        // The page count is taken beforehand, to compare against the printed job.
        const int pages = reports().FinalListDocument("0H7M2C9Q", "Confirmation ID : 4711")->pageCount();
        // Stored in lower case while the job is captured from queue "LABELS".
        dm->settings().PutSetting("REPORT.PRINTER", "labels");
        CupsCapture::clear("LABELS");
        dm->listPrintouts().printFinalList("0H7M2C9Q", "Confirmation ID : 4711");
        const QList<QByteArray> jobs = CupsCapture::take("LABELS", 1);
        QCOMPARE(jobs.size(), 1);
        // The whole list arrives as one PDF job, not one job per page.
        QVERIFY(jobs[0].startsWith("%PDF-"));
        // The captured bytes are written to the shared path so PdfCheck can read them.
        QFile captured(pdf);
        QVERIFY(captured.open(QIODevice::WriteOnly));
        captured.write(jobs[0]);
        captured.close();
        QCOMPARE(PdfCheck::pageCount(pdf), pages);
        QVERIFY(PdfCheck::pageText(pdf, 1).contains("- FINAL PATIENT LIST - 0H7M2C9Q"));
    }

    void printingFailuresAreReported_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("message");
        // The two queues fail in different ways and each has its own message prefix.
        QTest::newRow("queue rejects jobs") << "REJECTS"
                                            << "Error printing the document \"Order List 0H7M2C9Q\".";
        QTest::newRow("job fails") << "FAILS"
                                   << "The printer \"FAILS\" did not print \"Order List 0H7M2C9Q\"";
    }
    void printingFailuresAreReported()
    {
        REQUIRE_TEST_CUPS();
        QFETCH(QString, queue);
        QFETCH(QString, message);
        ReportFixtures::addPatient(dm->database(), 1, {"CBC"});
        dm->settings().PutSetting("REPORT.PRINTER", queue);
        try {
            dm->listPrintouts().printFinalList("0H7M2C9Q", QString());
            // Reaching this line means no ERAWPrintError was thrown.
            QFAIL("printing reported success");
        } catch (const ERAWPrintError& e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
        // A failed print still leaves FinalListMode off.
        QVERIFY(!reports().state().FinalListMode);
    }
};

QTEST_MAIN(TestOrderListReport)
#include "TestOrderListReport.moc"
