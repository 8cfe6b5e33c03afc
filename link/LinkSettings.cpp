/*
 * Reads the link's WEB.* settings, supplies a default where one is missing or invalid, and passes
 * the values to an HttpClient. Each apply function only calls the client's setters, so it takes
 * effect from that client's next send.
 */
#include "link/LinkSettings.h"

#include "base/ProgramFolder.h"
#include "link/HttpClient.h"
#include "store/Settings.h"

#include <QDir>

namespace LinkSettings {

QString serverListUrl(const Settings& settings)
{
    // The default list URL is built on kMakerSite and is used whenever WEB.DNS is not stored.
    return settings.GetSetting(kServerList, kMakerSite + QLatin1String("servers_dns_emp.ini"));
}

QString repositoryUrl(const Settings& settings)
{
    return settings.GetSetting(kRepository, kMakerSite + QLatin1String("corvane/orderhub.dll"));
}

void applyServiceLogin(const Settings& settings, HttpClient& client)
{
    client.setCredentials(settings.GetSetting(kServiceUser, QStringLiteral("WebDAV")),
                          settings.GetSetting(kServicePassword, QStringLiteral("harbor*quillstone352")));
}

void applyCaFile(const Settings& settings, const ProgramFolder& folder, HttpClient& client)
{
    // Trimmed so that a value of only spaces means no CA file.
    const QString file = settings.GetSetting(kCaFile).trimmed();
    // An empty value is passed through as it is, which clears any CA file set earlier.
    client.setCaFile(file.isEmpty() || QDir::isAbsolutePath(file) ? file : folder.filePath(file));
}

void applyLimits(const Settings& settings, HttpClient& client)
{
    bool isNumber = false;
    const qint64 bytes = settings.GetSetting(kMaxAnswerBytes).toLongLong(&isNumber);
    // Zero, negative and non-numeric values fall back to the default.
    client.setMaxAnswerBytes(isNumber && bytes > 0 ? bytes : HttpClient::kDefaultMaxAnswerBytes);
    const int seconds = settings.GetSetting(kDeadlineSeconds).toInt(&isNumber);
    // Seconds are capped at 86400 before multiplying by 1000, which keeps the product within int:
    // 86400 gives 86400000 ms.
    client.setDeadlineMs(isNumber && seconds > 0 && seconds <= 86400 ? seconds * 1000
                                                                     : HttpClient::kDefaultDeadlineMs);
}

int maxServers(const Settings& settings)
{
    bool isNumber = false;
    const int limit = settings.GetSetting(kMaxServers).toInt(&isNumber);
    // 0 is accepted as it is; a negative or non-numeric value gives 100.
    return isNumber && limit >= 0 ? limit : kDefaultMaxServers;
}

} // namespace LinkSettings
