#pragma once

#include "base/MemoryTable.h"
#include "base/ProgramFolder.h"
#include "link/ActivityLog.h"
#include "link/Downloader.h"
#include "link/HttpClient.h"
#include "link/ProxySettings.h"
#include "link/ServerDiscovery.h"

#include <optional>

struct Account;
class Clock;
class Prompter;
class Settings;

// What the link needs from the workstation when it is created.
struct LinkSetup
{
    ProgramFolder folder;
    Settings& settings;
    Prompter& prompter;
    const Clock& clock;
    // The data module's account, refreshed in place when the laboratory changes it.
    const Account& account;
    // The program was started with a command-line argument.
    bool logEnabled = false;
};

// The workstation's side of the laboratory's web service: queries, scripts and form posts over
// HTTPS to the server that discovery picks before every call. Failures never leave as errors:
// a notice is shown and RemoteOk() is false afterwards.
class RemoteLink
{
public:
    // Names the laboratory's database to the service.
    static QString DbLocator() { return QStringLiteral("10.20.0.14:TAVOLAB"); }

    explicit RemoteLink(const LinkSetup& setup);

    // Afterwards RemoteOk() tells whether the query succeeded; the result table then holds the
    // answer, its cursor on the first row. After a failure the result table is empty.
    void RemoteQuery(const QString& sql);
    // Runs statements separated by ";" on the laboratory's database; the answer is not read.
    void RemoteScript(const QString& script);
    // GET on the repository server's acknowledgement address: can the Internet be reached?
    bool CheckInternet();
    // Why the last CheckInternet failed; empty after a success.
    const QString& internetFailure() const { return m_internetFailure; }
    void LogActivity(const QString& kind, const QString& detail) { m_log.LogActivity(kind, detail); }
    // Bytes gzip-compressed at level 9, then base64 in one line: the ORDER field.
    static QString PackText(const QByteArray& bytes);

    // The account number as an SQL literal for the laboratory's queries; empty, after a notice,
    // when it is not a whole number.
    std::optional<QString> accountLiteral();

    // For posts of other verbs (the order): picks the server, or shows "Server unreachable" and
    // returns false; RemoteOk() is false afterwards either way.
    bool beginCall();
    // Sends rq() to ServiceUrl() followed by verb.
    HttpResult exchange(HttpMethod method, const QString& verb);
    void setRemoteOk(bool ok) { m_remoteOk = ok; }
    // "Connection Fail" with the reason below it.
    void showConnectionFail(const QString& reason);

    bool RemoteOk() const { return m_remoteOk; }
    const QString& ServiceUrl() const { return m_serviceUrl; }
    MemoryTable& vt() { return m_vt; }
    HttpRequest& rq() { return m_rq; }
    HttpClient& web2() { return m_web2; }
    Downloader& download() { return m_download; }
    ServerDiscovery& discovery() { return m_discovery; }
    ProxySettings& proxy() { return m_proxy; }
    ActivityLog& activityLog() { return m_log; }
    // Both request clients at once: tests shorten it, the default is 30 s.
    void setTimeoutMs(int ms);

private:
    Settings& m_settings;
    Prompter& m_prompter;
    const Account& m_account;
    HttpClient m_web2;
    HttpRequest m_rq;
    Downloader m_download;
    ActivityLog m_log;
    ServerDiscovery m_discovery;
    ProxySettings m_proxy;
    MemoryTable m_vt;
    QString m_serviceUrl;
    QString m_internetFailure;
    bool m_remoteOk = false;
};
