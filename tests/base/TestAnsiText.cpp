/*
 * Tests AnsiText's single-byte conversion. All 256 byte values must survive decode followed by
 * encode. Sample characters must encode to the expected bytes. Characters outside the code page
 * are flagged by representable() and firstUnrepresentable().
 */
#include "base/AnsiText.h"

#include <QTest>

class TestAnsiText : public QObject
{
    Q_OBJECT
private slots:
    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(AnsiText::encode(AnsiText::decode(all)), all);
    }
    void euroAndAccents()
    {
        QCOMPARE(AnsiText::encode(QString::fromUtf8("\xE2\x82\xAC\xC3\xB1\xC5\xA0")),
                 QByteArray("\x80\xF1\x8A"));
        QVERIFY(AnsiText::representable(QString::fromUtf8("PE\xC3\x91"
                                                          "A")));
        QVERIFY(!AnsiText::representable(QString::fromUtf8("\xE6\x9D\xB1")));
        QCOMPARE(AnsiText::firstUnrepresentable(QString::fromUtf8("A\xCE\xA9"
                                                                  "B")),
                 QChar(0x03A9));
        // An unrepresentable character encodes as '?', and the text before it is kept.
        QCOMPARE(AnsiText::encode(QString::fromUtf8("A\xCE\xA9")), QByteArray("A?"));
    }
};

QTEST_GUILESS_MAIN(TestAnsiText)
#include "TestAnsiText.moc"
