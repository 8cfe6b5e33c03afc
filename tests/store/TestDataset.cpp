/*
 * Drives a Dataset over a temporary table T through scripted step sequences and checks its state,
 * cursor, current row, grid, emitted signals and the rows that actually reached the database.
 * TableWriter is the dataset's writer: it runs plain SQL against T and hands back each row as
 * re-read from the table. Before every data row, init refills T with three rows and builds a fresh
 * Dataset, so rows share only the table schema and the writer. sequences runs every step but the
 * last as setup, clears the signal log, runs the last step while catching FieldpostError, and then
 * compares all eight expected columns.
 */
#include "base/Errors.h"
#include "store/Dataset.h"
#include "tests/support/TempDatabase.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Writes rows of the test table T by their ID and reads each back as stored.
class TableWriter : public RowWriter
{
public:
    // Keeps a reference to the database. The fixture is declared before the writer in TestDataset,
    // so it is destroyed after it.
    explicit TableWriter(Database& db) : m_db(db) {}

    // Row values come in the dataset's SELECT order (ID, NAME, N), so row[0] is the ID. The row is
    // re-read so the dataset receives what the table really holds.
    QVariantList insert(const QSqlRecord&, const QVariantList& row) override
    {
        m_db.exec("INSERT INTO T (ID, NAME, N) VALUES (?, ?, ?)", row);
        return stored(row[0]);
    }
    QVariantList update(const QSqlRecord&, const QVariantList& before, const QVariantList& row) override
    {
        // The old ID is appended for the WHERE clause, so an edit that changes the ID still finds
        // the stored row. For example, before {2,"b",20} and row {2,"x",20} bind 2, "x", 20, 2.
        m_db.exec("UPDATE T SET ID = ?, NAME = ?, N = ? WHERE ID = ?", row + QVariantList{before[0]});
        // Reads the row back by its new ID, not the old one.
        return stored(row[0]);
    }
    void remove(const QSqlRecord&, const QVariantList& row) override
    {
        m_db.exec("DELETE FROM T WHERE ID = ?", {row[0]});
    }

private:
    // Looks the row up by ID and throws FieldpostError when no row matches, so a write that stored
    // nothing fails loudly instead of returning an empty row.
    QVariantList stored(const QVariant& id)
    {
        QSqlQuery query = m_db.exec("SELECT ID, NAME, N FROM T WHERE ID = ?", {id});
        if (!query.next())
            throw FieldpostError(QStringLiteral("row %1 was not stored").arg(id.toString()));
        // Three values in the same column order as the dataset query.
        return {query.value(0), query.value(1), query.value(2)};
    }

    Database& m_db;
};

// Indexes the names by the enum's integer value, so it relies on Inactive, Browse, Edit and Insert
// being 0 to 3 in that order.
QString stateName(Dataset::State state)
{
    static const char* const names[] = {"Inactive", "Browse", "Edit", "Insert"};
    return QString::fromLatin1(names[int(state)]);
}

// Turns digit text into an int so numeric columns get numbers: "40" becomes int 40, while "x",
// "abcdefghijk" and an empty string stay text.
QVariant valueOf(const QString& text)
{
    bool number = false;
    const int n = text.toInt(&number);
    return number ? QVariant(n) : QVariant(text);
}
} // namespace

// Each data row of sequences starts from the same three stored rows a-10, b-20 and c-30, with the
// cursor on row 0. writer lives for the whole run, dataset is replaced in each init, and signalLog
// gathers the dataset's signals as short text entries.
class TestDataset : public QObject
{
    Q_OBJECT
    TempDatabase fixture;
    std::unique_ptr<TableWriter> writer;
    std::unique_ptr<Dataset> dataset;
    QStringList signalLog;

