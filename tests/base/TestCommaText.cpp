/*
 * Table-driven tests of CommaText. read() splits comma text with quoting, doubled quotes, blanks
 * and control characters. write() quotes items that hold blanks, commas, quotes or tabs.
 * roundTrip() checks that write followed by read gives back the same list.
 */
#include "base/CommaText.h"

#include <QTest>

class TestCommaText : public QObject
{
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("plain") << "a,b,c" << QStringList{"a", "b", "c"};
        // Outside quotes a blank ends an item just as a comma does, so "ab cd" gives two items.
        QTest::newRow("blank ends an unquoted item") << "ab cd,e" << QStringList{"ab", "cd", "e"};
        QTest::newRow("leading blanks and controls skipped") << " \t\x01"
                                                                "a, b"
                                                             << QStringList{"a", "b"};
        QTest::newRow("quoted with comma and blank") << "\"x, y\",z" << QStringList{"x, y", "z"};
        QTest::newRow("doubled quote inside") << "\"say \"\"hi\"\"\",2" << QStringList{"say \"hi\"", "2"};
        QTest::newRow("empty item between commas") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("leading empty item") << ",a" << QStringList{"", "a"};
        // A trailing comma adds no empty item, though a leading comma does, as the row before
        // shows.
        QTest::newRow("final comma adds none") << "a,b," << QStringList{"a", "b"};
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("unterminated quote runs to end") << "\"abc" << QStringList{"abc"};
        QTest::newRow("quoted empty") << "\"\",x" << QStringList{"", "x"};
        // fromLatin1 with an explicit length of 4 keeps the embedded NUL, and reading stops at it.
        QTest::newRow("NUL ends the text") << QString::fromLatin1("A,\0B", 4) << QStringList{"A"};
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(CommaText::read(text), items);
    }

    void write_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringList{"a", "b"} << "a,b";
        QTest::newRow("blank quoted") << QStringList{"a b"} << "\"a b\"";
        QTest::newRow("comma quoted") << QStringList{"a,b", "c"} << "\"a,b\",c";
        QTest::newRow("quote doubled") << QStringList{"say \"hi\""} << "\"say \"\"hi\"\"\"";
        // An empty item is written as nothing, without quotes, so the list gives ",x".
        QTest::newRow("empty item kept") << QStringList{"", "x"} << ",x";
        QTest::newRow("tab quoted") << QStringList{"a\tb"} << "\"a\tb\"";
    }
    void write()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QCOMPARE(CommaText::write(items), text);
    }

    void roundTrip()
    {
        // These items exercise every quoting rule together, including an empty item in the middle
        // of the list.
        const QStringList items{"SMITH, JOHN", "\"quoted\"", "plain", "", "a\tb", "x,y"};
        QCOMPARE(CommaText::read(CommaText::write(items)), items);
    }
};

QTEST_GUILESS_MAIN(TestCommaText)
#include "TestCommaText.moc"
