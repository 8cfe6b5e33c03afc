/*
 * Tests how the link finds a working web service by reading candidate servers from the
 * servers_dns_emp.ini list, probing them in order, recording failures under ERROR_DNS, and
 * downloading a fresh list for a second pass. Labsim supplies live, dead and list URLs. Some tests
 * drive the whole RemoteQuery path, and others call discovery's LoadServerList, CheckServer,
 * DownloadServerList and ChooseServiceUrl directly. They then check the candidates, ServiceUrl,
 * the ini entries and the kinds of entry in the activity log.
 */
#include "link/LinkSettings.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/TestData.h"

#include <QFile>
#include <QTest>
#include <QUrl>

class TestServerDiscovery : public QObject
{
    Q_OBJECT
private:
    // Filled by LinkFixture::prepare in init before each test and released in cleanupTestCase.
    std::unique_ptr<LinkFixture> f;

    // Keeps what follows the first " - " in each activity log line and drops lines without it, so
    // tests compare event kinds only; "x - Connection Avail" gives "Connection Avail".
    QStringList logKinds()
    {
        QStringList kinds;
        for (const QString& line : f->link().activityLog().lines()) {
            if (line.contains(QLatin1String(" - ")))
                kinds.append(line.section(QLatin1String(" - "), 1));
        }
        return kinds;
    }
    // A list URL on the dead server, so any download from it fails to connect.
    QString deadListUrl() { return Labsim::deadServer().first + QLatin1String("/servers_dns_emp.ini"); }

private slots:
    void init()
    {
        // Checked before the fixture is prepared, so a test without the service stops here.
        REQUIRE_LABSIM();
        LinkFixture::prepare(f, true);
    }
    void cleanupTestCase() { f.reset(); }

