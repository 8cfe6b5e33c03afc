#include "store/DatabaseConfig.h"
#include "store/SqlScripts.h"
#include "tests/support/TempWorkstation.h"
#include "tests/support/TestData.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {
// Text as the earlier program stored it: Windows-1252 bytes in a database whose default
// character set is NONE. Hex literals keep the bytes whatever the client's character set.
const char* const kEarlierRows =
    "INSERT INTO DEPTS (DEPTID2, DEPTNAME, PVT_CODE) VALUES ('10', x'48454D41544F4C4F47CD41', 'HE');\n"
    "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES ('GLU', x'474C55434F534120C1', "
    "'10');\n"
    "INSERT INTO PATFILE (LABID, PNAME, PLAST, BDATE, PAT_IDX, NOTES) "
    "VALUES (1, x'4A4F53C9', x'5045D141', '1980-03-04', 1, x'6EF37465');\n"
    "INSERT INTO PATFILEDAILY (PAT_IDX, GENERICCODE) VALUES (1, 'GLU');\n"
    "SET GENERATOR GEN_PAT_IDX TO 1;\n"
    "EXECUTE PROCEDURE ADD_CONFIG('USER.NAME', x'434CCD4E494341', '');\n"
    "COMMIT;\n";

// Builds the database with isql, as a site's earlier program left it: the base schema in
// character set NONE, and when upgraded, the upgrade steps with their "collate none" columns.
void createEarlierDatabase(const QString& file, bool upgraded)
{
    QByteArray script = "CREATE DATABASE '" + file.toUtf8() + "' USER 'SYSDBA' PAGE_SIZE 8192;\n" +
                        SqlScripts::baseSchema().toUtf8() + "\nCOMMIT;\n";
    if (upgraded)
        script += SqlScripts::upgrade(1).toUtf8() + "\nCOMMIT;\n" +
                  SqlScripts::upgrade(2).replace("COLLATE WIN1252", "COLLATE NONE").toUtf8() + "\nCOMMIT;\n";
    script += kEarlierRows;
    QProcess isql;
    isql.start("isql-fb", {"-q", "-bail"});
    QVERIFY(isql.waitForStarted());
    isql.write(script);
    isql.closeWriteChannel();
    QVERIFY(isql.waitForFinished(60000));
    QVERIFY2(isql.exitCode() == 0, isql.readAllStandardError().constData());
}

int octets(Database& db, const QString& expression, int labId)
{
    return db.scalar("select octet_length(" + expression + ") from PATFILE where LABID=?", {labId}).toInt();
}
} // namespace

class TestEarlierProgramDatabase : public QObject
{
    Q_OBJECT
private slots:
    void noneCharacterSetKeepsItsBytes_data()
    {
        QTest::addColumn<bool>("upgraded");
        QTest::newRow("base schema only") << false;
        QTest::newRow("upgraded by the earlier program") << true;
    }
    void noneCharacterSetKeepsItsBytes()
    {
        QFETCH(bool, upgraded);
        TempWorkstation ws;
        const QString file = ws.filePath(DatabaseConfig::kDefaultFileName);
        QVERIFY(QFile::remove(file));
        createEarlierDatabase(file, upgraded);
        if (QTest::currentTestFailed())
            return;

        TDM& dm = ws.start();
        QCOMPARE(dm.SchemaUpgraded, !upgraded);
        Database& db = dm.database();
        QCOMPARE(db.scalar("select trim(rdb$character_set_name) from rdb$database").toString(),
                 QString("WIN1252"));

        // what the earlier program stored reads as it was meant, and no byte of it changed
        PatientRecords& records = dm.records();
        QCOMPARE(records.tbPats.text("PLAST"), QString("PEÑA"));
        QCOMPARE(records.tbPats.text("PNAME"), QString("JOSÉ"));
        QCOMPARE(records.tbPats.text("NOTES"), QString("nóte"));
        QCOMPARE(octets(db, "PLAST", 1), 4);
        QCOMPARE(octets(db, "NOTES", 1), 4);
        QCOMPARE(dm.account().name, QString("CLÍNICA"));
        // what the laboratory and the labels receive
        QCOMPARE(db.scalar("select PATNAME from PAT_EXPORT('1000') where LABID=1").toString(),
                 QString("PEÑA, JOSÉ"));
        QCOMPARE(db.scalar("select PROCS from GET_BARCODES(1)").toString(), QString("\"GLUCOSA Á\","));
        QCOMPARE(db.scalar("select DEPTNAME from V_DAILY where LABID=1").toString(), QString("HEMATOLOGÍA"));

        // new text is stored one byte a character, as the earlier program did
        records.tbPats.Append();
        records.tbPats.setField("PLAST", "NÚÑEZ");
        records.tbPats.setField("PNAME", "ZOË");
        records.setBirthDate("01/02/1990");
        records.SavePatient();
        const int labId = records.tbPats.field("LABID").toInt();
        QCOMPARE(octets(db, "PLAST", labId), 5);
        dm.settings().PutSetting("USER.NAME", "CLÍNICA €");
        QCOMPARE(db.scalar("select octet_length(VVALUE) from CONFIG where VNAME='USER.NAME'").toInt(), 9);

        // the second start finds nothing to do and reads the same
        TDM& again = ws.start();
        QVERIFY(!again.SchemaUpgraded);
        QCOMPARE(again.account().name, QString("CLÍNICA €"));
        QVERIFY(again.records().tbPats.Locate("LABID", labId));
        QCOMPARE(again.records().tbPats.text("PLAST"), QString("NÚÑEZ"));
    }
};

QTEST_GUILESS_MAIN(TestEarlierProgramDatabase)
#include "TestEarlierProgramDatabase.moc"
