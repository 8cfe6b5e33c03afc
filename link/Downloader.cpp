#include "link/Downloader.h"

#include "base/Errors.h"
#include "base/TextFile.h"

bool Downloader::download(const QString& url, const QString& filePath)
{
    m_lastError.clear();
    const HttpResult result = m_client.send(HttpMethod::Get, url, HttpRequest());
    if (!result.ok) {
        m_lastError = result.error;
        return false;
    }
    try {
        TextFile::writeBytes(filePath, result.body);
    } catch (const FieldpostError& error) {
        m_lastError = error.message();
        return false;
    }
    return true;
}
