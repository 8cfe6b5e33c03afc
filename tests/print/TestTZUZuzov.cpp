/*
 * Checks the TZUZuzov label driver. StartLabel opens a label in EPL2 or ZPL, chosen from
 * PrinterName at that moment; AddText and AddBarcode append commands in that language; LabelStream
 * gives the label with its end command; PrintLabel sends it through CUPS and saves a copy as
 * LastLabel.txt in the program folder. Stream cases need no printer; the printing cases check what
 * reached the capture queue, the saved copy and the job title, including when sending or saving
 * fails.
 */
#include "print/RawPrintError.h"
#include "print/TZUZuzov.h"
#include "tests/print/CupsCapture.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Width 2.25 inches at 200 dots per inch gives q450; D12 is the density.
const QString kEplExample =
    QStringLiteral("\nN\nq450\nD12\nA20,18,0,3,1,1,N,\"HELLO\"\nB50,40,0,3,2,4,80,N,\"12345\"\nP1\n");
// The same label in ZPL: ~SD carries the density and ^LH1,1 the label home; font size 10 becomes
// ^ADN,25,12.
const QString kZplExample = QStringLiteral(
    "^XA^PW450~SD12^PR3^LH1,1^FO20,18^ADN,25,12^FDHELLO^FS^FO50,40^B3N,N,80,N,N^FD12345^FS^XZ");

// The example label: width 2.25, density 12, font size 10, a barcode 80 dots high of selection 3.
void buildExample(TZUZuzov& driver, const QString& printer)
{
    driver.PrinterName = printer;
    driver.BarCodeHeight = 80;
    driver.BarCodeType = QStringLiteral("3");
    driver.StartLabel();
    driver.AddText(20, 18, QStringLiteral("HELLO"));
    driver.AddBarcode(50, 40, QStringLiteral("12345"));
}

// The stream of a label with nothing added yet, without its end ("P1\n" or "^XZ").
QString headerOf(const TZUZuzov& driver)
{
    // Works because both end commands are exactly three characters long.
    return driver.LabelStream().chopped(3);
}

} // namespace

