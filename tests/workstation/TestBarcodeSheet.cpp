/*
 * Tests the barcode order sheet that ListReports builds: one PDF417 symbol per patient holding the
 * patient's pipe-separated text, a Code39 order barcode, captions, paging, the 2D.TXT inspection
 * file and the check on the account number. One TempWorkstation serves the whole case, and the
 * catalogue is seeded once. Before each test the order list and the recorded notices are cleared
 * and the account is set back to 1234. Each test adds patients through ReportFixtures, then builds
 * or saves the sheet and reads the PDF back with PdfCheck to decode its symbols and page text.
 */
#include "base/AnsiText.h"
#include "base/Errors.h"
#include "print/BarcodeSheet.h"
#include "tests/print/PdfCheck.h"
#include "tests/print/ReportFixtures.h"
#include "tests/support/TempWorkstation.h"
#include "tests/support/TestData.h"
#include "workstation/ListReports.h"

#include <QDate>
#include <QFile>
#include <QTest>

namespace {
// Largest allowed distance, in PdfCheck's position units, between a decoded symbol's corner and
// where the layout should place it.
constexpr double kTolerance = 0.06;
}

class TestBarcodeSheet : public QObject
{
    Q_OBJECT
    TempWorkstation ws;
    // Set once by initTestCase to the data module that ws starts; every test uses it.
    TDM* dm = nullptr;
    QString pdf;

    // Builds the sheet from the current list and saves it under the title "Barcode Order".
    // Returning the path lets the call be passed straight to PdfCheck.
    QString saveSheet()
    {
        ListReports::of(*dm).BarcodeSheetDocument().pages.savePdf(pdf, QStringLiteral("Barcode Order"));
        return pdf;
    }

    // Writes the account number and has the data module reread its account settings, so reports
    // built afterwards see the new number.
    void useAccount(const QString& number)
    {
        dm->settings().PutSetting("USER.ACCOUNT", number);
        dm->readAccountSettings();
    }

private slots:
    void initTestCase()
    {
        dm = &ws.start();
        useAccount("1234");
        ReportFixtures::seedCatalogue(dm->database());
        pdf = ws.filePath("sheet.pdf");
    }

    // Runs before each test so patients, notices or a changed account left by one test do not
    // carry into the next.
    void init()
    {
        OrderFixtures::clearList(dm->database());
        ws.prompter.notices.clear();
        useAccount("1234");
    }

    // Every symbol decodes back to its patient's text; 18 fill page 1 and the 19th starts page 2.
    void nineteenPatientsOnTwoPages()
    {
        QStringList texts;
        // Nineteen patients: 18 fill page 1, so exactly one symbol lands on page 2, and its corner
        // position is checked below.
        for (int n = 1; n <= 19; ++n) {
            ReportFixtures::addPatient(dm->database(), n, {"CBC", "GLU"});
            texts.append(ListReports::of(*dm).BuildPatientText(n));
        }
        // A fixed list time lets the test tell page 1's heading apart from the new time the sheet
        // saves afterwards.
        dm->settings().PutSetting("LIST.TIME", "Jan/02/2026 08:00 am");
        saveSheet();
        QVERIFY(!ListReports::of(*dm).state().BarcodeSheetMode);
        QCOMPARE(PdfCheck::pageCount(pdf), 2);

        QStringList decoded;
        QList<QPointF> corners;
        QString orderBarcode;
        for (int page = 1; page <= 2; ++page) {
            for (const PdfCheck::Decoded& code : PdfCheck::barcodes(pdf, page)) {
                // The Code39 symbol is the order barcode, not a patient, so it is kept out of the
                // patient texts and their count stays at 19.
                if (code.format == QLatin1String("Code39")) {
                    orderBarcode = code.text;
                    continue;
                }
                decoded.append(code.text);
                // Only page 2's positions are collected; its single symbol must sit in the first
                // slot of the page.
                if (page == 2)
                    corners.append(code.at);
            }
            const QString text = PdfCheck::pageText(pdf, page);
            QVERIFY(text.contains(QStringLiteral("Page %1").arg(page)));
            QVERIFY2(!text.contains("Patient Name"), "the sheet has no column headings");
        }
        // 0000 is the order id a fresh workstation starts with, since no list has been sent.
        QCOMPARE(orderBarcode, QStringLiteral("0000"));
        QCOMPARE(decoded.size(), 19);
        // Sorting both lists compares the sets of texts whatever order the symbols were decoded
        // in.
        decoded.sort();
        texts.sort();
        QCOMPARE(decoded, texts);
        QCOMPARE(corners.size(), 1);
        // The first slot on page 2 lies at about (0.3, 2.65), within kTolerance on each axis.
        QVERIFY(qAbs(corners[0].x() - 0.3) < kTolerance && qAbs(corners[0].y() - 2.65) < kTolerance);
        QVERIFY(PdfCheck::pageText(pdf, 2).contains("19-LAST19, FIRST19--49-Y-F"));
        // the sheet saves the list after page 1 is headed: later pages show the new list time
        const QString saved = dm->settings().GetSetting("LIST.TIME");
        QVERIFY(saved != "Jan/02/2026 08:00 am");
        QVERIFY(PdfCheck::pageText(pdf, 1).contains("Jan/02/2026 08:00 am"));
        QVERIFY(PdfCheck::pageText(pdf, 2).contains(saved));
    }

