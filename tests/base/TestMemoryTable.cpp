/*
 * Tests MemoryTable, a typed in-memory table with a row cursor. It covers column lookup by name in
 * any case, null kept apart from empty, and conversion on write by column type with size limits.
 * It also covers one-condition filters, appending rows by column name from another table, and a
 * save and load round trip through a file. Every refused operation must throw a FieldpostError and
 * leave the table and file as they were.
 */
#include "base/Errors.h"
#include "base/MemoryTable.h"
#include "tests/support/TestData.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small catalogue as the laboratory answers it.
MemoryTable catalogue()
{
    // The four rows are chosen to split under the filters: mixed-case codes, a quote in a
    // description, a zero counter and a null timestamp.
    MemoryTable table({{"GCODE", ColumnType::Text, 10},
                       {"DESCRIPTION", ColumnType::Text, 50},
                       {"COUNTER", ColumnType::Integer},
                       {"MODIFIED", ColumnType::Timestamp}});
    table.appendRow({"AB12", "ALBUMIN", 3, "04/30/2024 11:59 PM"});
    table.appendRow({"ab7", "O'NEIL PANEL X", 9, "05/01/2024"});
    table.appendRow({"CBC", "BLOOD COUNT", 12, "05/01/2024 10:00 AM"});
    table.appendRow({"XAB", "BOX TEST", 0, {}});
    return table;
}

QStringList codes(MemoryTable& table)
{
    QStringList result;
    // The loop ends when next() fails, which leaves the cursor past the last row.
    for (bool more = table.first(); more; more = table.next())
        result << table.text("GCODE");
    return result;
}

} // namespace

class TestMemoryTable : public QObject
{
    Q_OBJECT
private slots:
    void nullIsNotEmpty()
    {
        MemoryTable table({{"T", ColumnType::Text}, {"B", ColumnType::Blob}, {"N", ColumnType::Integer}});
        // An empty string, an empty byte array and 0 are values, not nulls. appendRow() with no
        // values gives a row where every column is null.
        table.appendRow({"", QByteArray(""), 0});
        table.appendRow();
        QVERIFY(table.first());
        QVERIFY(!table.isNull("T") && !table.isNull("B") && !table.isNull("N"));
        QVERIFY(table.next());
        QVERIFY(table.isNull("T") && table.isNull("B") && table.isNull("N"));
        // A null column reads as an empty string and as 0.
        QCOMPARE(table.text("T"), QString());
        QCOMPARE(table.integer("N"), 0);
    }

    void cursorWalksFirstToLast()
    {
        MemoryTable table = catalogue();
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(codes(table), (QStringList{"AB12", "ab7", "CBC", "XAB"}));
        // After walking off the end, the table is at eof with position -1, and first() returns to
        // row 0.
        QVERIFY(table.eof());
        QCOMPARE(table.position(), -1);
        QVERIFY(table.first());
        QVERIFY(table.next());
        QCOMPARE(table.position(), 1);
    }

    // An empty answer reads as null, so "the first row's value, 0 when there is none" needs no check.
    void noCurrentRowReadsNullAndRefusesWrites()
    {
        MemoryTable table({{"CONFIRMATION_ID", ColumnType::Text, 20}});
        // An empty table has no current row. Reads give null values and a write throws.
        QVERIFY(!table.first());
        QCOMPARE(table.text("CONFIRMATION_ID"), QString());
        QCOMPARE(table.integer("CONFIRMATION_ID"), 0);
        QVERIFY_THROWS_EXCEPTION(FieldpostError, table.setValue("CONFIRMATION_ID", "1"));
    }

    void columnsByNameInAnyCase()
    {
        MemoryTable table = catalogue();
        table.first();
        QCOMPARE(table.text("gcode"), QStringLiteral("AB12"));
        QCOMPARE(table.columnIndex("Modified"), 3);
        // An unknown column throws on read. A table cannot be built with two names that differ
        // only in case, or with an empty name.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, table.text("PRICE"));
        QVERIFY_THROWS_EXCEPTION(FieldpostError,
                                 MemoryTable({{"A", ColumnType::Text}, {"a", ColumnType::Integer}}));
        QVERIFY_THROWS_EXCEPTION(FieldpostError, MemoryTable({{"", ColumnType::Text}}));
    }

