#pragma once

#include "link/HttpClient.h"

// Fetches one URL into one file. It goes straight to the server: the service proxy does not apply.
class Downloader
{
public:
    HttpClient& client() { return m_client; }
    // True when the whole answer arrived and was written. A failed download, a redirect among
    // them, leaves an existing file as it was.
    bool download(const QString& url, const QString& filePath);
    // Why the last download failed; empty after a success.
    const QString& lastError() const { return m_lastError; }

private:
    HttpClient m_client;
    QString m_lastError;
};