    // One step of a sequence: "next", "set NAME=x", "locate NAME=b", "sql STATEMENT", ...
    void run(const QString& step)
    {
        // "set NAME=x" splits into verb "set", argument "NAME=x", column "NAME" and value "x". For
        // "sql UPDATE T SET NAME = 'z' WHERE ID = 3", argument is the whole statement and column
        // and value are not used.
        const QString verb = step.section(u' ', 0, 0);
        const QString argument = step.section(u' ', 1);
        const QString column = argument.section(u'=', 0, 0);
        const QString value = argument.section(u'=', 1);
        using Action = std::function<void()>;
        // The table is rebuilt on each call. Its lambdas capture the locals by reference, which is
        // fine because the chosen action runs before run returns.
        const QHash<QString, Action> actions = {
            {"first", [&] { dataset->First(); }},
            {"next", [&] { dataset->Next(); }},
            {"prior", [&] { dataset->Prior(); }},
            {"last", [&] { dataset->Last(); }},
            {"edit", [&] { dataset->Edit(); }},
            {"append", [&] { dataset->Append(); }},
            {"post", [&] { dataset->Post(); }},
            {"cancel", [&] { dataset->Cancel(); }},
            {"delete", [&] { dataset->Delete(); }},
            {"refresh", [&] { dataset->Refresh(); }},
            {"set", [&] { dataset->setField(column, valueOf(value)); }},
            {"locate", [&] { dataset->Locate(column, value); }},
            {"readonly", [&] { dataset->setWriter(nullptr); }},
            {"sql", [&] { fixture.database().exec(argument); }},
        };
        // An unknown verb fails the data row and returns from run without calling anything.
        QVERIFY2(actions.contains(verb), qPrintable(step));
        actions[verb]();
    }

