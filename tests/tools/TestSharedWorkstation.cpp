#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "tests/support/FieldpostctlRun.h"
#include "tests/support/TempWorkstation.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QStringList kPatient{"add-patient", "--last", "PEÑA", "--first", "ANA", "--bdate", "03/04/1980"};
} // namespace

class TestSharedWorkstation : public QObject
{
    Q_OBJECT
private slots:
    // A database on the site's server, made by init-db, is brought to the current schema by the
    // administrator; the start-up upgrades only the file beside the program.
    void upgradeDbMakesASharedDatabaseUsable()
    {
        const QString server = qEnvironmentVariable("FIELDPOST_TEST_FBSERVER");
        if (server.isEmpty()) {
            if (qEnvironmentVariableIsSet("FIELDPOST_TEST_RUN"))
                QFAIL("test.sh did not start the Firebird server");
            QSKIP("no test Firebird server; run through ./test.sh");
        }
        QTemporaryDir home{TempWorkstation::temporaryRoot()};
        QTemporaryDir made{TempWorkstation::temporaryRoot()};
        QCOMPARE(runFieldpostctl(home.path(), {"init-db"}).exitCode, 0);
        QCOMPARE(runFieldpostctl(made.path(), {"init-db"}).exitCode, 0);
        const QString shared =
            QDir(qEnvironmentVariable("FIELDPOST_TEST_FBSERVER_DIR")).filePath("UPGRADE-DB.FDB");
        QFile::remove(shared);
        QVERIFY(QFile::copy(made.filePath(DatabaseConfig::kDefaultFileName), shared));
        const QString locator = server + ":" + shared;
        TestData::writeFile(QDir(home.path()).filePath("SERVER.TXT"),
                            ("SERVER=" + locator + "\r\n").toUtf8());

        const CommandRun before = runFieldpostctl(home.path(), kPatient);
        QCOMPARE(before.exitCode, 1);
        QVERIFY2(before.err.contains("RLABID"), qPrintable(before.err));

        const CommandRun upgrade = runFieldpostctl(home.path(), {"upgrade-db"});
        QVERIFY2(upgrade.exitCode == 0, qPrintable(upgrade.err));
        QCOMPARE(upgrade.out, "upgraded " + locator + "\n");
        const CommandRun added = runFieldpostctl(home.path(), kPatient);
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
        QVERIFY(added.out.startsWith("LABID="));
        QCOMPARE(runFieldpostctl(home.path(), {"upgrade-db"}).out, "already current: " + locator + "\n");
        QFile::remove(shared);
    }

    // The window holds the workstation's database; a command on the same folder says so plainly
    // and works again once the window is closed.
    void secondProgramOnTheFolderIsToldItIsInUse()
    {
        QTemporaryDir home{TempWorkstation::temporaryRoot()};
        QCOMPARE(runFieldpostctl(home.path(), {"init-db"}).exitCode, 0);
        QProcess window;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("FIELDPOST_HOME", home.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        window.setProcessEnvironment(environment);
        window.start(QStringLiteral(FIELDPOST), {});
        QVERIFY(window.waitForStarted());
        // the insurer list is written after the database is open
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(home.path()).filePath("InsList.INI")), 30000);

        const CommandRun busy = runFieldpostctl(home.path(), {"status"});
        QCOMPARE(busy.exitCode, 1);
        QVERIFY2(busy.err.contains("is in use by another program"), qPrintable(busy.err));
        QVERIFY2(!busy.err.contains("engine instance"), qPrintable(busy.err));

        // a stop that arrives before the window listens for it is lost, so it is asked again
        for (int i = 0; i < 60 && window.state() != QProcess::NotRunning; ++i) {
            window.terminate();
            window.waitForFinished(500);
        }
        QCOMPARE(window.state(), QProcess::NotRunning);
        const CommandRun after = runFieldpostctl(home.path(), {"status"});
        QVERIFY2(after.exitCode == 0, qPrintable(after.err));
    }
};

QTEST_GUILESS_MAIN(TestSharedWorkstation)
#include "TestSharedWorkstation.moc"
