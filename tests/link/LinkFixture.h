#pragma once

#include "link/RemoteLink.h"
#include "tests/support/TempWorkstation.h"

#include <QPair>
#include <QTest>
#include <memory>

// The labsim of the test run, as tests/services/labsim.sh exports it.
namespace Labsim {
bool available();
QString url();
QString caFile();
QString servicePath();
// A server of the list: the base address and the service path, optionally behind a fault switch.
QPair<QString, QString> server(const QString& fault = {});
// A server on 127.0.0.1 that refuses connections.
QPair<QString, QString> deadServer();
QString listUrl();
QString firstDownListUrl();
} // namespace Labsim

// Fails under test.sh, skips when run by hand without the service.
#define REQUIRE_LABSIM()                                                                                     \
    do {                                                                                                     \
        if (!Labsim::available()) {                                                                          \
            if (qEnvironmentVariableIsSet("FIELDPOST_TEST_RUN"))                                             \
                QFAIL("FIELDPOST_LABSIM_URL is not set: tests/services/labsim.sh did not start labsim");     \
            QSKIP("labsim is not running: start it with tests/services/labsim.sh (or run ./test.sh)");       \
        }                                                                                                    \
    } while (false)

// A started workstation pointed at labsim (WEB.DNS, WEB.CAFILE) with its link.
class LinkFixture
{
public:
    LinkFixture();
    // The set-up before each test: the fixture of the test class made once, then reset, with a
    // new link.
    static RemoteLink& prepare(std::unique_ptr<LinkFixture>& fixture, bool logEnabled = false);
    // Back to a fresh state between tests: no list, failure record or log file; labsim's list
    // and CA; no proxy, account or other link setting; no notices.
    void reset();

    Settings& settings() { return ws.dm().settings(); }
    const ProgramFolder& folder() { return ws.dm().programFolder(); }
    // A new link over the current settings; logging on or off. Time-outs are short in tests.
    RemoteLink& makeLink(bool logEnabled = false, int timeoutMs = 2000);
    RemoteLink& link() { return *m_link; }

    // Writes servers_dns_emp.ini naming these servers in sections 1, 2, ...
    void writeServerList(const QList<QPair<QString, QString>>& servers);
    QString readFile(const QString& name) const;
    // Removes the file in any letter case.
    void removeFile(const QString& name);

    TempWorkstation ws;

private:
    Account m_account;
    std::unique_ptr<RemoteLink> m_link;
};
