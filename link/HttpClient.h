#pragma once

#include "link/HttpRequest.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

enum class HttpMethod { Get, Post };

struct HttpResult
{
    // False on a failed connection, a TLS failure, a time-out or an HTTP status of 400 or above.
    bool ok = false;
    long status = 0;
    QByteArray body;
    // What went wrong, in words a person can act on; empty when ok.
    QString error;
    // Where a 3xx answer points; the client never follows it.
    QString redirect;
};

struct ProxyServer
{
    QString host;
    int port = 8080;
    QString user;
    QString password;
};

// The HTTPS client of the link: one request at a time on the calling thread, a fresh connection
// for every request, certificates verified against the system store plus an optional CA file.
class HttpClient
{
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    // Far beyond any table the laboratory sends, and any exchange on a slow line.
    static constexpr qint64 kDefaultMaxAnswerBytes = 256 * 1024 * 1024;
    static constexpr int kDefaultDeadlineMs = 300000;
    static QString userAgent()
    {
        return QStringLiteral("Mozilla/4.0 (compatible; Clever Internet Suite 6.2)");
    }

    HttpClient();

    // Basic authentication offered on every request; none when the user is empty.
    void setCredentials(const QString& user, const QString& password);
    // Longest wait for the connection and for any progress of the exchange.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    // A larger answer is refused as soon as it is known to be larger, without reading it all.
    void setMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }
    // Longest time a request may take from start to end, however its peer trickles.
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }
    // A PEM file of further certificate authorities the site trusts; empty for none.
    void setCaFile(const QString& path) { m_caFile = path; }
    void setProxy(const std::optional<ProxyServer>& proxy) { m_proxy = proxy; }
    const std::optional<ProxyServer>& proxy() const { return m_proxy; }
    // Called repeatedly while a request waits, so a window can repaint without taking input.
    void setWaitHook(std::function<void()> hook) { m_waitHook = std::move(hook); }

    // Sends the request's form fields as the body (also on a GET) when it has any. Throws
    // StopRequested when the process is asked to stop meanwhile.
    HttpResult send(HttpMethod method, const QString& url, const HttpRequest& request);

private:
    struct Transfer;

    void setConnectionOptions(Transfer& transfer, const QString& url) const;
    void setProxyOptions(Transfer& transfer) const;
    void setRequestOptions(Transfer& transfer, HttpMethod method, const HttpRequest& request) const;
    // Runs the exchange to its end, or until nothing moved for longer than the time-out, the
    // deadline passed or the process was asked to stop.
    void perform(Transfer& transfer) const;
    HttpResult outcome(Transfer& transfer, const QString& url) const;
    // Why libcurl gave up on the exchange.
    QString transferFailure(Transfer& transfer, const QString& url) const;
    QString statusFailure(const HttpResult& result, const QString& url) const;

    QString m_user;
    QString m_password;
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_maxAnswerBytes = kDefaultMaxAnswerBytes;
    int m_deadlineMs = kDefaultDeadlineMs;
    QString m_caFile;
    std::optional<ProxyServer> m_proxy;
    std::function<void()> m_waitHook;
};
