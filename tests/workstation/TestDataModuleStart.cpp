/*
 * Tests what starting a TDM through TempWorkstation sets up: the one-time schema upgrade, account
 * and workstation settings read back on a second start, the log switch taken from the first
 * argument, the insurer list file rewritten on every start, and SERVER.TXT choosing which database
 * to open. Each test owns its own TempWorkstation. Calling start again makes a new data module
 * over the same folder, and stop is called before changing files the running module uses. A failed
 * start throws a FieldpostError whose message names the step number and the file or entry
 * involved; startError captures that message.
 */
#include "base/Errors.h"
#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "tests/support/TempWorkstation.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {
// Asks the database catalogue whether the table has the column. This tells the upgraded default
// file apart from a database that was opened without changes.
bool hasColumn(Database& db, const QString& table, const QString& column)
{
    return db.scalar(
                 "select count(*) from rdb$relation_fields where rdb$relation_name=? and rdb$field_name=?",
                 {table, column})
               .toInt() > 0;
}

// The message of the FieldpostError that starting the workstation throws, or empty.
QString startError(TempWorkstation& ws)
{
    // Any other exception type passes through and fails the test; a start that succeeds yields an
    // empty string.
    try {
        ws.start();
    } catch (const FieldpostError& e) {
        return e.message();
    }
    return QString();
}
} // namespace

class TestDataModuleStart : public QObject
{
    Q_OBJECT
private slots:
    void upgradesOnceAndKeepsAccountValues()
    {
        TempWorkstation ws;
        TDM& first = ws.start();
        // The database in a fresh folder is upgraded on the first start; the second start below
        // finds nothing to do.
        QVERIFY(first.SchemaUpgraded);
        QCOMPARE(first.OrderId, QString("0000"));
        first.settings().PutSetting("USER.ACCOUNT", "1000");
        first.settings().PutSetting("USER.NAME", "DEMO CLINIC");
        first.settings().PutSetting("USER.REMOTE_USER", " demo ");
        first.settings().PutSetting("WORKSTATION.NUMBER", "x7");
        // A workstation number that is not numeric reads as 0 instead of failing.
        QCOMPARE(first.WorkstationNumber(), 0);
        first.settings().PutSetting("WORKSTATION.NUMBER", "7");
        TDM& second = ws.start();
        QVERIFY(!second.SchemaUpgraded);
        QCOMPARE(second.account().number, QString("1000"));
        QCOMPARE(second.account().name, QString("DEMO CLINIC"));
        // The remote user setting is trimmed and upper-cased when it is read: " demo " becomes
        // DEMO.
        QCOMPARE(second.account().loginUser, QString("DEMO"));
        QCOMPARE(second.WorkstationNumber(), 7);
        QVERIFY(second.ServerListAddress.endsWith("servers_dns_emp.ini"));
        QVERIFY(QDir(ws.filePath("import/orders")).exists());
    }

