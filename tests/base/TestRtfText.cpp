/*
 * Table-driven checks that RtfText::plainText strips RTF control words, groups and ignorable
 * destinations to plain text. Escapes, Windows-1252 bytes, Unicode escapes and truncated input are
 * also decoded, while text that is not RTF is returned unchanged.
 */
#include "base/RtfText.h"

#include <QTest>

class TestRtfText : public QObject
{
    Q_OBJECT
private slots:
    void plainText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        // Without an RTF header, braces and tags are kept as typed.
        QTest::newRow("not rtf") << "Keep <b>frozen</b> {as typed}"
                                 << "Keep <b>frozen</b> {as typed}";
        QTest::newRow("paragraphs, tables and formatting")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\r\n"
               "\\pard\\f0\\fs20 Collect in the \\b morning\\b0.\\par\r\nKeep\\tab cold.\\par}"
            << "Collect in the morning.\nKeep\tcold.";
        // Hex escapes are read as Windows-1252 bytes, where 80 is the euro sign.
        QTest::newRow("escapes and Windows-1252") << "{\\rtf1 a\\{b\\}c\\\\d \\'e9t\\'e9 \\'80}"
                                                  << "a{b}c\\d \u00e9t\u00e9 \u20ac";
        QTest::newRow("ignorable destinations") << "{\\rtf1{\\*\\generator Writer;}{\\*\\unknown x}Text}"
                                                << "Text";
        // The character after each Unicode escape is dropped, whether it is a literal or a hex
        // escape. A negative value wraps by 65536: -3913 gives 61623, which is U+F0B7.
        QTest::newRow("unicode with stand-in") << "{\\rtf1 \\u8800?x \\u-3913\\'3fy}"
                                               << "\u2260x \uf0b7y";
        // Text up to the cut is kept, and the dangling hex escape is dropped.
        QTest::newRow("cut short") << "{\\rtf1 Half {\\b bold\\'"
                                   << "Half bold";
    }
    void plainText()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(RtfText::plainText(text), plain);
    }
};

QTEST_GUILESS_MAIN(TestRtfText)
#include "TestRtfText.moc"
