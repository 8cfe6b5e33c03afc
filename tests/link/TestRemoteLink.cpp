/*
 * Exercises RemoteLink end to end against the lab service. It covers queries and scripts, the
 * notices raised through the fixture's prompter, the exact request sent, the activity log,
 * certificate and login refusals, account parsing, CheckInternet and PackText. Most tests first
 * choose the server with writeServerList, passing Labsim::server a fault name for a service that
 * misbehaves in that way. They then make a call and check RemoteOk, the notice and the result
 * table vt. Settings read when the link is built are changed first and followed by makeLink. A
 * notice is a "words|advice" headline, then a reason on the lines below.
 */
#include "link/LinkSettings.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/TestData.h"

#include "base/Gzip.h"

#include <QFile>
#include <QTest>
#include <QUrl>

namespace {
// Headline used when no server could be reached, including servers refused over TLS or login.
const QString kServerUnreachable = QStringLiteral("Server unreachable|Check Internet Connection");
// Headline used when a server answered but the answer was unusable.
const QString kConnectionFail = QStringLiteral("Connection Fail|Try later");
} // namespace

class TestRemoteLink : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<LinkFixture> f;

    // A known answer in the result table, to tell "unchanged" from "cleared".
    void loadTwoDepartments()
    {
        f->writeServerList({Labsim::server()});
        f->link().RemoteQuery(
            QStringLiteral("SELECT DEPTID2, DEPTNAME FROM DEPTS WHERE DEPTID2 IN (1, 2) ORDER BY DEPTID2"));
        QVERIFY(f->link().RemoteOk());
        QCOMPARE(f->link().vt().rowCount(), 2);
        // Cleared so the checks that follow see only the next call's notices.
        f->ws.prompter.notices.clear();
    }

