/*
 * Tests the schema upgrade of the Firebird patient database: splitting SQL scripts into
 * statements, running a step as one transaction, upgrading a fresh file once, and completing a
 * file left half-upgraded. Each test creates its own database file in a temporary directory with
 * DatabaseFile::create, opens it through Database with the shared login, and reads the schema back
 * through SchemaCatalogue. Two files are compared through upgradedObjects, which reduces every
 * object the upgrade defines to comparable text.
 */
#include "base/Errors.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/SchemaCatalogue.h"
#include "store/SchemaUpgrade.h"
#include "store/ScriptRunner.h"
#include "store/SqlScripts.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The login used for every database these tests create and open.
const DatabaseLogin kLogin{"SYSDBA", "plinthova"};

using SchemaCatalogue::columnsOf;

// Everything the upgrade steps define, in a form two databases can be compared by.
QStringList upgradedObjects(Database& db)
{
    // Tables and views become "NAME: col,col,..."; procedures add their outputs and their body
    // with whitespace simplified, so layout differences alone never make two databases differ.
    QStringList objects;
    for (const char* relation : {"PATFILE", "PROCEDURES", "MESSAGES", "V_DAILY", "V_PROCEDURES"})
        objects.append(QString::fromLatin1(relation) + ": " + columnsOf(db, relation).join(','));
    for (const char* procedure : {"GET_BARCODES", "PAT_EXPORT"}) {
        objects.append(QString::fromLatin1(procedure) + ": " +
                       SchemaCatalogue::outputsOf(db, procedure).join(',') + " " +
                       SchemaCatalogue::bodyOf(db, procedure).simplified());
    }
    return objects;
}

