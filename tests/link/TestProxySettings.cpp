/*
 * Tests how the link stores and applies proxy settings. SaveProxySettings writes the PROXY.*
 * settings, replaces an unusable port with 8080 and, when the proxy is switched on, gives it to
 * web2. panelValues reads the same values back for the settings panel. Two tests run real calls
 * through ConnectProxy, a local proxy built with an expected user and password, and inspect what
 * it received. The rest check only stored and applied values.
 */
#include "link/LinkSettings.h"
#include "tests/link/ConnectProxy.h"
#include "tests/link/LinkFixture.h"

#include <QTest>

class TestProxySettings : public QObject
{
    Q_OBJECT
private:
    // Prepared anew by init before each test function.
    std::unique_ptr<LinkFixture> f;

private slots:
    void init()
    {
        REQUIRE_LABSIM();
        LinkFixture::prepare(f);
    }
    void cleanupTestCase() { f.reset(); }

    void requestsTunnelThroughProxyWithBasicAuth()
    {
        // The password contains a colon, so the Basic credential holds more than one colon and
        // must still be sent exactly as given.
        ConnectProxy proxy("proxyuser", "pr0xy:pass");
        // Arguments, in the order savedValues confirms: host, user, use flag, show-password flag,
        // port as text, password.
        f->link().proxy().SaveProxySettings("127.0.0.1", "proxyuser", true, false,
                                            QString::number(proxy.port()), "pr0xy:pass");
        // The server list is written after the proxy is saved, so the probe and the query both go
        // through it.
        f->writeServerList({Labsim::server()});
        f->link().RemoteQuery(QStringLiteral("SELECT LABNAME FROM LABACCOUNTS WHERE ACCOUNT=1000"));

        QVERIFY(f->link().RemoteOk());
        QCOMPARE(f->link().vt().text("LABNAME"), QStringLiteral("DEMO CLINIC"));
        const QList<ConnectProxy::Seen> seen = proxy.seen();
        // The probe and the query, each on its own connection.
        QCOMPARE(seen.size(), 2);
        // host:port of the service URL, which CONNECT asks the proxy to tunnel to.
        const QByteArray target = QUrl(Labsim::url()).authority().toLatin1();
        for (const ConnectProxy::Seen& s : seen) {
            QCOMPARE(s.requestLine, "CONNECT " + target + " HTTP/1.1");
            // The expected header is "Basic " plus the base64 of user, colon and password.
            QCOMPARE(s.proxyAuthorization, "Basic " + QByteArray("proxyuser:pr0xy:pass").toBase64());
            QVERIFY(s.tunnelled);
        }
    }

    // The proxy refuses the wrong password with 407. The probe fails and the notice names that
    // status on its second line.
    void wrongProxyPasswordFailsTheProbe()
    {
        ConnectProxy proxy("proxyuser", "right");
        f->link().proxy().SaveProxySettings("127.0.0.1", "proxyuser", true, false,
                                            QString::number(proxy.port()), "wrong");
        f->writeServerList({Labsim::server()});
        f->link().RemoteQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        QVERIFY(!f->link().RemoteOk());
        QCOMPARE(
            f->ws.prompter.notices.value(0),
            QStringLiteral("Server unreachable|Check Internet Connection\nThe proxy refused its user and "
                           "password (HTTP 407): check the proxy settings."));
    }

    // Ports that are not numbers, are empty, or lie above the valid port range are stored as 8080.
    // The last column is what must be stored.
    void savedValues_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("useProxy");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("storedPort");
        QTest::newRow("number kept") << "3128" << true << true << "3128";
        QTest::newRow("text becomes 8080") << "abc" << false << false << "8080";
        QTest::newRow("empty becomes 8080") << "" << true << false << "8080";
        QTest::newRow("out of range becomes 8080") << "70000" << true << false << "8080";
    }
    void savedValues()
    {
        QFETCH(QString, port);
        QFETCH(bool, useProxy);
        QFETCH(bool, show);
        QFETCH(QString, storedPort);
        f->link().proxy().SaveProxySettings("proxy.site.example", "nurse", useProxy, show, port, "secret");
        Settings& s = f->settings();
        QCOMPARE(s.GetSetting("PROXY.SERVER"), QStringLiteral("proxy.site.example"));
        QCOMPARE(s.GetSetting("PROXY.USER"), QStringLiteral("nurse"));
        QCOMPARE(s.GetSetting("PROXY.PASS"), QStringLiteral("secret"));
        QCOMPARE(s.GetSetting("PROXY.PORT"), storedPort);
        QCOMPARE(s.GetSetting("PROXY.USE"), QString(useProxy ? "T" : "F"));
        QCOMPARE(s.GetSetting("PROXY.SHOW"), QString(show ? "T" : "F"));
        // web2 holds a proxy only when the use flag was set, and it uses the stored, corrected
        // port.
        QCOMPARE(f->link().web2().proxy().has_value(), useProxy);
        if (useProxy)
            QCOMPARE(f->link().web2().proxy()->port, storedPort.toInt());

        const ProxyPanelValues panel = f->link().proxy().panelValues();
        QCOMPARE(panel.port, storedPort);
        QCOMPARE(panel.useProxy, useProxy);
        QCOMPARE(panel.showPassword, show);
    }

    // Turning the proxy off is stored, but the proxy in use stays until the next start.
    void unticking_keepsAppliedProxyForTheRun()
    {
        // The first save applies the proxy to web2. The second stores F, but web2 keeps the proxy
        // until a new link is built by makeLink.
        f->link().proxy().SaveProxySettings("proxy.site.example", "", true, false, "8081", "");
        f->link().proxy().SaveProxySettings("proxy.site.example", "", false, false, "8081", "");
        QCOMPARE(f->settings().GetSetting("PROXY.USE"), QStringLiteral("F"));
        QVERIFY(f->link().web2().proxy().has_value());
        QVERIFY(!f->makeLink().web2().proxy().has_value());
    }

    // With no saved settings the panel shows port 8080 and both flags off.
    void panelDefaultsWithoutSettings()
    {
        const ProxyPanelValues panel = f->link().proxy().panelValues();
        QCOMPARE(panel.port, QStringLiteral("8080"));
        QVERIFY(!panel.useProxy);
        QVERIFY(!panel.showPassword);
    }
};

// Builds main on a QCoreApplication. The .moc include supplies the meta-object code for the
// in-file Q_OBJECT class.
QTEST_GUILESS_MAIN(TestProxySettings)
#include "TestProxySettings.moc"