    void logSwitchFromFirstArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("enabled");
        // Logging is on for any non-empty first argument; no arguments, or an empty first one,
        // leaves it off.
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("one letter") << QStringList{"x"} << true;
        QTest::newRow("empty first") << QStringList{""} << false;
    }
    void logSwitchFromFirstArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, enabled);
        TempWorkstation ws;
        QCOMPARE(ws.start(arguments).LogEnabled, enabled);
    }

    void insurerListRewrittenEveryStart()
    {
        TempWorkstation ws;
        // The stale content must be replaced, not kept.
        TestData::writeFile(ws.filePath("InsList.INI"), "stale");
        TDM& dm = ws.start();
        const QByteArray written = TestData::readFile(ws.filePath("InsList.INI"));
        QVERIFY(written.startsWith("AHM=973MA\r\nFMED=GHP6605376\r\n"));
        QVERIFY(written.contains("MCS=660396197P\r\nMCSCC=660396197P\r\n"));
        QVERIFY(written.contains("NONE=\r\n"));
        // 16 CR LF lines are written. NONE maps to an empty payer id, which is the same result as
        // an unknown code.
        QCOMPARE(written.count("\r\n"), 16);
        QCOMPARE(dm.insurerList().payerIdFor("NONE"), QString());
        QCOMPARE(dm.insurerList().payerIdFor("UNKNOWN"), QString());
        QCOMPARE(dm.insurerList().payerIdFor("PMCR"), QString("660592131GHP"));
        // codes() starts with MMM while the file starts with AHM, so its order is not the file's
        // line order.
        QCOMPARE(dm.insurerList().codes().first(), QString("MMM"));
    }

    void serverTxtNamesAnotherFile()
    {
        TempWorkstation ws;
        const QString other = ws.filePath("OTHER.FDB");
        // Another database file is created with the program folder's login, and SERVER.TXT points
        // at it; the # comment line does not stop the SERVER entry from being read.
        DatabaseFile::create(other, DatabaseConfig::login(ProgramFolder(ws.path())));
        TestData::writeFile(ws.filePath("SERVER.TXT"), "# shared list\r\nSERVER=" + other.toUtf8() + "\r\n");
        TDM& dm = ws.start();
        QCOMPARE(dm.database().locator(), other);
        QVERIFY(dm.SchemaUpgraded);
        // the other database is opened unchanged; the default file beside the program is upgraded
        QVERIFY(!hasColumn(dm.database(), "PATFILE", "INSID"));
        // The module is stopped before SERVER.TXT is removed. The next start opens the default
        // file beside the program, which the first start had upgraded.
        ws.stop();
        QFile::remove(ws.filePath("SERVER.TXT"));
        QVERIFY(hasColumn(ws.start().database(), "PATFILE", "RLABID"));
    }

    void badServerTxtStopsAtTheConnection_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: SERVER.TXT is a folder, so unreadable
        QTest::addColumn<QString>("message");
        QTest::newRow("no SERVER entry") << QByteArray("DATABASE=x\r\n") << "names no database";
        QTest::newRow("unreadable") << QByteArray() << "Cannot read";
        QTest::newRow("missing file named")
            << QByteArray("SERVER=/nonexistent/X.FDB\r\n") << "/nonexistent/X.FDB";
    }
    void badServerTxtStopsAtTheConnection()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TempWorkstation ws;
        // An empty content row turns SERVER.TXT into a folder so that reading it fails.
        if (content.isEmpty())
            QVERIFY(QDir().mkdir(ws.filePath("SERVER.TXT")));
        else
            TestData::writeFile(ws.filePath("SERVER.TXT"), content);
        const QString error = startError(ws);
        // Every case fails at step 6, the connection. The message names the cause, for example the
        // missing path itself.
        QVERIFY2(error.contains("step 6") && error.contains(message), qPrintable(error));
        // nothing after the failing step ran
        QVERIFY(!QFile::exists(ws.filePath("InsList.INI")));
    }

    void corruptDatabaseIsNamedAndLeftAlone()
    {
        TempWorkstation ws;
        const QString file = ws.filePath("WEBDAV_NEW.FDB");
        // The default file is removed and replaced by 22 × 500 = 11000 bytes of text that is not a
        // database.
        QFile::remove(file);
        const QByteArray junk = QByteArray("this is not a database").repeated(500);
        TestData::writeFile(file, junk);
        const QString error = startError(ws);
        QVERIFY2(error.contains("step 3") && error.contains(file), qPrintable(error));
        // The file is unchanged byte for byte: the failed open neither repairs nor overwrites it.
        QCOMPARE(TestData::readFile(file), junk);
    }

    void unwritableInsurerListNamesTheFile()
    {
        TempWorkstation ws;
        // A folder in place of InsList.INI makes writing the file fail at step 14.
        QVERIFY(QDir().mkdir(ws.filePath("InsList.INI")));
        const QString error = startError(ws);
        QVERIFY2(error.contains("step 14") && error.contains("InsList.INI"), qPrintable(error));
    }

    void serverLocatorReachesFirebirdServer()
    {
        // Runs only when the test script provides a server address. Under that script a missing
        // address is a failure rather than a skip.
        const QString server = qEnvironmentVariable("FIELDPOST_TEST_FBSERVER");
        if (server.isEmpty()) {
            if (qEnvironmentVariableIsSet("FIELDPOST_TEST_RUN"))
                QFAIL("test.sh did not start the Firebird server");
            QSKIP("no test Firebird server; run through ./test.sh");
        }
        TempWorkstation ws;
        const QString shared =
            QDir(qEnvironmentVariable("FIELDPOST_TEST_FBSERVER_DIR")).filePath("SHARED.FDB");
        QFile::remove(shared);
        DatabaseFile::create(shared, DatabaseConfig::login(ProgramFolder(ws.path())));
        // A host:path locator makes the connection go through the server, which the
        // mon$attachments query confirms as TCPv4.
        TestData::writeFile(ws.filePath("SERVER.TXT"), ("SERVER=" + server + ":" + shared + "\r\n").toUtf8());
        TDM& dm = ws.start();
        QCOMPARE(dm.database().locator(), server + ":" + shared);
        QVERIFY(dm.SchemaUpgraded);
        QVERIFY(!hasColumn(dm.database(), "PATFILE", "INSID"));
        dm.settings().PutSetting("USER.NAME", "SHARED CLINIC");
        QCOMPARE(dm.database()
                     .scalar("select mon$remote_protocol from mon$attachments "
                             "where mon$attachment_id = current_connection")
                     .toString()
                     .trimmed(),
                 QString("TCPv4"));
        // A fresh start reads back the name written through the server, so the value was stored in
        // the shared database.
        QCOMPARE(ws.start().account().name, QString("SHARED CLINIC"));

        // a wrong password is refused by the server
        ws.stop();
        // DATABASE.INI supplies a wrong password for the login, and the start fails at step 6.
        TestData::writeFile(ws.filePath("DATABASE.INI"), "[DATABASE]\r\nUSER=SYSDBA\r\nPASSWORD=wrong\r\n");
        const QString error = startError(ws);
        QVERIFY2(error.contains("step 6"), qPrintable(error));
        QFile::remove(shared);
    }
};

QTEST_GUILESS_MAIN(TestDataModuleStart)
#include "TestDataModuleStart.moc"
