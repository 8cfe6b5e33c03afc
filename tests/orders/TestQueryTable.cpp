/*
 * Tests QueryTable::read, which copies an executed QSqlQuery into a MemoryTable with typed
 * columns. A data-driven test maps each SQL type to its ColumnType and checks that a NULL row
 * stays an invalid QVariant. Another test checks that an engine error while rows are fetched
 * throws FieldpostError, through QueryTable, Dataset::Open and Database::scalar alike, rather than
 * giving an empty result. A last test checks that a TIME column is refused with its name in the
 * message.
 */
#include "base/Errors.h"
#include "orders/QueryTable.h"
#include "store/Dataset.h"
#include "tests/orders/OrderFixtures.h"
#include "tests/support/TempDatabase.h"

#include <QSqlQuery>
#include <QTest>

class TestQueryTable : public QObject
{
    Q_OBJECT
    TempDatabase fixture;
    Database* db = &fixture.database();

private slots:
    // Each local type lands in its table type, and a null in any of them stays null.
    void typesAndNulls_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<ColumnDef>("column");
        QTest::addColumn<QVariant>("value");
        // INTEGER and BIGINT both read as 64-bit integers, so -7 comes back as a qlonglong.
        QTest::newRow("integer") << "CAST(-7 AS INTEGER)" << ColumnDef{"V", ColumnType::Integer}
                                 << QVariant(-7LL);
        QTest::newRow("bigint") << "CAST(9000000000 AS BIGINT)" << ColumnDef{"V", ColumnType::Integer}
                                << QVariant(9000000000LL);
        QTest::newRow("double") << "CAST(2.5 AS DOUBLE PRECISION)" << ColumnDef{"V", ColumnType::Float}
                                << QVariant(2.5);
        QTest::newRow("date") << "CAST('2024-02-29' AS DATE)" << ColumnDef{"V", ColumnType::Date}
                              << QVariant(QDate(2024, 2, 29));
        QTest::newRow("timestamp") << "CAST('2023-03-04 22:39:59' AS TIMESTAMP)"
                                   << ColumnDef{"V", ColumnType::Timestamp}
                                   << QVariant(QDateTime(QDate(2023, 3, 4), QTime(22, 39, 59)));
        // The declared length, 15, is kept on the column.
        QTest::newRow("varchar keeps its length in characters")
            << "CAST('AB' AS VARCHAR(15))" << ColumnDef{"V", ColumnType::Text, 15} << QVariant("AB");
        // A text BLOB has no length and is marked kUnboundedText.
        QTest::newRow("text blob is a long text")
            << "CAST(_UTF8 'caf\xC3\xA9' AS BLOB SUB_TYPE TEXT)"
            << ColumnDef{"V", ColumnType::Text, ColumnDef::kUnboundedText}
            << QVariant(QString::fromUtf8("caf\xC3\xA9"));
        // A binary BLOB keeps raw bytes, so the two-byte UTF-8 character comes back as a single
        // Windows-1252 byte.
        QTest::newRow("binary blob holds Windows-1252 bytes")
            << "CAST(CAST(_UTF8 'caf\xC3\xA9' AS BLOB SUB_TYPE TEXT) AS BLOB SUB_TYPE 0)"
            << ColumnDef{"V", ColumnType::Blob} << QVariant(QByteArray("caf\xE9"));
    }
    void typesAndNulls()
    {
        QFETCH(QString, expression);
        QFETCH(ColumnDef, column);
        QFETCH(QVariant, value);
        // UNION ALL adds a NULL second row in the same column: row 0 holds the value and row 1 the
        // null.
        QSqlQuery typed = db->exec(
            QStringLiteral(
                "SELECT V FROM (SELECT %1 AS V FROM RDB$DATABASE UNION ALL SELECT NULL FROM RDB$DATABASE)")
                .arg(expression));
        const MemoryTable table = QueryTable::read(typed);
        QCOMPARE(table.columns(), QList<ColumnDef>{column});
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.valueAt(0, 0), value);
        QVERIFY(!table.valueAt(1, 0).isValid());
    }

    // An engine error met while rows are fetched: an account number that overflows the export's
    // cast fails on the first patient, which must never read as an empty list.
    void errorWhileRowsAreReadIsAnError()
    {
        OrderFixtures::clearList(*db);
        // One exportable patient gives PAT_EXPORT a row to fetch, so the overflow hits during the
        // fetch.
        OrderFixtures::addPatient(*db, 1, {{"PLAST", "DOE"}, {"PNAME", "J"}, {"RLABID", "R1"}}, {"CBC"});
        const QString overflow = "SELECT * FROM PAT_EXPORT('9999999999')";
        try {
            QSqlQuery query = db->exec(overflow);
            QueryTable::read(query);
            QFAIL("the failed read gave a table");
        } catch (const FieldpostError& error) {
            QVERIFY2(error.message().contains("while reading rows"), qPrintable(error.message()));
        }
        // The same failure must also throw through Dataset::Open and Database::scalar.
        Dataset dataset(*db, overflow);
        QVERIFY_THROWS_EXCEPTION(FieldpostError, dataset.Open());
        QVERIFY_THROWS_EXCEPTION(FieldpostError, db->scalar(overflow));
    }

    void timeColumnIsRefusedByName()
    {
        QSqlQuery query = db->exec("SELECT CAST('10:30:00' AS TIME) AS COLLECTED FROM RDB$DATABASE");
        try {
            QueryTable::read(query);
            QFAIL("a TIME column was accepted");
        } catch (const FieldpostError& error) {
            // The message must name the column, COLLECTED, so the refused query can be traced.
            QVERIFY2(error.message().contains("COLLECTED"), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestQueryTable)
#include "TestQueryTable.moc"
