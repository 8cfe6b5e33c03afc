/*
 * Drives fieldpostctl as a child process on one temporary workstation folder. initTestCase creates
 * the database and stores labsim's server list, CA file and repository. loginAndSynchronise then
 * runs commands in an order where each step needs what the earlier ones stored, such as the
 * account before startup-sync and the synchronised user before the demo login.
 */
#include "link/LinkSettings.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/FieldpostctlRun.h"

#include <QTemporaryDir>
#include <QTest>

// The administrator's synchronisation commands on a new workstation of account 1000.
class TestSyncCommands : public QObject
{
    Q_OBJECT
    QTemporaryDir dir{TempWorkstation::temporaryRoot()};

private slots:
    void initTestCase()
    {
        REQUIRE_LABSIM();
        QCOMPARE(runFieldpostctl(dir.path(), {"init-db"}).exitCode, 0);
        const QList<QStringList> settings = {
            {LinkSettings::kServerList, Labsim::listUrl()},
            {LinkSettings::kCaFile, Labsim::caFile()},
            {LinkSettings::kRepository, Labsim::url() + Labsim::servicePath()}};
        for (const QStringList& setting : settings)
            QCOMPARE(runFieldpostctl(dir.path(), QStringList{"put"} + setting).exitCode, 0);
    }

    void loginAndSynchronise()
    {
        // not installed: no cycle, and only the fallback pair opens the window
        const CommandRun uninstalled = runFieldpostctl(dir.path(), {"startup-sync"});
        // Without USER.ACCOUNT the cycle does not start, and the error names the missing key.
        QCOMPARE(uninstalled.exitCode, 1);
        QVERIFY(uninstalled.err.contains("USER.ACCOUNT"));
        QCOMPARE(runFieldpostctl(dir.path(), {"login", "plover", "plover"}).exitCode, 0);

        // The same account whose connection row the start-up cycle test finds in CLIENT_CONN.
        QCOMPARE(runFieldpostctl(dir.path(), {"put", "USER.ACCOUNT", "1000"}).exitCode, 0);
        const CommandRun sync = runFieldpostctl(dir.path(), {"startup-sync"});
        QCOMPARE(sync.exitCode, 0);
        for (const char* line :
             {"internet=yes\n", "account=yes\n", "procedures=updated\n", "counters=lab-wide\n"})
            QVERIFY2(sync.out.contains(QLatin1String(line)), qPrintable(sync.out + sync.err));

        // Once synchronised, the account's user logs in and the fallback pair, here in upper case,
        // is refused; the stored password shows no plain DEMO.
        QCOMPARE(runFieldpostctl(dir.path(), {"login", "demo", "demo"}).exitCode, 0);
        const CommandRun refused = runFieldpostctl(dir.path(), {"login", "PLOVER", "PLOVER"});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.err.contains("User/Pass Fail"));
        QVERIFY(!runFieldpostctl(dir.path(), {"get", "USER.REMOTE_PASS"}).out.contains("DEMO"));

        QCOMPARE(runFieldpostctl(dir.path(), {"find-proc", "CH101"}).out, QStringLiteral("CH101\n"));
        // A code with an apostrophe is simply not found, giving exit code 1.
        QCOMPARE(runFieldpostctl(dir.path(), {"find-proc", "NO'CODE"}).exitCode, 1);
        QVERIFY(runFieldpostctl(dir.path(), {"update-counters", "lab"}).out.contains("counters=updated"));
        // An unknown scope is refused with exit code 1.
        QCOMPARE(runFieldpostctl(dir.path(), {"update-counters", "everyone"}).exitCode, 1);
        const CommandRun settings = runFieldpostctl(dir.path(), {"sync-settings"});
        // Two keys are kept local, as in the start-up cycle.
        QVERIFY2(settings.out.contains("keptLocal=2\n"), qPrintable(settings.out + settings.err));
    }
};

QTEST_GUILESS_MAIN(TestSyncCommands)
#include "TestSyncCommands.moc"
