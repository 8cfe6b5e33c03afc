/*
 * Runs the start-up cycle through SyncFixture::runCycle against labsim and checks what it leaves
 * behind. That covers the CycleReport's key=value lines and fields, the local DEPTS and PROCEDURES
 * tables, the version marks and account settings in CONFIG, the calls recorded by the fixture's
 * view, and the connection row labsim stores. Failures are produced with useFault or, for a
 * missing internet connection, by pointing the repository at a server that does not answer. The
 * data-driven tests state for each failure whether the old catalogue and the counter mark must
 * survive. Every test builds its own fixture, so no state passes between slots.
 */
#include "base/DateFormat.h"
#include "link/LinkSettings.h"
#include "sync/HostIdentity.h"
#include "sync/PasswordHash.h"
#include "tests/sync/SyncFixture.h"

#include <QTest>

namespace {
// The PROCEDURES.COUNTER mark is both written and compared in this date format.
const QString kDate = QString::fromLatin1(DateFormat::kDate);
}

// The start-up cycle against labsim: what a fresh workstation brings home, what a second start
// leaves alone, and every failure leaving version marks and catalogue as they were.
class TestStartupCycle : public QObject
{
    Q_OBJECT

private slots:
    void init() { REQUIRE_LABSIM(); }

    void freshWorkstationThenSecondStart()
    {
        SyncFixture f;
        const CycleReport first = f.runCycle();
        QVERIFY2(f.ws.prompter.notices.isEmpty(), qPrintable(f.ws.prompter.notices.join(u'\n')));
        // counters=lab-wide is expected because a fresh workstation has no counter date yet, the
        // case that counterInterval's last row covers; proceduresSkipped=1 is the refused row.
        const QStringList expected = {"internet=yes",        "settings=synced",     "connection=yes",
                                      "account=yes",         "departments=updated", "procedures=updated",
                                      "proceduresSkipped=1", "counters=lab-wide"};
        for (const QString& line : expected)
            QVERIFY2(first.lines().contains(line), qPrintable(line));

        // departments with a label code only; the catalogue replaced; the refused row skipped
        QCOMPARE(f.count("SELECT COUNT(*) FROM DEPTS"), 12);
        QCOMPARE(f.count("SELECT COUNT(*) FROM DEPTS WHERE DEPTID2 = '10' AND DEPTNAME = 'MOLECULAR'"), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM DEPTS WHERE DEPTNAME = 'ADMINISTRATIVE'"), 0);
        // The table holds exactly what the cycle inserted, so nothing of the catalogue a new
        // database starts with remains.
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROCEDURES"), first.proceduresInserted);
        QVERIFY(first.proceduresInserted > 400);
        // GLU is one of the codes a new database starts with, as the failure test shows when the
        // catalogue is kept; here it must be gone.
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROCEDURES WHERE GENERICCODE IN ('GLU', 'AD101')"), 0);
        QVERIFY(f.dm().CountUsedProcedures() > 20);
        QCOMPARE(f.dm().FindProcedureCode("CH101"), QStringLiteral("CH101"));
        // The in-memory record set is reloaded too, not only the table.
        QVERIFY(f.dm().records().tbProcs.recordCount() > 400);

        // marks and account settings; the password only as a hash
        QCOMPARE(f.setting("DEPTS.LOCAL"), QStringLiteral("D2024.03"));
        // LOCAL equal to VERSION marks the local catalogue as current, which is why the second
        // start downloads nothing.
        QCOMPARE(f.setting("PROCEDURES.LOCAL"), f.setting("PROCEDURES.VERSION"));
        // The counter mark is today's date from the fixture's clock, formatted with kDate.
        QCOMPARE(f.setting("PROCEDURES.COUNTER"), DateFormat::format(f.ws.clock.today(), kDate));
        QCOMPARE(f.setting("USER.LABNAME"), QStringLiteral("DEMO CLINIC"));
        QCOMPARE(f.setting("USER.REMOTE_USER"), QStringLiteral("DEMO"));
        QVERIFY(PasswordHash::isHash(f.setting("USER.REMOTE_PASS")));
        // Together with the hash check above, this shows that no row besides the user name itself
        // carries the value DEMO.
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONFIG WHERE VVALUE = 'DEMO' AND VNAME <> 'USER.REMOTE_USER'"),
                 0);
        QCOMPARE(f.dm().account().loginUser, QStringLiteral("DEMO"));

        // the laboratory publishes keys of this workstation too: they stay as they were
        QCOMPARE(first.settingsKeptLocal, 2);
        QCOMPARE(f.setting(LinkSettings::kCaFile), Labsim::caFile());
        QCOMPARE(f.setting(LinkSettings::kServiceUser), QString());
        QCOMPARE(f.setting("UPDATE.URL"),
                 QStringLiteral("https://downloads.corvanica.example/fieldpost/setup.exe"));

        // the view: data entry, version label, service address; no new version, no notice page
        QCOMPARE(f.view.versionLabel,
                 QStringLiteral("Vs 10.0-%1-%2").arg(HostIdentity::ComputerName()).arg(f.workstationNumber));
        QCOMPARE(f.view.serviceAddress, Labsim::url() + Labsim::servicePath());
        QVERIFY(f.view.calls.contains("dataEntry"));
        QVERIFY(f.view.newVersionText.isEmpty());
        QVERIFY(f.view.openedPages.isEmpty());
        // The cycle must end with the status hidden; any later view call fails this check.
        QCOMPARE(f.view.calls.last(), QStringLiteral("hideStatus"));

        // the connection row at the laboratory, quoted as sent
        const QString computer =
            QStringLiteral("%1|%2|10").arg(f.workstationNumber).arg(HostIdentity::ComputerName());
        f.dm().link().RemoteQuery(
            QStringLiteral("SELECT WUSER FROM CLIENT_CONN WHERE ACCOUNT=1000 AND COMPUTER='%1'")
                .arg(computer));
        QCOMPARE(f.dm().link().vt().rowCount(), 1);
        QCOMPARE(f.dm().link().vt().text("WUSER"), HostIdentity::WindowsUserName());

        // a second start downloads nothing
        f.dm().database().exec("UPDATE PROCEDURES SET DESCRIPTION = 'KEPT' WHERE GENERICCODE = 'CH101'");
        const CycleReport second = f.runCycle();
        for (const char* line : {"departments=current", "procedures=current", "counters=current"})
            QVERIFY2(second.lines().contains(QLatin1String(line)), line);
        // The edited row survives, so the second cycle did not replace the catalogue.
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROCEDURES WHERE DESCRIPTION = 'KEPT'"), 1);
    }

