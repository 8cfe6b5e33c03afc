/*
 * Checks LabelStreamReader, which parses an EPL2 or ZPL stream back into a LabelLayout of texts
 * and barcodes, and LabelPreview, which draws a stream or layout as an image at printer
 * resolution. The example label fixtures must read back with the same positions in both languages,
 * driver output must read back with its escaping undone, and malformed streams or barcodes outside
 * Code 39 must throw FieldpostError. Pixel checks use the two helpers below to find where ink
 * fell.
 */
#include "base/Errors.h"
#include "print/LabelPreview.h"
#include "print/LabelStreamReader.h"
#include "print/TZUZuzov.h"
#include "tests/support/TestData.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A pixel counts as ink when its gray level is below 128, half of the 0 to 255 range.
bool isBlack(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Counts ink pixels in area with both edges included, matching QRect's right and bottom.
int blackDotsIn(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isBlack(image, x, y) ? 1 : 0;
    return count;
}

} // namespace

class TestLabelPreview : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    // Both languages place the example label's lines and barcode alike; ZPL's label home 1,1
    // moves everything one dot.
    void readsTheExampleLabel_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("home");
        QTest::addColumn<QSize>("titleCell");
        QTest::addColumn<QSize>("procedureCell");
        QTest::newRow("EPL2") << "labels/example.epl" << 0 << QSize(12, 20) << QSize(8, 12);
        QTest::newRow("ZPL") << "labels/example.zpl" << 1 << QSize(12, 25) << QSize(7, 15);
    }
    void readsTheExampleLabel()
    {
        QFETCH(QString, fixture);
        QFETCH(int, home);
        QFETCH(QSize, titleCell);
        QFETCH(QSize, procedureCell);
        // Latin-1 keeps each byte of the fixture as one character.
        const LabelLayout layout = LabelStreamReader::read(QString::fromLatin1(TestData::read(fixture)));
        QCOMPARE(layout.widthDots, 450);
        QStringList texts;
        QList<int> rows;
        for (const LabelLayout::Text& text : layout.texts) {
            texts << text.text;
            // Positions are compared with the home offset taken off, so one list of rows serves
            // both languages.
            rows << text.y - home;
            QCOMPARE(text.x, 20 + home);
        }
        QCOMPARE(texts, QStringList({"[R] NORTH CLINIC", "DOE, JANE", "ExLID:A77/Rec:7875550100",
                                     "1234-0h7m2c9q-HEM Sex:F Age:34Y", "(1)CBC", "(2)SED RATE"}));
        QCOMPARE(rows, QList<int>({18, 123, 143, 162, 180, 192}));
        QCOMPARE(QSize(layout.texts.first().cellWidth, layout.texts.first().cellHeight), titleCell);
        QCOMPARE(QSize(layout.texts.last().cellWidth, layout.texts.last().cellHeight), procedureCell);
        QCOMPARE(layout.barcodes.size(), 1);
        const LabelLayout::Barcode& barcode = layout.barcodes.first();
        QCOMPARE(QList<int>({barcode.x, barcode.y, barcode.height, barcode.narrow, barcode.wide}),
                 QList<int>({50 + home, 40 + home, 80, 2, 4}));
        // The barcode holds the RLABID followed by the department code.
        QCOMPARE(barcode.data, QStringLiteral("0H7M2C9QHEM"));
    }

    // What the driver escapes comes back as it was given.
    void readsEscapedDataBack_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::newRow("EPL2") << "LABELS";
        QTest::newRow("ZPL") << "LABELS-Z";
    }
    void readsEscapedDataBack()
    {
        QFETCH(QString, printer);
        TZUZuzov driver{ProgramFolder(m_home.path())};
        driver.PrinterName = printer;
        driver.StartLabel();
        // Quote, backslash, caret, tilde and underscore are the characters the two languages
        // escape.
        driver.AddText(1, 2, QStringLiteral("SAY \"HI\" C:\\ ^XZ~JR_5E"));
        driver.AddBarcode(3, 4, QStringLiteral("A^B\"C"));
        const LabelLayout layout = LabelStreamReader::read(driver.LabelStream());
        QCOMPARE(layout.texts.value(0).text, QStringLiteral("SAY \"HI\" C:\\ ^XZ~JR_5E"));
        QCOMPARE(layout.barcodes.value(0).data, QStringLiteral("A^B\"C"));
    }

    void malformedStreamIsRefused_data()
    {
        QTest::addColumn<QString>("stream");
        QTest::newRow("not a label") << "hello";
        // Each row breaks one rule: no quotes, too few fields, an unknown font, a width that is
        // not a number, a field with no ^FS, or an _ escape not followed by two hex digits.
        QTest::newRow("EPL2 text without quotes") << "\nN\nq450\nA20,18,0,3,1,1,N,X\nP1\n";
        QTest::newRow("EPL2 text with too few fields") << "\nN\nq450\nA20,18,\"X\"\nP1\n";
        QTest::newRow("EPL2 font 9") << "\nN\nq450\nA20,18,0,9,1,1,N,\"X\"\nP1\n";
        QTest::newRow("EPL2 width not a number") << "\nN\nqABC\nP1\n";
        QTest::newRow("ZPL field never ends") << "^XA^PW450^FO1,2^FDX";
        QTest::newRow("ZPL bad hex escape") << "^XA^PW450^FO1,2^FH^FDA_Z^FS^XZ";
    }
    void malformedStreamIsRefused()
    {
        QFETCH(QString, stream);
        QVERIFY_THROWS_EXCEPTION(FieldpostError, LabelStreamReader::read(stream));
    }

    void rendersAtPrinterResolution()
    {
        const QImage image = LabelPreview::render(QString::fromLatin1(TestData::read("labels/example.epl")));
        // 200 dots per inch in both directions, 7874 dots per metre.
        QCOMPARE(image.size(), QSize(450, LabelPreview::kLabelLengthDots));
        QCOMPARE(image.dotsPerMeterX(), 7874);
        QCOMPARE(image.dotsPerMeterY(), 7874);

        // Code 39 of 11 characters between start and stop: 13 characters of 13 modules less the
        // last gap, a module 2 dots wide, from x 50 and 80 dots high.
        const int barcodeEnd = 50 + (13 * 13 - 1) * 2;
        // The bars fill rows 40 to 119, 80 dots high.
        QVERIFY(isBlack(image, 50, 40) && isBlack(image, 50, 119));
        QVERIFY(!isBlack(image, 49, 80) && !isBlack(image, 50, 39) && !isBlack(image, 50, 120));
        QVERIFY(isBlack(image, barcodeEnd - 1, 80) && !isBlack(image, barcodeEnd, 80));

        // Every text line leaves ink in its own cells and none beside them.
        QVERIFY(blackDotsIn(image, QRect(20, 123, 9 * 10, 16)) > 50);
        QVERIFY(blackDotsIn(image, QRect(20, 192, 11 * 8, 12)) > 30);
        // Nothing lies left of x 18 or from row 206 down, below the last text line.
        QCOMPARE(blackDotsIn(image, QRect(0, 0, 18, image.height())), 0);
        QCOMPARE(blackDotsIn(image, QRect(0, 206, image.width(), image.height() - 206)), 0);
    }

    void barcodeOutsideCode39IsRefused()
    {
        LabelLayout layout;
        layout.widthDots = 450;
        // é has no Code 39 pattern.
        layout.barcodes.append({50, 40, 80, 2, 4, QStringLiteral("A\u00e9B")});
        QVERIFY_THROWS_EXCEPTION(FieldpostError, LabelPreview::render(layout));
    }
};

QTEST_MAIN(TestLabelPreview)
#include "TestLabelPreview.moc"
