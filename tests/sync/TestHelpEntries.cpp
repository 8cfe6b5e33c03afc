/*
 * Passes HELP.URL texts to HelpEntries::parse and compares each entry, written as "number caption
 * address", with the expected list.
 */
#include "sync/HelpEntries.h"

#include <QTest>

// The entries of the help viewer from the text of HELP.URL.
class TestHelpEntries : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Each line is "key=caption|address"; CRLF and LF both end a line.
        QTest::newRow("three lines in order")
            << "1=A|http://h/a\r\n2=B|https://h/b\r\n3=C|http://h/c"
            << QStringList{"1 A http://h/a", "2 B https://h/b", "3 C http://h/c"};
        // Entries come out in key order and are numbered from 1.
        QTest::newRow("numbered out of order")
            << "2=B|http://h/b\n1=A|http://h/a" << QStringList{"1 A http://h/a", "2 B http://h/b"};
        QTest::newRow("empty") << "" << QStringList{};
        // The empty first entry is dropped and the others are renumbered, so B and C become 1 and
        // 2 and keep their own addresses.
        QTest::newRow("empty value keeps the next entry's own address")
            << "1=\n2=B|http://h/b\n3=C|http://h/c" << QStringList{"1 B http://h/b", "2 C http://h/c"};
        QTest::newRow("line without a bar") << "1=Manual\n2=B|http://h/b" << QStringList{"1 B http://h/b"};
        QTest::newRow("only web pages")
            << "1=A|file:///etc/passwd\n2=B|javascript:alert(1)\n3=C|HTTPS://h/c\n4=D|http://"
            << QStringList{"1 C HTTPS://h/c"};
        // With two lines, key 5 is beyond the line count and its entry is dropped.
        QTest::newRow("a key beyond the number of lines")
            << "1=A|http://h/a\n5=E|http://h/e" << QStringList{"1 A http://h/a"};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const HelpEntry& entry : HelpEntries::parse(text))
            got.append(QStringLiteral("%1 %2 %3").arg(entry.number).arg(entry.caption, entry.address));
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TestHelpEntries)
#include "TestHelpEntries.moc"
