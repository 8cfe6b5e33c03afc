/*
 * Checks FormEncoding: which characters pass as they are, which are escaped, how text outside
 * ASCII is encoded, how fields are joined, and that decode gives back what encode made, even from
 * malformed escapes.
 */
#include "link/FormEncoding.h"

#include <QTest>

class TestFormEncoding : public QObject
{
    Q_OBJECT
private slots:
    void encodeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("letters, digits and safe marks as they are")
            << "Ab9-_.,;()@`" << QByteArray("Ab9-_.,;()@`");
        QTest::newRow("space is plus") << "A B" << QByteArray("A+B");
        // Each mark becomes '%' and two upper-case hex digits, e.g. '+' becomes %2B, so a literal
        // plus is never read back as a space.
        QTest::newRow("every reserved mark escaped")
            << QString::fromLatin1("+&*%<>\"#{}|\\^~[]'?!=/:$")
            << QByteArray("%2B%26%2A%25%3C%3E%22%23%7B%7D%7C%5C%5E%7E%5B%5D%27%3F%21%3D%2F%3A%24");
        QTest::newRow("line break goes raw") << "a\r\nb" << QByteArray("a\r\nb");
        QTest::newRow("tab and other controls go raw")
            << QString::fromLatin1("\t\x01") << QByteArray("\t\x01");
        // In Windows-1252, é is 0xE9, € is 0x80 and ÿ is 0xFF.
        QTest::newRow("high bytes as Windows-1252, upper-case hex")
            << QString::fromUtf8("é€ÿ") << QByteArray("%E9%80%FF");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void encodeText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(FormEncoding::encodeText(text), bytes);
    }

    // Fields keep their order and are joined as name=value with '&'. The '&', '=', '+' and quotes
    // inside the SQL value are escaped so they cannot split it.
    void fieldsJoinedInOrder()
    {
        const QList<FormField> fields = {
            {"SQL", "SELECT * FROM X WHERE A='1&2' AND B=3+4"}, {"DB", "10.0.0.1:LAB"}, {"ZIP", "ZIP"}};
        QCOMPARE(FormEncoding::encode(fields),
                 QByteArray(
                     "SQL=SELECT+%2A+FROM+X+WHERE+A%3D%271%262%27+AND+B%3D3%2B4&DB=10.0.0.1%3ALAB&ZIP=ZIP"));
    }

    // The laboratory's side must read back exactly what the workstation meant.
    void decodeRestoresFields()
    {
        // The values mix plus, ampersand, equals, CR LF, percent and non-ASCII text, and one value
        // is empty, so each escape has to survive the round trip.
        const QList<FormField> fields = {
            {"SQL", QString::fromUtf8("a+b & c=d\r\n% é")}, {"EMPTY", ""}, {"ID", "260101-120000"}};
        const QList<FormField> back = FormEncoding::decode(FormEncoding::encode(fields));
        QCOMPARE(back.size(), fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(back[i].name, fields[i].name);
            QCOMPARE(back[i].value, fields[i].value);
        }
    }

    void decodeKeepsStrayPercent()
    {
        // A '%' at the end, a '%' with one hex digit and a '%' with non-hex digits are all kept as
        // literal text.
        const QList<FormField> back = FormEncoding::decode("A=50%&B=%4&C=%zz");
        QCOMPARE(back.value(0).value, QStringLiteral("50%"));
        QCOMPARE(back.value(1).value, QStringLiteral("%4"));
        QCOMPARE(back.value(2).value, QStringLiteral("%zz"));
    }
};

QTEST_GUILESS_MAIN(TestFormEncoding)
#include "TestFormEncoding.moc"
