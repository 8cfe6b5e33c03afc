#pragma once

#include <QString>

class HttpClient;
class ProgramFolder;
class Settings;

// The settings of the lab link that are not the proxy's: where the server list comes from, the
// web service's login, the site's extra certificate authority and the repository server.
namespace LinkSettings {
inline const QString kServerList = QStringLiteral("WEB.DNS");
inline const QString kServiceUser = QStringLiteral("WEB.USER");
inline const QString kServicePassword = QStringLiteral("WEB.PASSWORD");
inline const QString kCaFile = QStringLiteral("WEB.CAFILE");
inline const QString kRepository = QStringLiteral("WEB.REPOSITORY");
inline const QString kMaxServers = QStringLiteral("WEB.MAXSERVERS");
inline const QString kMaxAnswerBytes = QStringLiteral("WEB.MAXANSWER");
inline const QString kDeadlineSeconds = QStringLiteral("WEB.DEADLINE");

// Real server lists name a handful of servers; MAXADDR beyond this is taken as this.
inline constexpr int kDefaultMaxServers = 100;

// The maker's web site; a deployment value that sites normally replace through WEB.DNS.
inline const QString kMakerSite = QStringLiteral("https://www.corvanica.com/");

QString serverListUrl(const Settings& settings);
// The repository server's service URL; its "/ack" is the Internet check.
QString repositoryUrl(const Settings& settings);
// Service login and extra CA file for the service client.
void applyServiceLogin(const Settings& settings, HttpClient& client);
// A relative WEB.CAFILE names a file of the workstation folder, wherever the program was started.
void applyCaFile(const Settings& settings, const ProgramFolder& folder, HttpClient& client);
// The largest answer (bytes) and the longest request (seconds) a client accepts.
void applyLimits(const Settings& settings, HttpClient& client);
// The most sections of the server list that are read.
int maxServers(const Settings& settings);
} // namespace LinkSettings
