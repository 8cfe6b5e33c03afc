/*
 * Checks that PackedRow keeps a list of QVariants and returns each one with the same type, null
 * state and value, whether the value is alone, between other values, or read from a copy.
 * compareExactly is stricter than QVariant equality: it separates null from empty strings,
 * compares double bits and checks date-time specs. Other tests cover empty rows, the packed size
 * of Latin-1 text and the refusal of a type that has no stream operators.
 */
#include "base/Errors.h"
#include "store/PackedRow.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// No stream operators: a list cannot keep it.
struct Unstreamable
{
    int n = 0;
};

// A null variant of the given type, unlike QVariant(): for int it is valid but null, so it checks
// that the type survives without a value.
QVariant typedNull(QMetaType type)
{
    return QVariant(type);
}

// Same type, same null state and the same value, down to a null string inside a QVariant and the
// bits of a double.
void compareExactly(const QVariant& actual, const QVariant& expected)
{
    // Validity, type and null state are compared first, so an invalid value, a typed null and a
    // value of another type are all told apart.
    QCOMPARE(actual.isValid(), expected.isValid());
    QCOMPARE(actual.typeId(), expected.typeId());
    QCOMPARE(actual.isNull(), expected.isNull());
    if (expected.isNull())
        return;
    switch (expected.typeId()) {
    // A bit comparison separates -0.0 from 0.0 and matches a NaN with exactly the same bits.
    case QMetaType::Double: {
        const double a = actual.toDouble(), e = expected.toDouble();
        QVERIFY(std::memcmp(&a, &e, sizeof a) == 0);
        break;
    }
    case QMetaType::QString:
        // A null QString and an empty one compare equal with ==, so nullness is checked
        // separately.
        QCOMPARE(actual.toString().isNull(), expected.toString().isNull());
        QCOMPARE(actual.toString(), expected.toString());
        break;
    case QMetaType::QDateTime:
        // QDateTime equality compares instants, so 14:30 UTC and 09:30 at offset -18000 would be
        // equal. Spec, offset, date and time are therefore checked on their own.
        QCOMPARE(actual.toDateTime().timeSpec(), expected.toDateTime().timeSpec());
        QCOMPARE(actual.toDateTime().offsetFromUtc(), expected.toDateTime().offsetFromUtc());
        QCOMPARE(actual.toDateTime().date(), expected.toDateTime().date());
        QCOMPARE(actual.toDateTime().time(), expected.toDateTime().time());
        QCOMPARE(actual, expected);
        break;
    default:
        QCOMPARE(actual, expected);
    }
}
} // namespace
// Registers the type so QVariant::fromValue can wrap it.
Q_DECLARE_METATYPE(Unstreamable)

