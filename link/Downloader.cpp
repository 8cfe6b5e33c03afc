/*
 * Runs one GET through its HttpClient and writes the body to the file only after a transport
 * success and a status below 300. Any failure sets lastError and returns false. The error is
 * cleared first, so a success leaves it empty.
 */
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
    // libcurl does not follow it: what came is a page about the move, never the file
    if (result.status >= 300) {
        m_lastError =
            QStringLiteral("%1 redirects to %2 (HTTP %3); the file is only taken from its own address.")
                .arg(url, result.redirect.isEmpty() ? QStringLiteral("another address") : result.redirect)
                .arg(result.status);
        return false;
    }
    try {
        // A write failure throws FieldpostError, which is caught here so download reports false.
        TextFile::writeBytes(filePath, result.body);
    } catch (const FieldpostError& error) {
        m_lastError = error.message();
        return false;
    }
    return true;
}
