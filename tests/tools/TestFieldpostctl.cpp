#include "tests/support/CommandRun.h"
#include "tests/support/TempWorkstation.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = CommandRun;

Run ctl(const QString& home, const QStringList& args)
{
    return runCommand(QStringLiteral(FIELDPOSTCTL), QStringList{"--home", home} + args);
}
} // namespace

class TestFieldpostctl : public QObject
{
    Q_OBJECT
    QTemporaryDir dir{TempWorkstation::temporaryRoot()};

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QCOMPARE(ctl(dir.path(), {"init-db"}).exitCode, 0);
        TestData::writeFile(
            dir.filePath("catalogue.sql"),
            "EXECUTE PROCEDURE DEPT_UPDATE(10, 'CHEMISTRY', 'CH');\n"
            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES ('GLU', 'GLUCOSE', 10);\n"
            "INSERT INTO PROCEDURES (GENERICCODE, DESCRIPTION, DEPTID2) VALUES ('BUN', 'UREA', 10);\n");
    }

    void statusShowsTheUpgradeOnce()
    {
        QTemporaryDir fresh{TempWorkstation::temporaryRoot()};
        QCOMPARE(ctl(fresh.path(), {"init-db"}).exitCode, 0);
        QVERIFY(ctl(fresh.path(), {"status"}).out.contains("SchemaUpgraded=true\n"));
        const Run second = ctl(fresh.path(), {"status"});
        QVERIFY(second.out.contains("SchemaUpgraded=false\n"));
        QVERIFY(second.out.contains("Database=" + QDir(fresh.path()).filePath("WEBDAV_NEW.FDB")));
        const Run again = ctl(fresh.path(), {"init-db"});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains("already exists"));
    }

    void settingsRoundTrip()
    {
        QCOMPARE(ctl(dir.path(), {"put", "USER.NAME", "O'NEIL CLINIC"}).exitCode, 0);
        QCOMPARE(ctl(dir.path(), {"get", "USER.NAME"}).out, QString("O'NEIL CLINIC\n"));
        QCOMPARE(ctl(dir.path(), {"get", "NO.SUCH", "fallback"}).out, QString("fallback\n"));
        QVERIFY(ctl(dir.path(), {"status"}).out.contains("AccountName=O'NEIL CLINIC\n"));
        QCOMPARE(ctl(dir.path(), {"put", "ONLY.KEY"}).exitCode, 1);
    }

    void addPatientEndToEnd()
    {
        QCOMPARE(ctl(dir.path(), {"script", dir.filePath("catalogue.sql")}).exitCode, 0);
        QCOMPARE(ctl(dir.path(), {"put", "WORKSTATION.NUMBER", "3"}).exitCode, 0);
        const Run added = ctl(dir.path(), {"add-patient", "--last", "smith", "--first", "john", "--bdate",
                                           "03/04/1980", "--ins", "MCARE", "--proc", "GLU", "--proc", "BUN"});
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
        const QRegularExpression line("^LABID=(\\d+) RLABID=(\\w{8}) AGE=(\\d+) AGEU=Y PAYERID=00973\n$");
        QVERIFY2(line.match(added.out).hasMatch(), qPrintable(added.out));

        const Run unknown = ctl(dir.path(), {"add-patient", "--last", "DOE", "--first", "J", "--bdate",
                                             "01/01/1990", "--proc", "NOPE"});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY(unknown.err.contains("Procedure NOT FOUND: NOPE"));

        const Run incomplete =
            ctl(dir.path(), {"add-patient", "--last", "DOE", "--first", "J", "--proc", "GLU"});
        QCOMPARE(incomplete.exitCode, 1);
        QVERIFY(
            incomplete.err.contains("Incomplete Demographics Information: Check Name, Birth Date or Age"));

        const Run badDate =
            ctl(dir.path(), {"add-patient", "--last", "DOE", "--first", "J", "--bdate", "02/29/2023"});
        QCOMPARE(badDate.exitCode, 1);
        QVERIFY(badDate.err.contains("not a birth date"));

        QCOMPARE(ctl(dir.path(), {"clear-list"}).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestFieldpostctl)
#include "TestFieldpostctl.moc"
