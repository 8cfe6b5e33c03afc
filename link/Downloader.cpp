#include "link/Downloader.h"

#include <QSaveFile>

bool Downloader::download(const QString& url, const QString& filePath)
{
    m_lastError.clear();
    const HttpResult result = m_client.send(HttpMethod::Get, url, HttpRequest());
    if (!result.ok) {
        m_lastError = result.error;
        return false;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(result.body) != result.body.size() || !file.commit()) {
        m_lastError = QStringLiteral("Cannot write %1: %2").arg(filePath, file.errorString());
        return false;
    }
    return true;
}