    // No probing here: the list's servers are only read.
    void loadServerList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("candidates");
        const QByteArray four = "[1]\nBACK=https://a\nWEB.SERVICE=/s\n[2]\nBACK=https://b\nWEB.SERVICE=/s\n"
                                "[3]\nBACK=https://c\n[4]\nBACK=https://d\nWEB.SERVICE=/s\n";
        QTest::newRow("MAXADDR missing reads 1 to 3")
            << four << QStringList{"https://a/s", "https://b/s", "https://c"};
        QTest::newRow("MAXADDR not a number reads 1 to 3")
            << "[INIT]\nMAXADDR=four\n" + four << QStringList{"https://a/s", "https://b/s", "https://c"};
        // MAXADDR 0 reads no section at all.
        QTest::newRow("MAXADDR 0 gives none") << "[INIT]\nMAXADDR=0\n" + four << QStringList();
        QTest::newRow("MAXADDR 4") << "[INIT]\nMAXADDR=4\n" + four
                                   << QStringList{"https://a/s", "https://b/s", "https://c", "https://d/s"};
        // Section 2's empty BACK gives nothing, while section 3 is still read.
        QTest::newRow("empty BACK gives no candidate")
            << QByteArray("[1]\nBACK=https://a\nWEB.SERVICE=/s\n[2]\nBACK=\nWEB.SERVICE=/s\n[3]\nBACK=https:/"
                          "/c\nWEB.SERVICE=/t\n")
            << QStringList{"https://a/s", "https://c/t"};
        // Text that is not INI gives an empty candidate list rather than an error.
        QTest::newRow("not an INI file") << QByteArray("<html>404</html>") << QStringList();
        // The huge MAXADDR is capped by the default limit: section 100 is still read, section 101
        // is not.
        QTest::newRow("huge MAXADDR is cut to the limit")
            << "[INIT]\nMAXADDR=100000000\n" + four + "[100]\nBACK=https://y\n[101]\nBACK=https://z\n"
            << QStringList{"https://a/s", "https://b/s", "https://c", "https://d/s", "https://y"};
    }
    void loadServerList()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, candidates);
        // The list is expected to load under this uppercase name as well as the lowercase one used
        // elsewhere.
        TestData::writeFile(f->ws.filePath("SERVERS_DNS_EMP.ini"), list);
        f->link().discovery().LoadServerList();
        QCOMPARE(f->link().discovery().candidates(), candidates);
    }

    void serverLimitIsASetting()
    {
        // MAXADDR is far above kMaxServers, so the setting decides: with 200, section 150 is read;
        // with 1, only section 1.
        TestData::writeFile(f->ws.filePath("servers_dns_emp.ini"),
                            "[INIT]\nMAXADDR=2000000000\n[1]\nBACK=https://a\n[150]\nBACK=https://b\n");
        f->settings().PutSetting(LinkSettings::kMaxServers, "200");
        f->link().discovery().LoadServerList();
        QCOMPARE(f->link().discovery().candidates(), (QStringList{"https://a", "https://b"}));
        f->settings().PutSetting(LinkSettings::kMaxServers, "1");
        f->link().discovery().LoadServerList();
        QCOMPARE(f->link().discovery().candidates(), QStringList{"https://a"});
    }

    void firstServerDownSecondAnswers()
    {
        // This list's first server is dead and its second is Labsim, so the query succeeds after
        // one logged failure.
        f->settings().PutSetting(LinkSettings::kServerList, Labsim::firstDownListUrl());
        f->link().RemoteQuery(QStringLiteral("SELECT LABNAME FROM LABACCOUNTS WHERE ACCOUNT=1000"));

        QVERIFY(f->link().RemoteOk());
        QCOMPARE(f->link().ServiceUrl(), Labsim::url() + Labsim::servicePath());
        QCOMPARE(f->link().vt().text("LABNAME"), QStringLiteral("DEMO CLINIC"));
        const QString dead = Labsim::deadServer().first + Labsim::servicePath();
        // The dead server's service URL is stored as DNS1 with the time text the fixture expects,
        // and DNS2 stays empty because the second server answered.
        QCOMPARE(f->ws.dm().ini().IniRead("ERROR_DNS", "ERROR_DNS", "DNS1"),
                 dead + " TIME:12-12-2026 10:30:00");
        QCOMPARE(f->ws.dm().ini().IniRead("ERROR_DNS", "ERROR_DNS", "DNS2"), QString());
        QCOMPARE(logKinds(), (QStringList{"Connection NOT Avail", "Connection Avail", "QUERY"}));
    }

    // A failure of the second position is recorded under its position in the candidate list.
    void failurePositionCountsCandidatesNotSections()
    {
        // Sections 1 and 3 with no section 2: the dead server is the second candidate, so position
        // 2 is recorded as DNS2, not DNS3.
        TestData::writeFile(
            f->ws.filePath("servers_dns_emp.ini"),
            QStringLiteral("[1]\r\nBACK=%1\r\nWEB.SERVICE=%2\r\n[3]\r\nBACK=%3\r\nWEB.SERVICE=%2\r\n")
                .arg(Labsim::url(), Labsim::servicePath(), Labsim::deadServer().first)
                .toLatin1());
        f->link().discovery().LoadServerList();
        QCOMPARE(f->link().discovery().candidates().size(), 2);
        // CheckServer returns false for the unreachable server and writes its failure under the
        // position it is given.
        QVERIFY(!f->link().discovery().CheckServer(2, f->link().discovery().candidates()[1]));
        QVERIFY(f->ws.dm()
                    .ini()
                    .IniRead("ERROR_DNS", "ERROR_DNS", "DNS2")
                    .startsWith(Labsim::deadServer().first));
    }

    void secondPassWithFreshList()
    {
        // The local list names only the dead server. After it fails, a fresh list is downloaded
        // and rewritten on disk with Labsim's URL, and the second pass reaches it with no further
        // failure logged.
        f->writeServerList({Labsim::deadServer()});
        f->link().RemoteQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));

        QVERIFY(f->link().RemoteOk());
        QCOMPARE(f->link().ServiceUrl(), Labsim::url() + Labsim::servicePath());
        QCOMPARE(logKinds(), (QStringList{"Connection NOT Avail", "Connection Avail", "QUERY"}));
        QVERIFY(f->readFile("servers_dns_emp.ini").contains("BACK=" + Labsim::url()));
    }

    // The maker's site cannot be reached: one pass, and the list on disk stays as it was.
    void noSecondPassWithoutDownload()
    {
        f->writeServerList({Labsim::deadServer()});
        const QString listBefore = f->readFile("servers_dns_emp.ini");
        // Pointing kServerList at the dead server makes the download fail, so ChooseServiceUrl
        // gives an empty string after a single failed probe.
        f->settings().PutSetting(LinkSettings::kServerList, deadListUrl());

        QCOMPARE(f->link().discovery().ChooseServiceUrl(), QString());
        QCOMPARE(logKinds(), QStringList{"Connection NOT Avail"});
        QCOMPARE(f->readFile("servers_dns_emp.ini"), listBefore);
    }

    void noListAndNoDownload()
    {
        // With no list on disk and no download, no server is probed, so the log stays empty and no
        // list file is created.
        f->settings().PutSetting(LinkSettings::kServerList, deadListUrl());
        f->link().RemoteQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        QVERIFY(!f->link().RemoteOk());
        QCOMPARE(f->link().ServiceUrl(), QString());
        // The refused port in the expected notice is taken from the dead list URL.
        const QUrl dead(deadListUrl());
        QCOMPARE(
            f->ws.prompter.notices,
            QStringList{QString("Server unreachable|Check Internet Connection\nThe server list cannot be "
                                "fetched: The server 127.0.0.1:%1 cannot be reached: Connection refused.")
                            .arg(dead.port())});
        QCOMPARE(logKinds(), QStringList());
        QVERIFY(!QFile::exists(f->ws.filePath("servers_dns_emp.ini")));
    }

    void downloadedListNamesLabsim()
    {
        // DownloadServerList writes the list that LoadServerList then reads; Labsim's list holds
        // only its own service URL.
        QVERIFY(f->link().discovery().DownloadServerList(Labsim::listUrl()));
        f->link().discovery().LoadServerList();
        QCOMPARE(f->link().discovery().candidates(), QStringList{Labsim::url() + Labsim::servicePath()});
    }
};

QTEST_GUILESS_MAIN(TestServerDiscovery)
#include "TestServerDiscovery.moc"