class TestTZUZuzov : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    ProgramFolder folder() const { return ProgramFolder(m_home.path()); }
    // Where PrintLabel saves the copy of the last label it sent.
    QString lastLabelPath() const { return m_home.filePath(QStringLiteral("LastLabel.txt")); }

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void freshDriverHoldsEplHeaderForNoPrinter()
    {
        TZUZuzov driver(folder());
        // A fresh driver already holds an empty EPL2 label at the default width and density.
        QCOMPARE(driver.PrinterName, QStringLiteral("NO PRINTER"));
        QCOMPARE(driver.PrinterType, QStringLiteral("E"));
        QCOMPARE(driver.LabelStream(), QStringLiteral("\nN\nq450\nD12\nP1\n"));
    }

    void exampleStream_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("EPL2 queue") << "LABELS" << kEplExample;
        QTest::newRow("ZPL queue") << "LABELS-Z" << kZplExample;
        QTest::newRow("ZPL queue in lower case") << "labels-z" << kZplExample;
        // ZPL is chosen when the name contains -Z anywhere, in any letter case; Z without the dash
        // is not enough.
        QTest::newRow("-Z inside the name") << "FRONT-ZEBRA" << kZplExample;
        QTest::newRow("Z without dash") << "ZEBRA" << kEplExample;
    }
    void exampleStream()
    {
        QFETCH(QString, printer);
        QFETCH(QString, expected);
        TZUZuzov driver(folder());
        buildExample(driver, printer);
        QCOMPARE(driver.LabelStream(), expected);
    }

    void labelWidthIsTruncatedToDots_data()
    {
        QTest::addColumn<double>("inches");
        QTest::addColumn<QString>("dots");
        QTest::newRow("2.25") << 2.25 << "450";
        // 1.15 * 200 comes out just under 230 in floating point and the width is truncated, not
        // rounded; 0.999 gives 199.8, so 199.
        QTest::newRow("1.15 is just below 230 dots") << 1.15 << "229";
        QTest::newRow("4") << 4.0 << "800";
        QTest::newRow("0.999") << 0.999 << "199";
    }
    void labelWidthIsTruncatedToDots()
    {
        QFETCH(double, inches);
        QFETCH(QString, dots);
        TZUZuzov driver(folder());
        driver.BarCodeWidth = inches;
        driver.Density = QStringLiteral("8");
        driver.StartLabel();
        QCOMPARE(driver.LabelStream(), "\nN\nq" + dots + "\nD8\nP1\n");
        // Renaming to a -Z queue and starting again gives the same width and density in ZPL.
        driver.PrinterName = QStringLiteral("X-Z");
        driver.StartLabel();
        QCOMPARE(driver.LabelStream(), "^XA^PW" + dots + "~SD8^PR3^LH1,1^XZ");
    }

    // One text line at 20,18 in each language; expected is what the line adds to the header.
    void textLine_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString forty = QStringLiteral("0123456789").repeated(4);
        // EPL maps size 6 to font 1, 7 to 2, 10 to 3, 12 to 4 and 24 to 5; size 9 also gives font
        // 1.
        QTest::newRow("EPL size 6") << "L" << 6 << "X"
                                    << "A20,18,0,1,1,1,N,\"X\"\n";
        QTest::newRow("EPL size 7") << "L" << 7 << "X"
                                    << "A20,18,0,2,1,1,N,\"X\"\n";
        QTest::newRow("EPL size 9") << "L" << 9 << "X"
                                    << "A20,18,0,1,1,1,N,\"X\"\n";
        QTest::newRow("EPL size 12") << "L" << 12 << "X"
                                     << "A20,18,0,4,1,1,N,\"X\"\n";
        QTest::newRow("EPL size 24") << "L" << 24 << "X"
                                     << "A20,18,0,5,1,1,N,\"X\"\n";
        // A number before the first | picks the EPL font, blanks allowed; 9 and X are refused and
        // the size's own font is kept, as is font 2 for an empty prefix. Only the first | is
        // removed.
        QTest::newRow("EPL font prefix") << "L" << 10 << "4|ABC"
                                         << "A20,18,0,4,1,1,N,\"ABC\"\n";
        QTest::newRow("EPL prefix with blanks") << "L" << 10 << " 2 |ABC"
                                                << "A20,18,0,2,1,1,N,\"ABC\"\n";
        QTest::newRow("EPL prefix out of range") << "L" << 10 << "9|ABC"
                                                 << "A20,18,0,3,1,1,N,\"ABC\"\n";
        QTest::newRow("EPL prefix not a number") << "L" << 10 << "X|ABC"
                                                 << "A20,18,0,3,1,1,N,\"ABC\"\n";
        QTest::newRow("EPL empty prefix") << "L" << 7 << "|ABC"
                                          << "A20,18,0,2,1,1,N,\"ABC\"\n";
        QTest::newRow("EPL later bars stay") << "L" << 10 << "A|B|C"
                                             << "A20,18,0,3,1,1,N,\"B|C\"\n";
        // EPL text is cut to 35 characters; ZPL keeps all 40.
        QTest::newRow("EPL cut to 35")
            << "L" << 10 << forty << "A20,18,0,3,1,1,N,\"" + forty.left(35) + "\"\n";
        // Quote and backslash get a backslash; CR and LF become blanks so the text cannot end the
        // command and start another such as P9.
        QTest::newRow("EPL quote and backslash escaped") << "L" << 10 << "SAY \"HI\" C:\\"
                                                         << "A20,18,0,3,1,1,N,\"SAY \\\"HI\\\" C:\\\\\"\n";
        QTest::newRow("EPL line break cannot end the command") << "L" << 10 << "A\nP9\r"
                                                               << "A20,18,0,3,1,1,N,\"A P9 \"\n";
        // ZPL sizes: 10 gives cells 25 by 12, 7 gives 17 by 8, 6 gives 15 by 7.
        QTest::newRow("ZPL size 10") << "L-Z" << 10 << "X"
                                     << "^FO20,18^ADN,25,12^FDX^FS";
        QTest::newRow("ZPL size 7") << "L-Z" << 7 << "X"
                                    << "^FO20,18^ADN,17,8^FDX^FS";
        QTest::newRow("ZPL size 6") << "L-Z" << 6 << "X"
                                    << "^FO20,18^ADN,15,7^FDX^FS";
        // ZPL removes the prefix without using it as a font.
        QTest::newRow("ZPL drops the prefix") << "L-Z" << 10 << "4|A|B"
                                              << "^FO20,18^ADN,25,12^FDA|B^FS";
        QTest::newRow("ZPL keeps 40 characters")
            << "L-Z" << 10 << forty << "^FO20,18^ADN,25,12^FD" + forty + "^FS";
        // Text holding ^, ~ or _ gets ^FH, and each such character is written as _ with its hex
        // code: 5E, 7E, 5F.
        QTest::newRow("ZPL caret and tilde hex-escaped") << "L-Z" << 10 << "A^XZ~JR_1"
                                                         << "^FO20,18^ADN,25,12^FH^FDA_5EXZ_7EJR_5F1^FS";
    }
    void textLine()
    {
        QFETCH(QString, printer);
        QFETCH(int, fontSize);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TZUZuzov driver(folder());
        driver.PrinterName = printer;
        driver.StartLabel();
        const QString header = headerOf(driver);
        driver.FontSize = fontSize;
        driver.AddText(20, 18, text);
        QCOMPARE(driver.LabelStream(), header + expected + (driver.PrinterType == "Z" ? "^XZ" : "P1\n"));
    }

    void barcode_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        // EPL writes BarCodeType as the selection field; ZPL writes ^B3, Code 39, whatever the
        // type.
        QTest::newRow("EPL takes the selection code") << "L"
                                                      << "0H7M2C9QHEM"
                                                      << "B5,6,0,1A,2,4,33,N,\"0H7M2C9QHEM\"\n";
        QTest::newRow("EPL quote escaped") << "L"
                                           << "A\"B"
                                           << "B5,6,0,1A,2,4,33,N,\"A\\\"B\"\n";
        QTest::newRow("ZPL is always Code 39") << "L-Z"
                                               << "12345"
                                               << "^FO5,6^B3N,N,33,N,N^FD12345^FS";
        QTest::newRow("ZPL caret hex-escaped") << "L-Z"
                                               << "1^XZ"
                                               << "^FO5,6^B3N,N,33,N,N^FH^FD1_5EXZ^FS";
    }
    void barcode()
    {
        QFETCH(QString, printer);
        QFETCH(QString, data);
        QFETCH(QString, expected);
        TZUZuzov driver(folder());
        driver.PrinterName = printer;
        driver.StartLabel();
        const QString header = headerOf(driver);
        // Set after StartLabel, so type and height are read when the barcode is added.
        driver.BarCodeType = QStringLiteral("1A");
        driver.BarCodeHeight = 33;
        driver.AddBarcode(5, 6, data);
        // Only the start is compared, since the end command follows the barcode.
        QVERIFY(driver.LabelStream().startsWith(header + expected));
    }

    void startLabelDiscardsTheLabelAndKeepsItsLanguage()
    {
        TZUZuzov driver(folder());
        buildExample(driver, QStringLiteral("LABELS"));
        driver.PrinterName = QStringLiteral("LABELS-Z");
        // The language chosen at the start holds until the next start.
        driver.AddText(1, 2, QStringLiteral("MORE"));
        QVERIFY(driver.LabelStream().endsWith("A1,2,0,3,1,1,N,\"MORE\"\nP1\n"));
        // StartLabel drops HELLO and the barcode and now picks ZPL from the new name.
        driver.StartLabel();
        QCOMPARE(driver.LabelStream(), QStringLiteral("^XA^PW450~SD12^PR3^LH1,1^XZ"));
    }

    void printsExampleThroughCups_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("lastLabel");
        // The saved copy is PRINTER MODE=E| or Z| then the stream with each LF made CR LF; the
        // single-line ZPL stream gets one CR LF at the end, while the job itself is sent
        // unchanged.
        QTest::newRow("EPL2") << "LABELS" << kEplExample.toLatin1()
                              << QByteArray(
                                     "PRINTER MODE=E|\r\nN\r\nq450\r\nD12\r\nA20,18,0,3,1,1,N,\"HELLO\"\r\n"
                                     "B50,40,0,3,2,4,80,N,\"12345\"\r\nP1\r\n");
        QTest::newRow("ZPL") << "LABELS-Z" << kZplExample.toLatin1()
                             << "PRINTER MODE=Z|" + kZplExample.toLatin1() + "\r\n";
    }
    void printsExampleThroughCups()
    {
        REQUIRE_TEST_CUPS();
        QFETCH(QString, queue);
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, lastLabel);
        CupsCapture::clear(queue);
        TZUZuzov driver(folder());
        buildExample(driver, queue);
        driver.PrintLabel();
        QCOMPARE(CupsCapture::take(queue, 1), QList<QByteArray>{stream});
        QCOMPARE(TestData::readFile(lastLabelPath()), lastLabel);
        // The job is titled with the driver's fixed document name.
        QCOMPARE(CupsCapture::lastJobTitle(queue), QStringLiteral("Corvanica ZUZuzov"));
    }

    void printingAgainSendsTheSameLabel()
    {
        REQUIRE_TEST_CUPS();
        CupsCapture::clear(QStringLiteral("LABELS"));
        TZUZuzov driver(folder());
        buildExample(driver, QStringLiteral("LABELS"));
        driver.PrintLabel();
        // PrintLabel leaves the label in place, so a second call sends the same bytes.
        driver.PrintLabel();
        QCOMPARE(CupsCapture::take(QStringLiteral("LABELS"), 2),
                 (QList<QByteArray>{kEplExample.toLatin1(), kEplExample.toLatin1()}));
    }

    void labelTextGoesOutAsWindows1252()
    {
        REQUIRE_TEST_CUPS();
        CupsCapture::clear(QStringLiteral("LABELS"));
        TZUZuzov driver(folder());
        driver.PrinterName = QStringLiteral("LABELS");
        driver.StartLabel();
        // € has no Latin-1 byte, so 0x80 in the output shows Windows-1252; Ñ is 0xD1 in both.
        driver.AddText(0, 0, QStringLiteral("MU\u00d1OZ \u20ac"));
        driver.PrintLabel();
        const QByteArray sent = CupsCapture::take(QStringLiteral("LABELS"), 1).value(0);
        QVERIFY2(sent.contains("\"MU\xd1OZ \x80\""), sent.constData());
        QVERIFY(TestData::readFile(lastLabelPath()).contains("\"MU\xd1OZ \x80\""));
    }

    void failedPrintRaisesAndKeepsLastLabel_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("nameError");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such queue")
            << "NO-SUCH-QUEUE" << true << "The printer \"NO-SUCH-QUEUE\" is not available.";
        // NO PRINTER, the fresh driver's name, is treated as a queue that does not exist.
        QTest::newRow("never set") << "NO PRINTER" << true << "The printer \"NO PRINTER\" is not available.";
        QTest::newRow("queue rejects jobs")
            << "REJECTS" << false << "Error printing the document \"Corvanica ZUZuzov\".";
    }
    void failedPrintRaisesAndKeepsLastLabel()
    {
        REQUIRE_TEST_CUPS();
        QFETCH(QString, queue);
        QFETCH(bool, nameError);
        QFETCH(QString, message);
        // A copy planted beforehand must survive a failed send untouched.
        const QByteArray previous("PRINTER MODE=E|\r\nan earlier label\r\n");
        TestData::writeFile(lastLabelPath(), previous);
        CupsCapture::clear(queue);
        TZUZuzov driver(folder());
        buildExample(driver, queue);
        try {
            driver.PrintLabel();
            QFAIL("printing to a queue that cannot take the job succeeded");
        } catch (const ERAWPrintError& error) {
            QCOMPARE(error.message(), message);
            // Missing queues raise the printer-name subtype; a rejecting queue raises the base
            // type.
            QCOMPARE(dynamic_cast<const ERAWPrintErrorPrinterName*>(&error) != nullptr, nameError);
        }
        QCOMPARE(TestData::readFile(lastLabelPath()), previous);
        QVERIFY(CupsCapture::take(queue, 0).isEmpty());
    }

    void unwritableLastLabelIsReportedAfterPrinting()
    {
        REQUIRE_TEST_CUPS();
        QTemporaryDir home;
        // A folder named LastLabel.txt makes saving the copy fail.
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("LastLabel.txt")));
        CupsCapture::clear(QStringLiteral("LABELS"));
        TZUZuzov driver{ProgramFolder(home.path())};
        buildExample(driver, QStringLiteral("LABELS"));
        try {
            driver.PrintLabel();
            QFAIL("saving the last label over a folder succeeded");
        } catch (const FieldpostError& error) {
            QVERIFY2(error.message().contains(home.filePath(QStringLiteral("LastLabel.txt"))),
                     qPrintable(error.message()));
        }
        // The send comes before the save, so the label still reached the queue when saving failed.
        QCOMPARE(CupsCapture::take(QStringLiteral("LABELS"), 1), QList<QByteArray>{kEplExample.toLatin1()});
    }
};

QTEST_GUILESS_MAIN(TestTZUZuzov)
#include "TestTZUZuzov.moc"