    void failureKeepsMarksAndCatalogue_data()
    {
        // catalogueKept means PROCEDURES.LOCAL stays empty and the starting codes GLU and CBC
        // remain; countersMarked means PROCEDURES.COUNTER gets a date. An empty notice means no
        // notice is checked.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("catalogueKept");
        QTest::addColumn<bool>("countersMarked");
        QTest::newRow("no internet") << "nointernet"
                                     << "Check Internet connection|Try later" << true << false;
        QTest::newRow("port 443: settings query fails")
            << "status500/sql/CONFIG"
            << "Check Internet connection port 443|Try later" << true << false;
        QTest::newRow("catalogue query fails") << "status500/sql/WEB_PROCEDURES"
                                               << "Connection Fail|Try later" << true << true;
        // An empty catalogue answer raises no notice and keeps the catalogue, yet the counters
        // still run and are marked.
        QTest::newRow("empty catalogue answer") << "empty/sql/WEB_PROCEDURES"
                                                << "" << true << true;
        QTest::newRow("catalogue not a table") << "nottable/sql/WEB_PROCEDURES"
                                               << "Connection Fail|Try later" << true << true;
        // When the counters fail, the catalogue has already been replaced, yet no counter date is
        // written.
        QTest::newRow("counters query fails") << "status500/sql/PATFILEDAILY"
                                              << "Connection Fail|Try later" << false << false;
    }
    void failureKeepsMarksAndCatalogue()
    {
        QFETCH(QString, fault);
        QFETCH(QString, notice);
        QFETCH(bool, catalogueKept);
        QFETCH(bool, countersMarked);
        SyncFixture f;
        // No internet is simulated with a server address that does not answer, rather than with a
        // fault.
        if (fault == QLatin1String("nointernet"))
            f.settings().PutSetting(LinkSettings::kRepository,
                                    Labsim::deadServer().first + Labsim::servicePath());
        else
            f.useFault(fault);

        const CycleReport report = f.runCycle();

        if (!notice.isEmpty())
            QCOMPARE(f.ws.prompter.noticeHeadlines().value(f.ws.prompter.notices.size() - 1), notice);
        QCOMPARE(f.setting("PROCEDURES.LOCAL").isEmpty(), catalogueKept);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROCEDURES WHERE GENERICCODE IN ('GLU', 'CBC')"),
                 catalogueKept ? 2 : 0);
        QCOMPARE(f.setting("PROCEDURES.COUNTER").isEmpty(), !countersMarked);
        // procedures=failed is only expected when the cycle got past the settings step.
        if (catalogueKept && report.settingsSynced)
            QCOMPARE(report.procedures, QStringLiteral("failed"));
        // the catalogue the screens show is the one in the table
        QCOMPARE(f.dm().records().tbProcs.recordCount(), f.count("SELECT COUNT(*) FROM V_PROCEDURES"));
    }

    // A forced update runs even when the settings could not be synchronised, and leaves the
    // version marks alone.
    void forcedUpdateAfterFailedSettings()
    {
        SyncFixture f;
        // T forces the catalogue update, and the CONFIG fault makes the settings sync fail
        // beforehand.
        f.settings().PutSetting("PROCEDURES.FORCED", "T");
        f.useFault("status500/sql/CONFIG");
        const CycleReport report = f.runCycle();
        QVERIFY(report.forced);
        // The starting codes are gone while procedures remain, so the catalogue was replaced
        // despite the failed settings; both marks stay empty.
        QCOMPARE(f.count("SELECT COUNT(*) FROM PROCEDURES WHERE GENERICCODE IN ('GLU', 'CBC')"), 0);
        QVERIFY(f.dm().CountUsedProcedures() > 0);
        QCOMPARE(f.setting("PROCEDURES.LOCAL"), QString());
        QCOMPARE(f.setting("PROCEDURES.COUNTER"), QString());
    }

    // The counters of this account are refreshed after more days than the interval, or when no
    // procedure has a count; the laboratory-wide counts when no refresh date is known.
    void counterInterval_data()
    {
        // daysAgo -1 means no refresh date, and 30 and 31 days put the boundary of the interval
        // between them. counted sets every COUNTER to 5 or to 0.
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("30 days: not due") << 30 << true << "current";
        QTest::newRow("31 days: this account") << 31 << true << "account";
        QTest::newRow("30 days, no counts: this account") << 30 << false << "account";
        QTest::newRow("no date: laboratory-wide") << -1 << true << "lab-wide";
    }
    void counterInterval()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, counted);
        QFETCH(QString, expected);
        SyncFixture f;
        // The departments mark that a synced workstation has after the first test.
        f.settings().PutSetting("DEPTS.LOCAL", "D2024.03");
        f.dm().database().exec(QStringLiteral("UPDATE PROCEDURES SET COUNTER = %1").arg(counted ? 5 : 0));
        // Stores the refresh date daysAgo days before the fixture's today, or nothing for -1.
        f.settings().PutSetting(
            "PROCEDURES.COUNTER",
            daysAgo < 0 ? QString() : DateFormat::format(f.ws.clock.today().addDays(-daysAgo), kDate));
        // An empty catalogue answer keeps the catalogue without a notice and lets the cycle go on
        // to the counters, as the failure table shows.
        f.useFault("empty/sql/WEB_PROCEDURES");
        QCOMPARE(f.runCycle().counters, expected);
    }
};

QTEST_GUILESS_MAIN(TestStartupCycle)
#include "TestStartupCycle.moc"
