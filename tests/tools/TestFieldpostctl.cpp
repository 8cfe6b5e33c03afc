/*
 * Runs fieldpostctl on temporary workstation folders and checks its output lines and exit codes.
 * It covers status after a first and a second start, settings put and get, and adding patients
 * with their validations. Most slots share one folder prepared in initTestCase, where
 * catalogue.sql is written but only run by addPatientEndToEnd. statusShowsTheUpgradeOnce uses a
 * fresh folder, so that its first status is a first start.
 */
#include "tests/support/FieldpostctlRun.h"
#include "tests/support/TempWorkstation.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = CommandRun;
} // namespace

class TestFieldpostctl : public QObject
{
    Q_OBJECT
    QTemporaryDir dir{TempWorkstation::temporaryRoot()};

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QCOMPARE(runFieldpostctl(dir.path(), {"init-db"}).exitCode, 0);
        // One department, 10, with label code CH, and the procedures GLU and BUN in it: enough for
        // add-patient to find both codes.
        TestData::writeFile(
            dir.filePath("catalogue.sql"),
            "EXECUTE PROCEDURE DEPT_UPDATE(10, 'CHEMISTRY', 'CH');\n"
            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES ('GLU', 'GLUCOSE', 10);\n"
            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES ('BUN', 'UREA', 10);\n");
    }

    void statusShowsTheUpgradeOnce()
    {
        QTemporaryDir fresh{TempWorkstation::temporaryRoot()};
        QCOMPARE(runFieldpostctl(fresh.path(), {"init-db"}).exitCode, 0);
        // The first status after init-db reports the schema upgrade, and the second does not.
        QVERIFY(runFieldpostctl(fresh.path(), {"status"}).out.contains("SchemaUpgraded=true\n"));
        const Run second = runFieldpostctl(fresh.path(), {"status"});
        QVERIFY(second.out.contains("SchemaUpgraded=false\n"));
        QVERIFY(second.out.contains("Database=" + QDir(fresh.path()).filePath("WEBDAV_NEW.FDB")));
        // init-db refuses a folder that already has a database.
        const Run again = runFieldpostctl(fresh.path(), {"init-db"});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains("already exists"));
    }

    void settingsRoundTrip()
    {
        // An apostrophe in the value survives put, get and status unchanged.
        QCOMPARE(runFieldpostctl(dir.path(), {"put", "USER.NAME", "O'NEIL CLINIC"}).exitCode, 0);
        QCOMPARE(runFieldpostctl(dir.path(), {"get", "USER.NAME"}).out, QString("O'NEIL CLINIC\n"));
        // A missing key prints the fallback given as the third argument.
        QCOMPARE(runFieldpostctl(dir.path(), {"get", "NO.SUCH", "fallback"}).out, QString("fallback\n"));
        QVERIFY(runFieldpostctl(dir.path(), {"status"}).out.contains("AccountName=O'NEIL CLINIC\n"));
        // put without a value exits with 1.
        QCOMPARE(runFieldpostctl(dir.path(), {"put", "ONLY.KEY"}).exitCode, 1);
    }

    void addPatientEndToEnd()
    {
        QCOMPARE(runFieldpostctl(dir.path(), {"script", dir.filePath("catalogue.sql")}).exitCode, 0);
        QCOMPARE(runFieldpostctl(dir.path(), {"put", "WORKSTATION.NUMBER", "3"}).exitCode, 0);
        const Run added =
            runFieldpostctl(dir.path(), {"add-patient", "--last", "smith", "--first", "john", "--bdate",
                                         "03/04/1980", "--ins", "MCARE", "--proc", "GLU", "--proc", "BUN"});
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
        // The whole output is one line: digits for LABID, exactly eight word characters for
        // RLABID, an age in years for the 1980 birth date, and the payer id expected for MCARE.
        const QRegularExpression line("^LABID=(\\d+) RLABID=(\\w{8}) AGE=(\\d+) AGEU=Y PAYERID=00973\n$");
        QVERIFY2(line.match(added.out).hasMatch(), qPrintable(added.out));

        const Run unknown = runFieldpostctl(dir.path(), {"add-patient", "--last", "DOE", "--first", "J",
                                                         "--bdate", "01/01/1990", "--proc", "NOPE"});
        QCOMPARE(unknown.exitCode, 1);
        // An unknown procedure code makes the whole add fail, and the error names the code.
        QVERIFY(unknown.err.contains("Procedure NOT FOUND: NOPE"));

        const Run incomplete =
            runFieldpostctl(dir.path(), {"add-patient", "--last", "DOE", "--first", "J", "--proc", "GLU"});
        // Without a birth date or an age, the demographics are incomplete.
        QCOMPARE(incomplete.exitCode, 1);
        QVERIFY(
            incomplete.err.contains("Incomplete Demographics Information: Check Name, Birth Date or Age"));

        const Run badDate = runFieldpostctl(
            dir.path(), {"add-patient", "--last", "DOE", "--first", "J", "--bdate", "02/29/2023"});
        // 2023 is not a leap year, so 02/29/2023 is refused as a birth date.
        QCOMPARE(badDate.exitCode, 1);
        QVERIFY(badDate.err.contains("not a birth date"));

        // Clears the list so that the added patient does not stay in the shared folder.
        QCOMPARE(runFieldpostctl(dir.path(), {"clear-list"}).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestFieldpostctl)
#include "TestFieldpostctl.moc"