    void convertsValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored"); // invalid: the value must be refused
        const auto integer = int(ColumnType::Integer);
        const auto date = int(ColumnType::Date);
        const auto stamp = int(ColumnType::Timestamp);
        const auto text = int(ColumnType::Text);
        const auto blob = int(ColumnType::Blob);
        // Text is trimmed before it becomes an integer, which is stored as a long long.
        QTest::newRow("integer from text") << integer << 0 << QVariant(" 42 ") << QVariant(42LL);
        QTest::newRow("integer from whole float") << integer << 0 << QVariant(42.0) << QVariant(42LL);
        // A whole float is accepted as an integer, but a fraction is refused.
        QTest::newRow("integer from fraction") << integer << 0 << QVariant(4.5) << QVariant();
        QTest::newRow("integer from word") << integer << 0 << QVariant("4x") << QVariant();
        QTest::newRow("integer from date") << integer << 0 << QVariant(QDate(2024, 1, 1)) << QVariant();
        QTest::newRow("float from text") << int(ColumnType::Float) << 0 << QVariant("1.25") << QVariant(1.25);
        QTest::newRow("date from m/d/y") << date << 0 << QVariant("5/1/2024") << QVariant(QDate(2024, 5, 1));
        // Dates are read from m/d/y text, from the T-separated stream form and from timestamps,
        // where the time is dropped.
        QTest::newRow("date from stream form")
            << date << 0 << QVariant("2024-05-01T00:00:00") << QVariant(QDate(2024, 5, 1));
        QTest::newRow("date from timestamp")
            << date << 0 << QVariant(QDateTime(QDate(2024, 5, 1), QTime(9, 0)))
            << QVariant(QDate(2024, 5, 1));
        QTest::newRow("impossible date") << date << 0 << QVariant("02/30/2024") << QVariant();
        QTest::newRow("timestamp from m/d/y pm")
            << stamp << 0 << QVariant("05/01/2024 01:30 PM")
            << QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 30), Qt::UTC));
        QTest::newRow("timestamp with fraction")
            << stamp << 0 << QVariant("2024-05-01T13:30:05.25")
            << QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 30, 5, 250), Qt::UTC));
        QTest::newRow("text from number") << text << 0 << QVariant(5) << QVariant("5");
        QTest::newRow("text within size") << text << 3 << QVariant("abc") << QVariant("abc");
        // Size 3 takes "abc" but refuses "abcd".
        QTest::newRow("text over size") << text << 3 << QVariant("abcd") << QVariant();
        QTest::newRow("blob from Windows-1252 text")
            << blob << 0 << QVariant(QString::fromUtf8("É€")) << QVariant(QByteArray("\xc9\x80"));
        QTest::newRow("blob from text beyond Windows-1252")
            << blob << 0 << QVariant(QString::fromUtf8("Ω")) << QVariant();
        // Null input stays null, even in a column with a size limit.
        QTest::newRow("null stays null") << text << 3 << QVariant() << QVariant();
    }
    void convertsValues()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        MemoryTable table({{"V", ColumnType(type), size}});
        table.appendRow();
        // For a refused value, setValue must throw and the new row stays null.
        if (!stored.isValid() && input.isValid()) {
            QVERIFY_THROWS_EXCEPTION(FieldpostError, table.setValue("V", input));
            QVERIFY(table.isNull("V"));
            return;
        }
        table.setValue("V", input);
        QCOMPARE(table.value("V"), stored);
    }

    void refusedValueKeepsThePreviousOne()
    {
        MemoryTable table({{"NAME", ColumnType::Text, 4}});
        table.appendRow({"ANN"});
        try {
            // An over-long text throws a message naming the column, and the value already there is
            // kept.
            table.setValue("NAME", "ANNABEL");
            QFAIL("an over-long text was taken");
        } catch (const FieldpostError& error) {
            QVERIFY2(error.message().contains("NAME"), qPrintable(error.message()));
        }
        QCOMPARE(table.text("NAME"), QStringLiteral("ANN"));
        // A row with more values than columns is refused, and the row count stays 1.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, table.appendRow({"BOB", "EXTRA"}));
        QCOMPARE(table.rowCount(), 1);
    }

    void readsAsTextAndInteger_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("integer"); // invalid: reading as integer is refused
        QTest::newRow("integer") << int(ColumnType::Integer) << QVariant(-17) << "-17" << QVariant(-17LL);
        // A float reads as an integer by truncation, so 3.9 gives 3 and 0.1 gives 0.
        QTest::newRow("float") << int(ColumnType::Float) << QVariant(0.1) << "0.1" << QVariant(0LL);
        QTest::newRow("float truncated") << int(ColumnType::Float) << QVariant(3.9) << "3.9" << QVariant(3LL);
        // Dates read as mm/dd/yyyy and timestamps as 12-hour time with AM/PM. Neither can be read
        // as an integer.
        QTest::newRow("date") << int(ColumnType::Date) << QVariant(QDate(2024, 5, 1)) << "05/01/2024"
                              << QVariant();
        QTest::newRow("timestamp") << int(ColumnType::Timestamp) << QVariant("05/01/2024 13:05:09")
                                   << "05/01/2024 01:05:09 PM" << QVariant();
        // Text is read back exactly as stored, but as an integer it is trimmed first.
        QTest::newRow("text of a number")
            << int(ColumnType::Text) << QVariant(" 123 ") << " 123 " << QVariant(123LL);
        QTest::newRow("text of a word") << int(ColumnType::Text) << QVariant("ABC") << "ABC" << QVariant();
        QTest::newRow("blob text") << int(ColumnType::Blob) << QVariant(QByteArray("P1=\xc9"))
                                   << QString::fromUtf8("P1=É") << QVariant();
    }
    void readsAsTextAndInteger()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(QVariant, integer);
        MemoryTable table({{"V", ColumnType(type)}});
        table.appendRow({value});
        QCOMPARE(table.text("V"), text);
        if (!integer.isValid())
            QVERIFY_THROWS_EXCEPTION(FieldpostError, table.integer("V"));
        else
            QCOMPARE(table.integer("V"), integer.toLongLong());
    }

    void filtersOneColumn_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("codes");
        // like ignores case. % matches any run of characters and _ matches one character.
        QTest::newRow("code begins, any case") << "GCODE like 'AB%'" << QStringList{"AB12", "ab7"};
        QTest::newRow("description contains") << "description like '%X%'" << QStringList{"ab7", "XAB"};
        QTest::newRow("one-character wildcard") << "GCODE LIKE 'c_c'" << QStringList{"CBC"};
        // A doubled quote inside the pattern stands for one quote.
        QTest::newRow("doubled quote in pattern") << "DESCRIPTION like '%O''NEIL%'" << QStringList{"ab7"};
        // The control character stays in the pattern, so no code matches.
        QTest::newRow("control character kept in pattern") << "GCODE like 'AB\b%'" << QStringList{};
        // AB12, changed on 04/30, and XAB, with a null MODIFIED, are both left out.
        QTest::newRow("changed on or after a date") << "MODIFIED>='05/01/2024'" << QStringList{"ab7", "CBC"};
        QTest::newRow("equal text, any case") << "GCODE = 'cbc'" << QStringList{"CBC"};
        QTest::newRow("number compared") << "COUNTER > 5" << QStringList{"ab7", "CBC"};
        // A quoted number is compared as a number. <> leaves out only the 9, and the 0 is kept.
        QTest::newRow("quoted number") << "COUNTER<>'9'" << QStringList{"AB12", "CBC", "XAB"};
        // A blank filter removes filtering, so all four rows show.
        QTest::newRow("empty removes") << "  " << QStringList{"AB12", "ab7", "CBC", "XAB"};
    }
    void filtersOneColumn()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, codes);
        MemoryTable table = catalogue();
        table.setFilter(filter);
        QCOMPARE(table.rowCount(), codes.size());
        QCOMPARE(::codes(table), codes);
    }

    void refusesMalformedFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("unknown column") << "PRICE > 3";
        QTest::newRow("pattern not quoted") << "GCODE like AB%";
        QTest::newRow("unknown operator") << "GCODE ~ 'AB'";
        QTest::newRow("no value") << "COUNTER >";
        QTest::newRow("word for a number") << "COUNTER > 'many'";
        QTest::newRow("not a date") << "MODIFIED >= '13/45/2024'";
        QTest::newRow("unclosed quote") << "GCODE = 'AB";
        // Only one condition is accepted, and any text after the value is refused.
        QTest::newRow("text after the value") << "GCODE = 'AB' or 1=1";
    }
    void refusesMalformedFilters()
    {
        QFETCH(QString, filter);
        MemoryTable table = catalogue();
        table.setFilter("COUNTER > 5");
        // A refused filter leaves the previous filter and its two rows in place.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, table.setFilter(filter));
        QCOMPARE(table.filter(), QStringLiteral("COUNTER > 5"));
        QCOMPARE(table.rowCount(), 2);
    }

    void filterHidesRowsUntilRemoved()
    {
        MemoryTable table = catalogue();
        table.setFilter("GCODE like 'x%'");
        // Setting a filter moves the cursor to the first visible row, here XAB.
        QVERIFY(!table.eof());
        QCOMPARE(table.text("GCODE"), QStringLiteral("XAB"));
        // Rows cannot be appended while a filter is set.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, table.appendRow());
        // The copy keeps its own filter after the original's filter is removed.
        MemoryTable copy = table;
        table.removeFilter();
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(copy.rowCount(), 1);
        QCOMPARE(copy.filter(), QStringLiteral("GCODE like 'x%'"));
    }

    void appendsRowsByColumnName()
    {
        MemoryTable source = catalogue();
        // LONG1 is longer than the target's GCode size of 3, so that row is skipped. The filter
        // hides ALBUMIN, which leaves 3 rows appended and 1 skipped.
        source.appendRow({"LONG1", "SKIPPED: CODE TOO LONG THERE", 1, {}});
        source.setFilter("DESCRIPTION <> 'ALBUMIN'");
        // Columns are matched by name in any case and in any order. ONLY_HERE stays null, and
        // DESCRIPTION, which the target lacks, is ignored.
        MemoryTable target({{"counter", ColumnType::Integer},
                            {"GCode", ColumnType::Text, 3},
                            {"ONLY_HERE", ColumnType::Text},
                            {"MODIFIED", ColumnType::Date}});
        // Appended rows go after the row already there.
        target.appendRow({1, "OLD"});

        const MemoryTable::AppendResult result = target.appendRowsByName(source);
        QCOMPARE(result.appended, 3);
        QCOMPARE(result.skipped, 1);
        QCOMPARE(codes(target), (QStringList{"OLD", "ab7", "CBC", "XAB"}));
        target.first();
        target.next();
        QCOMPARE(target.integer("COUNTER"), 9);
        QVERIFY(target.isNull("ONLY_HERE"));
        QCOMPARE(target.value("MODIFIED").toDate(), QDate(2024, 5, 1));
    }

    void skipsRowsOfTheWrongType()
    {
        MemoryTable source({{"CODE", ColumnType::Text}, {"N", ColumnType::Text}});
        source.appendRow({"A", "1"});
        // "one" cannot become an integer, so the whole row is skipped rather than half appended.
        source.appendRow({"B", "one"});
        MemoryTable target({{"CODE", ColumnType::Text}, {"N", ColumnType::Integer}});
        const auto result = target.appendRowsByName(source);
        QCOMPARE(result.appended, 1);
        QCOMPARE(result.skipped, 1);
        target.first();
        QCOMPARE(target.text("CODE"), QStringLiteral("A"));
    }

    void savesAndLoadsEveryColumnType()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("RCV.DAT");
        MemoryTable table({{"I", ColumnType::Integer},
                           {"F", ColumnType::Float},
                           {"D", ColumnType::Date},
                           {"TS", ColumnType::Timestamp},
                           {"T", ColumnType::Text, 30},
                           {"L", ColumnType::Text},
                           {"B", ColumnType::Blob}});
        // The first row holds large, tiny and long values in every type. The second holds empty
        // but not null values, and appendRow() adds an all-null row, so the file must keep null
        // apart from empty.
        table.appendRow({9007199254740993LL, -1.0e-300, QDate(1900, 1, 1), "12/31/1999 11:59:59 PM",
                         QString::fromUtf8("tab\there €"), QString("x").repeated(5000),
                         QByteArray(256, '\xff')});
        table.appendRow({0, 0.0, {}, {}, "", "", QByteArray("")});
        table.appendRow();
        table.saveToFile(path);

        MemoryTable back;
        back.loadFromFile(path);
        QCOMPARE(back.columns(), table.columns());
        QCOMPARE(back.rowCount(), 3);
        // A loaded table starts with its cursor on the first row.
        QCOMPARE(back.position(), 0);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < table.columnCount(); ++c) {
                // Validity is compared on its own so that a null read back as empty fails here.
                QCOMPARE(back.valueAt(r, c).isValid(), table.valueAt(r, c).isValid());
                QCOMPARE(back.valueAt(r, c), table.valueAt(r, c));
            }
        }
    }

    void badFileLeavesTableAndFileAsTheyWere()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath("procs.xml");
        catalogue().saveToFile(good);
        const QByteArray saved = TestData::readFile(good);
        const QString broken = dir.filePath("broken.xml");
        // The broken copy lacks the last 20 bytes of the saved file.
        TestData::writeFile(broken, saved.left(saved.size() - 20));

        MemoryTable table;
        table.loadFromFile(good);
        try {
            table.loadFromFile(broken);
            QFAIL("a truncated file was loaded");
        } catch (const FieldpostError& error) {
            QVERIFY2(error.message().contains(broken), qPrintable(error.message()));
        }
        // After the failed load, the table still holds the four rows from the good file.
        QCOMPARE(table.rowCount(), 4);
        QVERIFY_THROWS_EXCEPTION(FieldpostError, table.loadFromFile(dir.filePath("missing.xml")));
        QVERIFY_THROWS_EXCEPTION(FieldpostError, table.saveToFile(dir.filePath("no/such/folder/x.xml")));

        MemoryTable unwritable({{"NOTE", ColumnType::Text}});
        // This text cannot be saved, and the failed save must leave the existing file's bytes
        // unchanged.
        unwritable.appendRow({QStringLiteral("nul\x01")});
        QVERIFY_THROWS_EXCEPTION(FieldpostError, unwritable.saveToFile(good));
        QCOMPARE(TestData::readFile(good), saved);
    }
};

QTEST_GUILESS_MAIN(TestMemoryTable)
#include "TestMemoryTable.moc"