QStringList upgradedObjects(const QString& file)
{
    // The connection lives only for this call.
    Database db(file, kLogin);
    db.open();
    return upgradedObjects(db);
}
} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void statementsOfAScript()
    {
        // Comments are dropped and semicolons inside quoted strings stay. SET TERM switches the
        // terminator to ^ around the procedure and back again, and the SET TERM lines themselves
        // are not returned. The final COMMIT is kept as a statement.
        const QStringList statements = ScriptRunner::statements(
            "/* a; comment */ CREATE TABLE T (A VARCHAR(5)); -- tail; comment\n"
            "INSERT INTO T VALUES ('x;''y');\n"
            "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nCOMMIT;");
        QCOMPARE(statements, QStringList({"CREATE TABLE T (A VARCHAR(5))", "INSERT INTO T VALUES ('x;''y')",
                                          "CREATE PROCEDURE P AS BEGIN EXIT; END", "COMMIT"}));
    }

    void freshDatabaseIsUpgradedOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("WEBDAV_NEW.FDB");
        DatabaseFile::create(file, kLogin);
        {
            Database db(file, kLogin);
            db.open();
            // Before any upgrade, the created file's PATFILE has neither INSID nor RLABID.
            QVERIFY(!columnsOf(db, "PATFILE").contains("INSID"));
            QVERIFY(!columnsOf(db, "PATFILE").contains("RLABID"));
        }

        SchemaUpgrade first(file, kLogin);
        first.run();
        QVERIFY(first.upgraded());
        // A second run on the same file finds nothing to do, so upgraded() is false.
        SchemaUpgrade second(file, kLogin);
        second.run();
        QVERIFY(!second.upgraded());

        Database db(file, kLogin);
        db.open();
        QCOMPARE(
            columnsOf(db, "V_DAILY"),
            QStringList({"LABID",        "PNAME",       "PLAST",   "SEX",       "AGE",      "AGEU",
                         "MEDINSURANCE", "ACCOUNT",     "WDATE",   "PHYSICIAN", "EXLABID",  "LOCATION",
                         "ROOM",         "SS",          "NOTES",   "PARAMS",    "PAT_IDX",  "RLABID",
                         "GENERICCODE",  "DESCRIPTION", "DEPTID2", "STEMP",     "PVT_CODE", "DEPTNAME"}));
        QCOMPARE(columnsOf(db, "V_PROCEDURES"),
                 QStringList({"GENERICCODE", "DESCRIPTION", "NOTES", "DEPTID2", "COUNTER", "CPT4", "DEPTNAME",
                              "PVT_CODE", "PARAM1"}));
        QVERIFY(columnsOf(db, "MESSAGES").contains("XTRA"));
        // GET_BARCODES still depends on the rebuilt view
        QVERIFY(db.scalar("select count(*) from rdb$dependencies where rdb$dependent_name='GET_BARCODES' "
                          "and rdb$depended_on_name='V_DAILY'")
                    .toInt() > 0);
    }

    // A step that fails half-way leaves nothing of itself, so its marker cannot hide the rest.
    void scriptInOneTransactionIsAllOrNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("WEBDAV_NEW.FDB");
        DatabaseFile::create(file, kLogin);
        Database db(file, kLogin);
        db.open();
        ScriptRunner runner(db);
        // The ALTER succeeds and the view fails on the missing column NOPE; the whole step is
        // rolled back, so MARK is absent.
        QVERIFY_THROWS_EXCEPTION(FieldpostError,
                                 runner.runAsOneTransaction("ALTER TABLE PATFILE ADD MARK INTEGER;\n"
                                                            "CREATE VIEW V_BAD AS SELECT NOPE FROM PATFILE;",
                                                            "step"));
        QVERIFY(!columnsOf(db, "PATFILE").contains("MARK"));
        // A script that carries its own COMMIT is refused as a whole and leaves no column behind.
        QVERIFY_THROWS_EXCEPTION(
            FieldpostError,
            runner.runAsOneTransaction("ALTER TABLE PATFILE ADD MARK INTEGER;\nCOMMIT;", "step"));
        QVERIFY(!columnsOf(db, "PATFILE").contains("MARK"));
        // Statements in one transaction see each other, so the view can select the MARK column
        // added just before it.
        runner.runAsOneTransaction(
            "ALTER TABLE PATFILE ADD MARK INTEGER;\nCREATE VIEW V_MARK AS SELECT MARK FROM PATFILE;", "step");
        QCOMPARE(columnsOf(db, "V_MARK"), QStringList{"MARK"});
    }

    // An earlier build committed each statement of a step on its own; killed half-way, it left
    // a step's first columns without the rest. The next start completes such a database.
    void interruptedEarlierUpgradeIsCompleted_data()
    {
        // Each row gives how many leading statements of steps 1 and 2 were applied before the cut;
        // 0 for step 2 means that step never started.
        QTest::addColumn<int>("step1Done");
        QTest::addColumn<int>("step2Done");
        QTest::newRow("step 1 without MESSAGES.XTRA") << 1 << 0;
        QTest::newRow("step 2 with its columns only") << 2 << 2;
        QTest::newRow("step 2 without V_PROCEDURES") << 2 << 4;
        QTest::newRow("step 2 without GET_BARCODES") << 2 << 6;
        QTest::newRow("step 2 without PAT_EXPORT") << 2 << 7;
    }
    void interruptedEarlierUpgradeIsCompleted()
    {
        QFETCH(int, step1Done);
        QFETCH(int, step2Done);
        QTemporaryDir dir;
        const QString reference = dir.filePath("REFERENCE.FDB");
        DatabaseFile::create(reference, kLogin);
        // A fully upgraded file to compare against.
        SchemaUpgrade(reference, kLogin).run();

        const QString file = dir.filePath("WEBDAV_NEW.FDB");
        DatabaseFile::create(file, kLogin);
        {
            Database db(file, kLogin);
            db.open();
            // statements joined with a terminator no procedure body holds
            const auto firstStatements = [](int step, int count) {
                // Takes the first count statements of an upgrade step and rejoins them with ^
                // under SET TERM ^, so a procedure body holding ; stays one statement.
                return "SET TERM ^ ;\n" +
                       ScriptRunner::statements(SqlScripts::upgrade(step)).mid(0, count).join("^\n") + "^\n";
            };
            ScriptRunner runner(db);
            runner.run(firstStatements(1, step1Done), "step 1 cut short");
            if (step2Done > 0)
                runner.run(firstStatements(2, step2Done), "step 2 cut short");
        }
        // The cut-short file has to differ from the reference, or the repair below would prove
        // nothing.
        QVERIFY(upgradedObjects(file) != upgradedObjects(reference));

        // The repair reports work done and leaves every upgraded object identical to the
        // reference; a further run finds nothing left to do.
        SchemaUpgrade repair(file, kLogin);
        repair.run();
        QVERIFY(repair.upgraded());
        QCOMPARE(upgradedObjects(file), upgradedObjects(reference));
        SchemaUpgrade next(file, kLogin);
        next.run();
        QVERIFY(!next.upgraded());
    }

    void upgradeOfAMissingFileNamesIt()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("WEBDAV_NEW.FDB");
        try {
            // The file was never created, and the error message has to contain its path.
            SchemaUpgrade(file, kLogin).run();
            QFAIL("no error");
        } catch (const FieldpostError& e) {
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
        }
    }

    void createRefusesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("WEBDAV_NEW.FDB");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        // create refuses a path that already exists and leaves its bytes untouched.
        QVERIFY_THROWS_EXCEPTION(FieldpostError, DatabaseFile::create(file, kLogin));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }
};

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "TestSchemaUpgrade.moc"