    void patientTextAndInspectionFile()
    {
        ReportFixtures::addPatient(dm->database(), 1, {"CBC", "ESR"},
                                   {{"PLAST", QString::fromUtf8("ÉCLAIR")},
                                    {"BDATE", QDate(1990, 3, 14)},
                                    {"PHYSICIAN", "DR A|B"},
                                    {"NOTES", "  line one\r\nline two\r\n"},
                                    {"INSID", "MCARE"}});
        OrderFixtures::addMessage(dm->database(), 1, "SECRET EXTRA");
        const QString today = QDate::currentDate().toString("M/d/yyyy");
        // Trace from the fields: the accented last name is kept, the account 1234 and today's date
        // are inserted, the pipe inside the physician name becomes a comma so it cannot split a
        // field, and the notes lose their leading spaces and trailing line end while the inner CR
        // LF becomes an underscore. Each procedure code is followed by a comma, which gives
        // "CBC,ESR,".
        const QString expected = QString::fromUtf8("R0000001|1|ÉCLAIR, FIRST1|3/14/1990|31|Y|F|1234|") +
                                 today + "|DR A,B|||||line one_line two||CBC,ESR,|MCARE|||";
        QCOMPARE(ListReports::of(*dm).BuildPatientText(1), expected);

        // 2D.TXT already exists after BuildPatientText alone, before any sheet is saved. It is
        // decoded as ANSI text and split on CR LF.
        const QStringList lines =
            AnsiText::decode(TestData::readFile(ws.filePath("2D.TXT"))).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 23); // 20 values, a blank line, the text, and the last line end
        QCOMPARE(lines[0], QStringLiteral("( 0) RLABID          = R0000001"));
        QCOMPARE(lines[14], QStringLiteral("(14) NOTES           = line one_line two"));
        QCOMPARE(lines[19], QStringLiteral("(19) PAYERID         = "));
        QCOMPARE(lines[21], expected);
        // A message attached to the patient appears in neither the inspection file nor the symbol
        // text.
        QVERIFY(!lines.join(u'\n').contains("SECRET"));