class TestPackedRow : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        // Lines with CR and LF; repeated 5000 times with a counter appended, they give a long
        // text.
        const QString lines = QStringLiteral("P1=70\r\nP2=\r\nGLU=01/05/2024 02:30:00 PM\r");
        QString longLatin1, longForeign;
        for (int i = 0; i < 5000; ++i) {
            longLatin1 += lines + QString::number(i);
            longForeign += QStringLiteral("\u0141\u00f3d\u017a ") + QString::number(i);
        }
        const QDate day(2024, 1, 5);
        const QTime time(14, 30, 0, 5);

        QTest::newRow("invalid") << QVariant();
        QTest::newRow("null text") << typedNull(QMetaType::fromType<QString>());
        QTest::newRow("text holding a null string") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("Latin-1 text") << QVariant(QStringLiteral("M\u00fcller, Jos\u00e9 \u00ff"));
        QTest::newRow("non-Latin-1 text")
            << QVariant(QStringLiteral("\u0141\u00f3d\u017a \u6771\u4eac \u20ac"));
        QTest::newRow("text with a nul and control characters")
            << QVariant(QString::fromLatin1("a\0b\r\n\t", 6));
        // Lengths on each side of 240 and 256, all made of one Latin-1 character.
        for (int length : {239, 240, 255, 256})
            QTest::addRow("Latin-1 text of %d characters", length) << QVariant(QString(length, u'\u00e9'));
        QTest::newRow("long text") << QVariant(longLatin1);
        QTest::newRow("long non-Latin-1 text") << QVariant(longForeign);
        QTest::newRow("int zero") << QVariant(0);
        QTest::newRow("int negative") << QVariant(-1);
        QTest::newRow("int min") << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("int max") << QVariant(std::numeric_limits<int>::max());
        QTest::newRow("null int") << typedNull(QMetaType::fromType<int>());
        QTest::newRow("qlonglong min") << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("qlonglong max") << QVariant(std::numeric_limits<qlonglong>::max());
        QTest::newRow("double") << QVariant(1234.5625);
        QTest::newRow("double minus zero") << QVariant(-0.0);
        QTest::newRow("double not a number") << QVariant(std::nan(""));
        QTest::newRow("double infinite") << QVariant(-std::numeric_limits<double>::infinity());
        QTest::newRow("date") << QVariant(day);
        QTest::newRow("invalid date") << QVariant(QDate());
        QTest::newRow("null date") << typedNull(QMetaType::fromType<QDate>());
        QTest::newRow("time") << QVariant(time);
        QTest::newRow("midnight") << QVariant(QTime(0, 0));
        QTest::newRow("invalid time") << QVariant(QTime());
        QTest::newRow("local date-time") << QVariant(QDateTime(day, time));
        QTest::newRow("UTC date-time") << QVariant(QDateTime(day, time, Qt::UTC));
        QTest::newRow("date-time at an offset") << QVariant(QDateTime(day, time, Qt::OffsetFromUTC, -18000));
        QTest::newRow("date-time in a zone")
            << QVariant(QDateTime(day, time, QTimeZone(QByteArrayLiteral("America/New_York"))));
        QTest::newRow("invalid date-time") << QVariant(QDateTime());
        QTest::newRow("null date-time") << typedNull(QMetaType::fromType<QDateTime>());
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("bytes") << QVariant(QByteArray("a\0b", 3));
        QTest::newRow("null bytes") << typedNull(QMetaType::fromType<QByteArray>());
        QTest::newRow("unsigned") << QVariant(7u);
        QTest::newRow("short") << QVariant::fromValue<short>(-5);
        QTest::newRow("text list") << QVariant(QStringList{"A", "", "\u00e9"});
    }
    // Each value alone, read back alone and as part of a row between other values, also from a copy.
    void roundTrip()
    {
        QFETCH(QVariant, value);
        // The value appears twice, around a known string, so a wrong length on the first copy
        // would corrupt what follows it.
        const QVariantList row = {QVariant(1), value, QVariant(QStringLiteral("after")), value};
        const PackedRow packed(row);

        compareExactly(PackedRow({value}).value(0), value);
        compareExactly(packed.value(1), value);
        compareExactly(packed.value(3), value);
        compareExactly(packed.value(2), QVariant(QStringLiteral("after")));
        PackedRow copied;
        // Copies it and assigns the copy over a default row, so both copy construction and
        // assignment must keep the bytes intact.
        copied = PackedRow(packed);
        const QVariantList values = copied.values();
        QCOMPARE(values.size(), row.size());
        for (qsizetype i = 0; i < row.size(); ++i)
            compareExactly(values[i], row[i]);
        // An index past the end gives an invalid QVariant, not an exception.
        QVERIFY(!packed.value(4).isValid());
    }

    void emptyRow()
    {
        QCOMPARE(PackedRow().values(), QVariantList());
        QCOMPARE(PackedRow(QVariantList()).values(), QVariantList());
        QVERIFY(!PackedRow().value(0).isValid());
    }

    // Text of Western letters takes one byte a character: a day list of thousands of patients is
    // mostly such text.
    void latin1TextIsCompact()
    {
        const QString name = QStringLiteral("M\u00fcLLER-SCHMIDT, JOS\u00c9 ANTONIO");
        // Allows at most 2 bytes beyond one byte per character.
        QVERIFY2(PackedRow({name}).byteSize() <= name.size() + 2, qPrintable(QString::number(name.size())));
    }

    void unstreamableTypeRefused()
    {
        try {
            // Packing has to throw, and the message has to name the type.
            PackedRow({QVariant(1), QVariant::fromValue(Unstreamable{3})});
            QFAIL("a value without stream operators was accepted");
        } catch (const FieldpostError& e) {
            QVERIFY2(e.message().contains("Unstreamable"), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestPackedRow)
#include "TestPackedRow.moc"
