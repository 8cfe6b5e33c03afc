#pragma once

#include "base/IniStore.h"

#include <QStringList>

class ActivityLog;
class Clock;
class Downloader;
class HttpClient;
class HttpRequest;
class Settings;

// Picks the first of the laboratory's servers that answers a probe, from the server list file
// "servers_dns_emp.ini" in the workstation folder; fetches the list afresh when none answers.
class ServerDiscovery
{
public:
    static QString listFileName() { return QStringLiteral("servers_dns_emp.ini"); }

    ServerDiscovery(ProgramFolder folder, Settings& settings, HttpClient& client, HttpRequest& request,
                    Downloader& downloader, ActivityLog& log, const Clock& clock);

    // The service URL to use, or empty text when no server answers.
    QString ChooseServiceUrl();
    void LoadServerList();
    QString ProbeServers();
    bool CheckServer(int position, const QString& url);
    bool DownloadServerList(const QString& url);

    const QStringList& candidates() const { return m_candidates; }
    // Why the last ChooseServiceUrl found no server: one line per failed download or probe.
    QString failureReport() const;

private:
    ProgramFolder m_folder;
    IniStore m_ini;
    Settings& m_settings;
    HttpClient& m_client;
    HttpRequest& m_request;
    Downloader& m_downloader;
    ActivityLog& m_log;
    const Clock& m_clock;
    QStringList m_candidates;
    QStringList m_failures;
};