        const QList<PdfCheck::Decoded> codes = PdfCheck::barcodes(saveSheet(), 1);
        // Two symbols: the Code39 order barcode and this patient's PDF417.
        QCOMPARE(codes.size(), 2);
        for (const PdfCheck::Decoded& code : codes)
            if (code.format == QLatin1String("PDF417"))
                QCOMPARE(code.text, expected);
    }

    // Captions come from each patient's own values, also when the account number is written with
    // leading zeros or equals a laboratory number.
    void captionsOfEachPatient_data()
    {
        QTest::addColumn<QString>("account");
        QTest::newRow("leading zeros") << "0001234";
        QTest::newRow("equal to a LABID") << "2";
    }
    void captionsOfEachPatient()
    {
        QFETCH(QString, account);
        useAccount(account);
        for (int n = 1; n <= 3; ++n)
            ReportFixtures::addPatient(dm->database(), n, {"CBC"});
        const QString text = PdfCheck::pageText(saveSheet(), 1);
        for (int n = 1; n <= 3; ++n) {
            // Caption format LABID-LAST, FIRST--age-Y-F. The fixtures give patient n the age 30 +
            // n, so for example patient 3 reads "3-LAST3, FIRST3--33-Y-F".
            QVERIFY2(text.contains(QStringLiteral("%1-LAST%1, FIRST%1--%2-Y-F").arg(n).arg(30 + n)),
                     qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("R000000%1").arg(n)));
        }
    }

    void textTooLongForOneSymbol()
    {
        QString notes;
        // 2400 letter and digit pairs make 4800 characters of notes, more than a single symbol can
        // hold.
        for (int i = 0; i < 2400; ++i)
            notes += QChar(u'a' + i % 26) + QString::number(i % 10);
        ReportFixtures::addPatient(dm->database(), 1, {"CBC"});
        ReportFixtures::addPatient(dm->database(), 2, {"CBC"}, {{"NOTES", notes}});
        ReportFixtures::addPatient(dm->database(), 3, {"CBC"});
        const BarcodeSheet::Result sheet = ListReports::of(*dm).BarcodeSheetDocument();
        // Only patient 2 is listed as too long. Patients 1 and 3 still get symbols, so page 1
        // carries two PDF417 codes plus a warning in place of the third.
        QCOMPARE(sheet.tooLong.size(), 1);
        QVERIFY(sheet.tooLong[0].startsWith("R0000002 (2-LAST2, FIRST2"));
        // Building the document, without saving it, reports the overflow once through the
        // prompter.
        QCOMPARE(ws.prompter.notices.size(), 1);
        QVERIFY(ws.prompter.notices[0].contains("R0000002"));
        sheet.pages.savePdf(pdf, "Barcode Order");
        int symbols = 0;
        for (const PdfCheck::Decoded& code : PdfCheck::barcodes(pdf, 1))
            symbols += code.format == QLatin1String("PDF417");
        QCOMPARE(symbols, 2);
        QVERIFY(PdfCheck::pageText(pdf, 1).contains("TOO LONG FOR ONE SYMBOL"));
    }

    // The account number reaches the export as a checked whole number; anything else stops the
    // sheet before any statement runs, and the sheet mode does not stay set.
    void accountNumberMustBeAWholeNumber()
    {
        ReportFixtures::addPatient(dm->database(), 1, {"CBC"});
        // An account value that is not a whole number; it must be rejected before any SQL runs.
        useAccount("1) p, PATFILE q WHERE (1=1");
        QVERIFY_THROWS_EXCEPTION(FieldpostError, ListReports::of(*dm).BarcodeSheetDocument());
        QVERIFY(!ListReports::of(*dm).state().BarcodeSheetMode);
        // PATFILE still holds its one patient, showing that no statement built from the value ran.
        QCOMPARE(dm->database().scalar("SELECT COUNT(*) FROM PATFILE").toInt(), 1);
    }

    void emptyListGivesTheHeaderOnly()
    {
        // With no patients the sheet still has one page, carrying only the order barcode.
        saveSheet();
        QCOMPARE(PdfCheck::pageCount(pdf), 1);
        QCOMPARE(PdfCheck::barcodes(pdf, 1).size(), 1);
    }
};

QTEST_MAIN(TestBarcodeSheet)
#include "TestBarcodeSheet.moc"