    QString currentText() const
    {
        // Shows the current row as NAME|N|LABEL. On an empty list all three are empty, which gives
        // "||".
        return QStringList{dataset->text("NAME"), dataset->text("N"), dataset->text("LABEL")}.join(u'|');
    }
    // What a grid bound to the dataset shows, row by row.
    QString gridText() const
    {
        QStringList rows;
        // Reads through valueAt, so the grid shows an unposted edit ("a-10,x-20,c-30" while still
        // editing), unlike storedText.
        for (int row = 0; row < dataset->recordCount(); ++row)
            rows.append(dataset->valueAt(row, "LABEL").toString());
        return rows.join(u',');
    }
    QString storedText()
    {
        QStringList rows;
        // Queries the table directly, bypassing the dataset. It builds NAME-N in ID order, the
        // same shape as LABEL, so grid and stored can be checked against the same strings.
        QSqlQuery query = fixture.database().exec("SELECT NAME || '-' || N FROM T ORDER BY ID");
        while (query.next())
            rows.append(query.value(0).toString());
        return rows.join(u',');
    }

private slots:
    void initTestCase()
    {
        // NAME allows 10 characters, and the "text too long" row expects a message containing "at
        // most 10".
        fixture.database().exec(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10), N INTEGER)");
        // A single writer serves every dataset that init builds.
        writer = std::make_unique<TableWriter>(fixture.database());
    }

    void init()
    {
        // Clears leftovers from the previous data row, including appended rows, posted edits and
        // rows deleted through sql steps.
        fixture.database().exec("DELETE FROM T");
        for (const QVariantList& row : QList<QVariantList>{{1, "a", 10}, {2, "b", 20}, {3, "c", 30}})
            fixture.database().exec("INSERT INTO T (ID, NAME, N) VALUES (?, ?, ?)", row);
        // Replacing the unique_ptr destroys the previous dataset together with its signal
        // connections.
        dataset = std::make_unique<Dataset>(fixture.database(), "SELECT ID, NAME, N FROM T ORDER BY ID");
        dataset->setWriter(writer.get());
        // LABEL is calculated from NAME and N through get: NAME "b" and N 20 give "b-20". A
        // freshly appended empty row gives "-".
        dataset->addCalculatedColumn("LABEL", [](const std::function<QVariant(const QString&)>& get) {
            return QVariant(get("NAME").toString() + u'-' + get("N").toString());
        });
        // Log entries look like "state:Edit", "reset" and "change:NAME". A dataChange with an
        // empty column logs "change:".
        connect(dataset.get(), &Dataset::stateChanged, this,
                [this](Dataset::State state) { signalLog.append("state:" + stateName(state)); });
        connect(dataset.get(), &Dataset::rowsReset, this, [this] { signalLog.append("reset"); });
        connect(dataset.get(), &Dataset::dataChange, this,
                [this](const QString& column) { signalLog.append("change:" + column); });
        // Opening after connecting means Open's own signals land in the log too. sequences clears
        // the log before the step under test.
        dataset->Open();
    }

    // One row per scenario: steps separated by "; ", a substring of the expected error (empty for
    // none), then state, recNo, current row, grid, signal log and stored rows.
    void sequences_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("emitted");
        QTest::addColumn<QString>("stored");

        // The untouched table, as both the grid and storedText render it.
        const QString abc = "a-10,b-20,c-30";
        // browse
        QTest::newRow("next") << "next"
                              << ""
                              << "Browse" << 1 << "b|20|b-20" << abc << "change:" << abc;
        // After last, recNo is 2. Next stays there and emits nothing.
        QTest::newRow("next at the end stays") << "last; next"
                                               << ""
                                               << "Browse" << 2 << "c|30|c-30" << abc << "" << abc;
        QTest::newRow("prior at the start stays") << "prior"
                                                  << ""
                                                  << "Browse" << 0 << "a|10|a-10" << abc << "" << abc;
        QTest::newRow("locate") << "locate NAME=c"
                                << ""
                                << "Browse" << 2 << "c|30|c-30" << abc << "change:" << abc;
        QTest::newRow("locate misses") << "next; locate NAME=q"
                                       << ""
                                       << "Browse" << 1 << "b|20|b-20" << abc << "" << abc;
        // edit
        QTest::newRow("typing starts an edit shown in the grid") << "next; set NAME=x"
                                                                 << ""
                                                                 << "Edit" << 1 << "x|20|x-20"
                                                                 << "a-10,x-20,c-30"
                                                                 << "state:Edit,change:NAME" << abc;
        // Posting logs the return to Browse, then a reset, then a change with no column.
        QTest::newRow("post stores the edit") << "next; set NAME=x; post"
                                              << ""
                                              << "Browse" << 1 << "x|20|x-20"
                                              << "a-10,x-20,c-30"
                                              << "state:Browse,reset,change:"
                                              << "a-10,x-20,c-30";
        QTest::newRow("cancel drops the edit")
            << "next; set NAME=x; cancel"
            << ""
            << "Browse" << 1 << "b|20|b-20" << abc << "state:Browse,reset,change:" << abc;
        // The edit is on row 0, so the grid and the table show x-10 while the cursor moves on to
        // b. Two "change:" entries follow the reset.
        QTest::newRow("moving posts the edit") << "set NAME=x; next"
                                               << ""
                                               << "Browse" << 1 << "b|20|b-20"
                                               << "x-10,b-20,c-30"
                                               << "state:Browse,reset,change:,change:"
                                               << "x-10,b-20,c-30";
        // insert
        QTest::newRow("append starts an empty row")
            << "next; append"
            << ""
            << "Insert" << 3 << "||-" << abc << "state:Insert,change:" << abc;
        // ID is set by hand because TableWriter inserts exactly the ID it is given and re-reads
        // the row by it.
        QTest::newRow("append and post") << "append; set ID=4; set NAME=d; set N=40; post"
                                         << ""
                                         << "Browse" << 3 << "d|40|d-40"
                                         << "a-10,b-20,c-30,d-40"
                                         << "state:Browse,reset,change:"
                                         << "a-10,b-20,c-30,d-40";
        // Cancel after append returns to the row that was current before the append (recNo 1).
        QTest::newRow("append and cancel")
            << "next; append; set ID=4; cancel"
            << ""
            << "Browse" << 1 << "b|20|b-20" << abc << "state:Browse,reset,change:" << abc;
        // delete
        QTest::newRow("delete") << "next; delete"
                                << ""
                                << "Browse" << 1 << "c|30|c-30"
                                << "a-10,c-30"
                                << "reset,change:"
                                << "a-10,c-30";
        // Deleting row 2 of 3 leaves the cursor on the new last row, recNo 1.
        QTest::newRow("delete the last row") << "last; delete"
                                             << ""
                                             << "Browse" << 1 << "b|20|b-20"
                                             << "a-10,b-20"
                                             << "reset,change:"
                                             << "a-10,b-20";
        QTest::newRow("delete while editing deletes the stored row") << "next; set NAME=x; delete"
                                                                     << ""
                                                                     << "Browse" << 1 << "c|30|c-30"
                                                                     << "a-10,c-30"
                                                                     << "state:Browse,reset,change:"
                                                                     << "a-10,c-30";
        // refresh
        QTest::newRow("refresh keeps the cursor") << "last; sql UPDATE T SET NAME = 'z' WHERE ID = 3; refresh"
                                                  << ""
                                                  << "Browse" << 2 << "z|30|z-30"
                                                  << "a-10,b-20,z-30"
                                                  << "reset,change:"
                                                  << "a-10,b-20,z-30";
        // Only row 0 remains after the refresh, so the cursor moves from 2 to 0.
        QTest::newRow("refresh after rows went") << "last; sql DELETE FROM T WHERE ID > 1; refresh"
                                                 << ""
                                                 << "Browse" << 0 << "a|10|a-10"
                                                 << "a-10"
                                                 << "reset,change:"
                                                 << "a-10";
        // The pending edit is posted first and then the refresh follows, which gives two reset and
        // change pairs.
        QTest::newRow("refresh posts the edit") << "next; set NAME=x; refresh"
                                                << ""
                                                << "Browse" << 1 << "x|20|x-20"
                                                << "a-10,x-20,c-30"
                                                << "state:Browse,reset,change:,reset,change:"
                                                << "a-10,x-20,c-30";
        // refusals keep what was typed and store nothing
        QTest::newRow("read-only refuses an edit") << "readonly; edit"
                                                   << "cannot be changed"
                                                   << "Browse" << 0 << "a|10|a-10" << abc << "" << abc;
        QTest::newRow("read-only refuses typing") << "readonly; set NAME=x"
                                                  << "cannot be changed"
                                                  << "Browse" << 0 << "a|10|a-10" << abc << "" << abc;
        QTest::newRow("read-only refuses an append") << "readonly; append"
                                                     << "cannot be changed"
                                                     << "Browse" << 0 << "a|10|a-10" << abc << "" << abc;
        QTest::newRow("read-only refuses a delete") << "readonly; delete"
                                                    << "cannot be changed"
                                                    << "Browse" << 0 << "a|10|a-10" << abc << "" << abc;
        // A refused post leaves the dataset in Edit with the typed text still in the grid, and the
        // table unchanged.
        QTest::newRow("text too long") << "set NAME=abcdefghijk; post"
                                       << "at most 10"
                                       << "Edit" << 0 << "abcdefghijk|10|abcdefghijk-10"
                                       << "abcdefghijk-10,b-20,c-30"
                                       << "" << abc;
        QTest::newRow("character without a Windows-1252 byte")
            << QString("set NAME=\u0101; post") << "cannot hold the character"
            << "Edit" << 0 << QString("\u0101|10|\u0101-10") << QString("\u0101-10,b-20,c-30") << "" << abc;
        QTest::newRow("unknown column") << "set NOPE=1"
                                        << "no column NOPE"
                                        << "Browse" << 0 << "a|10|a-10" << abc << "" << abc;
        // With no rows, recNo is -1 and every text column is empty.
        QTest::newRow("edit of an empty list") << "sql DELETE FROM T; refresh; edit"
                                               << "empty"
                                               << "Browse" << -1 << "||"
                                               << ""
                                               << ""
                                               << "";
    }
    void sequences()
    {
        QFETCH(QString, steps);
        QFETCH(QString, error);
        QFETCH(QString, state);
        QFETCH(int, recNo);
        QFETCH(QString, current);
        QFETCH(QString, grid);
        QFETCH(QString, emitted);
        QFETCH(QString, stored);

        // Steps must be separated by exactly "; ".
        const QStringList list = steps.split(QStringLiteral("; "));
        // Setup steps are not inside the try, so only the last step is expected to throw.
        for (qsizetype i = 0; i + 1 < list.size(); ++i)
            run(list[i]);
        // Clears the log so emitted reflects only the step under test.
        signalLog.clear();
        QString message;
        try {
            run(list.last());
        } catch (const FieldpostError& e) {
            message = e.message();
        }
        // An empty expectation means the step must not throw. Otherwise the message only has to
        // contain the expected text.
        if (error.isEmpty())
            QVERIFY2(message.isEmpty(), qPrintable(message));
        else
            QVERIFY2(message.contains(error), qPrintable(message));
        QCOMPARE(stateName(dataset->state()), state);
        QCOMPARE(dataset->recNo(), recNo);
        QCOMPARE(currentText(), current);
        QCOMPARE(gridText(), grid);
        QCOMPARE(signalLog.join(u','), emitted);
        QCOMPARE(storedText(), stored);
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "TestDataset.moc"