private slots:
    void init()
    {
        REQUIRE_LABSIM();
        LinkFixture::prepare(f);
    }
    void cleanupTestCase() { f.reset(); }

    void queryOutcome_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("remoteOk");
        // "answer": the new answer is loaded; "cleared": no columns, never the previous answer.
        QTest::addColumn<QString>("table");
        // what the line below the notice's own words says
        QTest::addColumn<QString>("reason");
        QTest::newRow("answer loaded") << ""
                                       << "" << true << "answer"
                                       << "";
        QTest::newRow("HTTP 500") << "status500" << kConnectionFail << false << "cleared"
                                  << "/SELECT answered HTTP status 500.";
        // The service waits 6000 ms against the 2000 ms limit quoted in the reason.
        QTest::newRow("time-out") << "delay6000" << kConnectionFail << false << "cleared"
                                  << "/SELECT within 2000 ms.";
        QTest::newRow("answer not gzip") << "notgzip" << kConnectionFail << false << "cleared"
                                         << "/SELECT is not compressed as expected: ";
        QTest::newRow("gzip of no table") << "nottable" << kConnectionFail << false << "cleared"
                                          << "/SELECT is not a table: ";
        // An empty answer fails the query without raising any notice.
        QTest::newRow("empty answer, no notice") << "empty"
                                                 << "" << false << "cleared"
                                                 << "";
        QTest::newRow("no server answers") << "dead" << kServerUnreachable << false << "cleared"
                                           << "cannot be reached: Connection refused.";
    }
    void queryOutcome()
    {
        QFETCH(QString, fault);
        QFETCH(QString, notice);
        QFETCH(bool, remoteOk);
        QFETCH(QString, table);
        loadTwoDepartments();
        // The remote server-list setting also points at the dead host, so no list fetched from
        // elsewhere can reach a live server.
        if (fault == QLatin1String("dead")) {
            f->writeServerList({Labsim::deadServer()});
            f->settings().PutSetting(LinkSettings::kServerList,
                                     Labsim::deadServer().first + "/servers_dns_emp.ini");
        } else {
            f->writeServerList({Labsim::server(fault)});
        }

        f->link().RemoteQuery(QStringLiteral("SELECT ACCOUNT, LABNAME FROM LABACCOUNTS ORDER BY ACCOUNT"));

        QCOMPARE(f->link().RemoteOk(), remoteOk);
        // Compares headlines only. The reason is checked separately on the text after the first
        // newline.
        QCOMPARE(f->ws.prompter.noticeHeadlines(), notice.isEmpty() ? QStringList() : QStringList{notice});
        QFETCH(QString, reason);
        if (!reason.isEmpty()) {
            const QString below = f->ws.prompter.notices.value(0).section(u'\n', 1);
            QVERIFY2(below.contains(reason), qPrintable(below));
        }
        MemoryTable& vt = f->link().vt();
        // On failure the two department rows loaded earlier must be gone, not kept, with no
        // columns left.
        if (table == QLatin1String("answer")) {
            QVERIFY(vt.first());
            QCOMPARE(vt.integer("ACCOUNT"), 1000);
            QCOMPARE(vt.text("LABNAME"), QStringLiteral("DEMO CLINIC"));
        } else {
            QCOMPARE(vt.columnCount(), 0);
            QCOMPARE(vt.rowCount(), 0);
        }
    }

    // What reaches the service, byte for byte: a GET carrying the form in its body.
    void selectWireFormat()
    {
        // The echo service returns the received request as a one-row table.
        f->writeServerList({Labsim::server(QStringLiteral("echo"))});
        f->link().RemoteQuery(QStringLiteral(" \r\n SELECT 'a&b=c+d'\r\nFROM RDB$DATABASE \t\r\n"));
        QVERIFY(f->link().RemoteOk());
        MemoryTable& echo = f->link().vt();
        QVERIFY(echo.first());
        const QByteArray body = echo.value("BODY").toByteArray();
        // Leading and trailing blanks and line breaks are trimmed, while the inner CRLF is kept
        // raw. Spaces become '+', and the quote, '&', '=', '+' and '$' are percent-encoded. DB and
        // ZIP fields follow the SQL.
        QCOMPARE(
            body,
            QByteArray(
                "SQL=SELECT+%27a%26b%3Dc%2Bd%27\r\nFROM+RDB%24DATABASE&DB=10.20.0.14%3ATAVOLAB&ZIP=ZIP"));
        QCOMPARE(echo.text("METHOD"), QStringLiteral("GET"));
        QCOMPARE(echo.text("TARGET"), Labsim::server(QStringLiteral("echo")).second + "/SELECT");
        QCOMPARE(echo.text("CONTENT_TYPE"), QStringLiteral("application/x-www-form-urlencoded"));
        QCOMPARE(echo.text("CONTENT_LENGTH"), QString::number(body.size()));
        QCOMPARE(echo.text("USER_AGENT"),
                 QStringLiteral("Mozilla/4.0 (compatible; Clever Internet Suite 6.2)"));
        QCOMPARE(echo.text("ACCEPT"), QStringLiteral("*/*"));
        // No Expect header may be sent.
        QCOMPARE(echo.text("EXPECT"), QString());
    }

    // The window repaints from this hook while a slow answer is on its way.
    void waitHookRunsWhileWaiting()
    {
        // The answer is delayed by 700 ms, and the hook must run at least five times during the
        // wait.
        int calls = 0;
        f->link().web2().setWaitHook([&calls] { ++calls; });
        f->writeServerList({Labsim::server(QStringLiteral("delay700"))});
        f->link().RemoteQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        QVERIFY(f->link().RemoteOk());
        QVERIFY(calls >= 5);
    }

    void scriptRunsAndRejectionIsReported()
    {
        f->writeServerList({Labsim::server()});
        // A millisecond timestamp makes the computer name unique, so the read-back finds only this
        // run's row.
        const QString computer = QStringLiteral("T%1").arg(QDateTime::currentMSecsSinceEpoch());
        // Two statements separated by ';'. The doubled apostrophe must be stored, and read back,
        // as a single one.
        f->link().RemoteScript(QStringLiteral("insert into client_conn(account,con_time,computer,wuser) "
                                              "values(1001,current_timestamp,'%1','O''NEIL');"
                                              "UPDATE LABACCOUNTS SET VER_DE='10.0' where ACCOUNT=1001")
                                   .arg(computer));
        QVERIFY(f->link().RemoteOk());
        f->link().RemoteQuery(
            QStringLiteral("SELECT WUSER FROM CLIENT_CONN WHERE COMPUTER='%1'").arg(computer));
        QCOMPARE(f->link().vt().text("WUSER"), QStringLiteral("O'NEIL"));

        f->ws.prompter.notices.clear();
        // A statement on a missing table is rejected with an HTTP status and reported as a
        // connection failure.
        f->link().RemoteScript(QStringLiteral("update NO_SUCH_TABLE set X=1"));
        QVERIFY(!f->link().RemoteOk());
        QCOMPARE(f->ws.prompter.noticeHeadlines(), QStringList{kConnectionFail});
        QVERIFY2(f->ws.prompter.notices.value(0).contains("/SCRIPT answered HTTP status"),
                 qPrintable(f->ws.prompter.notices.value(0)));
    }

    void scriptFailure()
    {
        f->writeServerList({Labsim::server(QStringLiteral("status500"))});
        f->link().RemoteScript(QStringLiteral("update LABACCOUNTS set VER_DE='10.0' where ACCOUNT=1001"));
        QVERIFY(!f->link().RemoteOk());
        // The whole notice must match exactly: the headline, then the service URL, path and status
        // on the second line.
        QCOMPARE(f->ws.prompter.notices,
                 QStringList{kConnectionFail + "\n" + Labsim::url() + Labsim::server("status500").second +
                             "/SCRIPT answered HTTP status 500."});
    }

    // A server whose certificate no trusted authority signed is refused, as is a wrong login; the
    // notice says which, below its own words.
    void refusedServers_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("reason");
        const QString server = QUrl(Labsim::url()).authority();
        // An empty CA setting means the test authority is not trusted.
        QTest::newRow("test CA not trusted")
            << LinkSettings::kCaFile << ""
            << QStringList{"The certificate of the server " + server + " is not trusted (",
                           "name its file in the setting WEB.CAFILE."};
        QTest::newRow("CA file missing")
            << LinkSettings::kCaFile << "/nonexistent/lab-ca.pem"
            << QStringList{"The certificate authority file /nonexistent/lab-ca.pem "
                           "(setting WEB.CAFILE) cannot be read."};
        QTest::newRow("wrong service password")
            << LinkSettings::kServicePassword << "not-the-password"
            << QStringList{"refused the login of the user \"WebDAV\" (HTTP 401): check the settings WEB.USER "
                           "and WEB.PASSWORD."};
    }
    void refusedServers()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(QStringList, reason);
        // makeLink follows so the new setting is read when the link is built.
        f->settings().PutSetting(setting, value);
        f->makeLink();
        f->writeServerList({Labsim::server()});
        f->link().RemoteQuery(QStringLiteral("SELECT ACCOUNT FROM LABACCOUNTS"));
        QVERIFY(!f->link().RemoteOk());
        QCOMPARE(f->ws.prompter.noticeHeadlines(), QStringList{kServerUnreachable});
        const QString notice = f->ws.prompter.notices.value(0);
        for (const QString& words : reason)
            QVERIFY2(notice.contains(words), qPrintable(notice));
        // A refused server is recorded in ERROR_DNS.INI as DNS1.
        QVERIFY(f->readFile("ERROR_DNS.INI").contains("DNS1=" + Labsim::url()));
    }

    // Sites name the file beside the database; the program may be started from any folder.
    void relativeCaFileIsTheWorkstationFolders()
    {
        // No file of that name exists in the current folder, so success proves the relative name
        // is resolved against the workstation folder.
        QVERIFY(QFile::copy(Labsim::caFile(), f->ws.filePath("lab-ca.pem")));
        QVERIFY(!QFile::exists("lab-ca.pem"));
        f->settings().PutSetting(LinkSettings::kCaFile, "lab-ca.pem");
        f->makeLink();
        f->writeServerList({Labsim::server()});
        f->link().RemoteQuery(QStringLiteral("SELECT ACCOUNT FROM LABACCOUNTS"));
        QVERIFY2(f->link().RemoteOk(), qPrintable(f->ws.prompter.notices.join(u'\n')));
    }

    // makeLink(true) enables the log, and the existing line must stay at the top. Each entry is a
    // headline, sql, url and Acc line plus 53 hyphens, all ending in CRLF. A Connection Avail
    // entry carries the new service in its sql line and the previous one in its url line. The
    // failing empty answer adds a QUERY FAIL entry with an empty sql line.
    void activityLogAppendsFiveLinesPerEntry()
    {
        f->settings().PutSetting(QStringLiteral("USER.ACCOUNT"), QStringLiteral("1000"));
        TestData::writeFile(f->ws.filePath("DebugFile.txt"), "an older line\r\n");
        f->makeLink(true);
        f->writeServerList({Labsim::server()});
        const QString service = Labsim::url() + Labsim::servicePath();
        const QString hyphens(53, u'-');

        f->link().RemoteQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        f->writeServerList({Labsim::server(QStringLiteral("empty"))});
        f->link().RemoteQuery(QStringLiteral("SELECT 2 FROM RDB$DATABASE"));

        const QString emptyService = Labsim::url() + Labsim::server(QStringLiteral("empty")).second;
        const QStringList expected = {"an older line",
                                      "Dec/12/2026 10:30:00 am - Connection Avail",
                                      "  sql : " + service,
                                      "  url : ",
                                      "  Acc : 1000",
                                      hyphens,
                                      "Dec/12/2026 10:30:00 am - QUERY",
                                      "  sql : SELECT 1 FROM RDB$DATABASE",
                                      "  url : " + service,
                                      "  Acc : 1000",
                                      hyphens,
                                      "Dec/12/2026 10:30:00 am - Connection Avail",
                                      "  sql : " + emptyService,
                                      "  url : " + service,
                                      "  Acc : 1000",
                                      hyphens,
                                      "Dec/12/2026 10:30:00 am - QUERY",
                                      "  sql : SELECT 2 FROM RDB$DATABASE",
                                      "  url : " + emptyService,
                                      "  Acc : 1000",
                                      hyphens,
                                      "Dec/12/2026 10:30:00 am - QUERY FAIL",
                                      "  sql : ",
                                      "  url : " + emptyService,
                                      "  Acc : 1000",
                                      hyphens};
        QCOMPARE(f->readFile("DebugFile.txt"), expected.join("\r\n") + "\r\n");
    }

    // With logging off no log file is created, and an existing one is left unchanged after
    // makeLink(false).
    void activityLogOffTouchesNoFile()
    {
        f->writeServerList({Labsim::server()});
        f->link().RemoteQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        QVERIFY(f->link().RemoteOk());
        QVERIFY(!QFile::exists(f->ws.filePath("DebugFile.txt")));

        TestData::writeFile(f->ws.filePath("DebugFile.txt"), "kept\r\n");
        f->makeLink(false);
        f->link().RemoteQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        QCOMPARE(f->readFile("DebugFile.txt"), QStringLiteral("kept\r\n"));
    }

    // Only a non-negative whole number is accepted, with surrounding blanks trimmed. Anything else
    // yields no literal, compared as empty, and raises exactly one notice.
    void accountLiteral_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("literal");
        QTest::newRow("whole number") << "1000"
                                      << "1000";
        QTest::newRow("blanks around") << " 1000 "
                                       << "1000";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("SQL after the number") << "1000 OR 1=1"
                                              << "";
        QTest::newRow("negative") << "-5"
                                  << "";
        QTest::newRow("decimal") << "10.5"
                                 << "";
    }
    void accountLiteral()
    {
        QFETCH(QString, account);
        QFETCH(QString, literal);
        f->settings().PutSetting(QStringLiteral("USER.ACCOUNT"), account);
        f->makeLink();
        const std::optional<QString> result = f->link().accountLiteral();
        QCOMPARE(result.value_or(QString()), literal);
        QCOMPARE(f->ws.prompter.notices.size(), literal.isEmpty() ? 1 : 0);
    }

    // CheckInternet probes the repository URL and returns false on a dead host without raising a
    // notice.
    void checkInternet()
    {
        f->settings().PutSetting(LinkSettings::kRepository, Labsim::url() + Labsim::servicePath());
        QVERIFY(f->makeLink().CheckInternet());
        f->settings().PutSetting(LinkSettings::kRepository,
                                 Labsim::deadServer().first + Labsim::servicePath());
        QVERIFY(!f->makeLink().CheckInternet());
        QCOMPARE(f->ws.prompter.notices, QStringList());
    }

    // The packed form must be a single line with a length that is a multiple of 4. Strict base64
    // decoding followed by gunzip must give back the exact bytes.
    void packTextIsGzipInOneBase64Line()
    {
        const QByteArray document = "<xml>\r\n  <rs:data/>\r\n</xml>\r\n";
        const QString packed = RemoteLink::PackText(document);
        QVERIFY(!packed.contains(u'\n'));
        QCOMPARE(packed.size() % 4, 0);
        QCOMPARE(Gzip::decompress(
                     QByteArray::fromBase64(packed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors)),
                 document);
    }
};

// Builds main on a QCoreApplication. The .moc include supplies the meta-object code for the
// in-file Q_OBJECT class.
QTEST_GUILESS_MAIN(TestRemoteLink)
#include "TestRemoteLink.moc"
