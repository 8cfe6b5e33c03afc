/*
 * Chooses the laboratory server to call. ChooseServiceUrl makes sure the server list file exists,
 * LoadServerList turns its numbered sections into candidate URLs, and ProbeServers posts a probe
 * to each candidate in order until one answers. When none answers, the list is downloaded once
 * more and the candidates are probed a second time. Every failed download or probe adds a line to
 * m_failures, which ChooseServiceUrl clears first and failureReport later condenses for the
 * notice.
 */
#include "link/ServerDiscovery.h"

#include "base/Clock.h"
#include "base/DateFormat.h"
#include "link/ActivityLog.h"
#include "link/Downloader.h"
#include "link/HttpClient.h"
#include "link/LinkSettings.h"
#include "store/Settings.h"

#include <QFileInfo>

#include <algorithm>

namespace {
const QString kListIni = QStringLiteral("SERVERS_DNS_EMP");
}

ServerDiscovery::ServerDiscovery(ProgramFolder folder, Settings& settings, HttpClient& client,
                                 HttpRequest& request, Downloader& downloader, ActivityLog& log,
                                 const Clock& clock)
    : m_folder(folder), m_ini(std::move(folder)), m_settings(settings), m_client(client), m_request(request),
      m_downloader(downloader), m_log(log), m_clock(clock)
{
}

QString ServerDiscovery::ChooseServiceUrl()
{
    // Cleared here so that failureReport describes only this choice.
    m_failures.clear();
    const QString listUrl = LinkSettings::serverListUrl(m_settings);
    // A missing list that cannot be fetched ends the choice at once with empty text. A list
    // already on disk is used as it is, without a download first.
    if (!QFileInfo::exists(m_folder.filePath(listFileName())) && !DownloadServerList(listUrl))
        return {};
    LoadServerList();
    QString found = ProbeServers();
    // The second download replaces a list whose servers all failed. If it fails too, its reason
    // joins the probe failures and the empty result stands.
    if (found.isEmpty() && DownloadServerList(listUrl)) {
        LoadServerList();
        found = ProbeServers();
    }
    return found;
}

void ServerDiscovery::LoadServerList()
{
    m_candidates.clear();
    bool isNumber = false;
    const int count =
        m_ini.IniRead(kListIni, QStringLiteral("INIT"), QStringLiteral("MAXADDR")).toInt(&isNumber);
    // every section costs two reads of the file, so a huge MAXADDR would hold the link for hours
    const int last = std::min(isNumber ? count : 3, LinkSettings::maxServers(m_settings));
    for (int n = 1; n <= last; ++n) {
        const QString section = QString::number(n);
        const QString back = m_ini.IniRead(kListIni, section, QStringLiteral("BACK"));
        // A section with no BACK value adds no candidate, so a candidate's position in
        // ProbeServers can differ from its section number.
        if (!back.isEmpty())
            m_candidates.append(back + m_ini.IniRead(kListIni, section, QStringLiteral("WEB.SERVICE")));
    }
}

QString ServerDiscovery::ProbeServers()
{
    for (int i = 0; i < m_candidates.size(); ++i) {
        const QString& candidate = m_candidates[i];
        // Blank candidates are skipped but still count toward the position passed on, which names
        // the DNS entry written when a probe fails.
        if (candidate.trimmed().isEmpty())
            continue;
        if (CheckServer(i + 1, candidate))
            return candidate;
    }
    return {};
}

bool ServerDiscovery::CheckServer(int position, const QString& url)
{
    m_request.Clear();
    m_request.AddFormField(QStringLiteral("ID"),
                           DateFormat::format(m_clock.now(), QStringLiteral("yymmdd-hhnnss")));
    m_request.AddFormField(QStringLiteral("DB"), QStringLiteral("CORVANE"));
    // The probe is a form post to the candidate's URL plus /ack, with a timestamp as ID. Only
    // probe.ok decides; the body is not read.
    const HttpResult probe = m_client.send(HttpMethod::Post, url + QLatin1String("/ack"), m_request);
    if (probe.ok) {
        m_log.LogActivity(QStringLiteral("Connection Avail"), url);
        return true;
    }
    m_failures.append(probe.error);
    const QString time = DateFormat::format(m_clock.now(), QStringLiteral("mm-dd-yyyy hh:nn:ss"));
    // Each failure records the URL and the time under the key DNS<position> in the ERROR_DNS
    // section.
    m_ini.IniWrite(QStringLiteral("ERROR_DNS"), QStringLiteral("ERROR_DNS"),
                   QStringLiteral("DNS%1").arg(position), url + QLatin1String(" TIME:") + time);
    m_log.LogActivity(QStringLiteral("Connection NOT Avail"), url);
    return false;
}

bool ServerDiscovery::DownloadServerList(const QString& url)
{
    if (m_downloader.download(url, m_folder.filePath(listFileName())))
        return true;
    m_failures.append(QStringLiteral("The server list cannot be fetched: %1").arg(m_downloader.lastError()));
    return false;
}

QString ServerDiscovery::failureReport() const
{
    // a long list of servers failing alike would bury the reason
    constexpr qsizetype kShown = 5;
    QStringList lines = m_failures;
    lines.removeDuplicates();
    // With no failure and no candidate, the list was read but named no usable server. That is
    // reported instead of an empty text.
    if (lines.isEmpty() && m_candidates.isEmpty())
        lines.append(QStringLiteral("The server list %1 names no server.").arg(listFileName()));
    // For example, 8 distinct reasons give the first 5 lines followed by "... and 3 more.".
    if (lines.size() > kShown) {
        const qsizetype more = lines.size() - kShown;
        lines = lines.mid(0, kShown);
        lines.append(QStringLiteral("... and %1 more.").arg(more));
    }
    return lines.join(u'\n');
}
