/*
 * Sends one HTTP request at a time through libcurl and turns the exchange into an HttpResult with
 * a readable error text. send builds a Transfer that owns the easy and multi handles and every
 * buffer libcurl points at. It sets the connection, proxy and request options on that Transfer
 * from the client's current members. perform then drives the multi handle in a polling loop that
 * can end early on a stop request, a stall or the overall deadline. outcome reads the status, the
 * flags left by perform and by the write callback, and libcurl's result code, and picks one error
 * text in a fixed order of precedence.
 */
#include "link/HttpClient.h"

#include "base/StopRequest.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <openssl/ssl.h>

namespace {
void initCurlOnce()
{
    // call_once runs the global init once per process, even when clients are created on several
    // threads; libcurl needs it before any handle is made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the write callback keeps: the answer so far and why it stopped reading, if it did.
struct Answer
{
    QByteArray body;
    qint64 limit = 0;
    bool tooLarge = false;
    bool outOfMemory = false;
};

// Called by libcurl, a C library: nothing may be thrown through it. Returning less than it was
// given ends the exchange.
size_t appendBody(char* data, size_t size, size_t count, void* target) noexcept
{
    Answer& answer = *static_cast<Answer*>(target);
    // The limit is compared with the room left (limit minus bytes kept), not with kept plus
    // incoming. With a limit of 100 and 90 bytes kept, a chunk of 11 is refused, because 11 > 10.
    const size_t bytes = size * count;
    if (qint64(bytes) > answer.limit - answer.body.size()) {
        answer.tooLarge = true;
        // Returning 0 makes libcurl abort with a write error; tooLarge lets outcome report the
        // real cause instead.
        return 0;
    }
    try {
        answer.body.append(data, qsizetype(bytes));
    } catch (...) {
        answer.outOfMemory = true;
        return 0;
    }
    return bytes;
}

// Adds the site's CA file to the system store that libcurl has already loaded.
CURLcode addCaFile(CURL*, void* sslContext, void* caFile) noexcept
{
    const QByteArray& path = *static_cast<const QByteArray*>(caFile);
    // Runs while libcurl sets up the TLS context. A load failure ends the exchange with
    // CURLE_SSL_CACERT_BADFILE, which transferFailure turns into a message naming WEB.CAFILE.
    if (SSL_CTX_load_verify_locations(static_cast<SSL_CTX*>(sslContext), path.constData(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

QString proxyRefused()
{
    return QStringLiteral("The proxy refused its user and password (HTTP 407): check the proxy settings.");
}

// Sum of bytes received and sent so far. perform compares it between rounds to tell a moving
// exchange from a stalled one.
curl_off_t bytesMoved(CURL* easy)
{
    curl_off_t down = 0;
    curl_off_t up = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
    return down + up;
}
} // namespace

HttpClient::HttpClient()
{
    initCurlOnce();
}

void HttpClient::setCredentials(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

// One request's handles and every buffer libcurl keeps a pointer to, alive until the exchange ends.
struct HttpClient::Transfer
{
    // Members are destroyed in reverse order, so the multi handle is cleaned up before the easy
    // handle.
    std::unique_ptr<CURL, EasyDeleter> easy{curl_easy_init()};
    std::unique_ptr<CURLM, MultiDeleter> multi{curl_multi_init()};
    std::unique_ptr<curl_slist, ListDeleter> headers;
    // libcurl writes its error text into this array during the transfer, so the array must live as
    // long as the handle. transferFailure uses it when its first byte is set.
    char errorText[CURL_ERROR_SIZE] = {};
    QByteArray caFile;
    QByteArray body;
    Answer answer;
    // Keeps this preset unless perform reads a finished message, so an exchange that perform cut
    // short carries a time-out code.
    CURLcode code = CURLE_OPERATION_TIMEDOUT;
    bool stalled = false;
    bool overdue = false;
    bool stopped = false;

    CURL* handle() const { return easy.get(); }
};

HttpResult HttpClient::send(HttpMethod method, const QString& url, const HttpRequest& request)
{
    // A stop that is already pending ends the call before any handle is created.
    StopRequest::check();
    Transfer transfer;
    // Either init may return null; the result then has status 0 and ok false.
    if (!transfer.easy || !transfer.multi) {
        HttpResult failed;
        failed.error = QStringLiteral("The HTTP client could not be created.");
        return failed;
    }
    setConnectionOptions(transfer, url);
    setProxyOptions(transfer);
    setRequestOptions(transfer, method, request);
    perform(transfer);
    // only now, with libcurl's handles let go
    if (transfer.stopped)
        StopRequest::check();
    HttpResult result = outcome(transfer, url);
    // Moved out because the Transfer, with its answer, is destroyed when send returns.
    result.body = std::move(transfer.answer.body);
    return result;
}

void HttpClient::setConnectionOptions(Transfer& transfer, const QString& url) const
{
    CURL* e = transfer.handle();
    // libcurl copies the texts it is given, except the error buffer and the callback data.
    curl_easy_setopt(e, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer.errorText);
    // NOSIGNAL stops libcurl from using signals for its time-outs, which matters when send runs
    // off the main thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Credentials travel on every request, so only an encrypted channel is acceptable.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, m_user.isEmpty() ? "http,https" : "https");
    curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent().toLatin1().constData());
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    // Only the connect phase uses libcurl's own time-out; perform enforces the same value on the
    // wait for data.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1));
    if (!m_caFile.isEmpty()) {
        // Made absolute so a later change of working directory does not change which file is read.
        // Stored in the Transfer because the callback reaches it through a pointer during the
        // exchange.
        transfer.caFile = QFileInfo(m_caFile).absoluteFilePath().toLocal8Bit();
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, addCaFile);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &transfer.caFile);
    }
    if (!m_user.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(e, CURLOPT_USERNAME, m_user.toUtf8().constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, m_password.toUtf8().constData());
    }
}

void HttpClient::setProxyOptions(Transfer& transfer) const
{
    CURL* e = transfer.handle();
    // An empty host counts as no proxy, even when a ProxyServer is set.
    if (!m_proxy || m_proxy->host.isEmpty()) {
        // The proxy is the workstation's own setting; the environment's proxy variables do not apply.
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        return;
    }
    curl_easy_setopt(e, CURLOPT_PROXY, m_proxy->host.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_PROXYPORT, long(m_proxy->port));
    curl_easy_setopt(e, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    // The request is tunnelled with CONNECT, so a proxy refusal on that step shows up in
    // CURLINFO_HTTP_CONNECTCODE, which transferFailure checks.
    curl_easy_setopt(e, CURLOPT_HTTPPROXYTUNNEL, 1L);
    curl_easy_setopt(e, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, m_proxy->user.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, m_proxy->password.toUtf8().constData());
}

void HttpClient::setRequestOptions(Transfer& transfer, HttpMethod method, const HttpRequest& request) const
{
    CURL* e = transfer.handle();
    const QByteArray accept = "Accept: " + request.accept().toLatin1();
    curl_slist* headers = curl_slist_append(nullptr, accept.constData());
    // The service answers at once; waiting for "100 Continue" would only add a delay.
    headers = curl_slist_append(headers, "Expect:");
    // A body is sent whenever there are fields, even on a GET, and always on a POST, even when it
    // is empty.
    if (!request.fields().isEmpty() || method == HttpMethod::Post) {
        transfer.body = request.body();
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        // With the size given explicitly, libcurl does not measure the body with strlen.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.body.size()));
        // libcurl keeps only this pointer, so transfer.body must outlive the exchange; that is why
        // the body is held in the Transfer.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, transfer.body.constData());
        // Setting post fields makes libcurl send a POST; the custom verb puts GET back on the
        // request line while the body is still sent.
        if (method == HttpMethod::Get)
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    // Handed to the Transfer at once so the list is freed when the Transfer ends; libcurl only
    // points at it during the exchange.
    transfer.headers.reset(headers);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    // The write callback checks this copy of the limit, which also covers answers that do not
    // announce their size.
    transfer.answer.limit = m_maxAnswerBytes;
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer.answer);
    // refused before the first byte when the peer announces the size
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_maxAnswerBytes));
}

void HttpClient::perform(Transfer& transfer) const
{
    CURL* e = transfer.handle();
    CURLM* multi = transfer.multi.get();
    // The multi interface is used instead of a blocking perform so that the loop can check the
    // stop request, the hook and both clocks between rounds.
    curl_multi_add_handle(multi, e);
    QElapsedTimer sinceStart;
    sinceStart.start();
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    curl_off_t lastMoved = 0;
    int running = 1;
    while (true) {
        curl_multi_perform(multi, &running);
        if (running == 0)
            break;
        // Waits at most 50 ms for socket activity, so the checks below run at short intervals even
        // while no data moves.
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        if (m_waitHook)
            m_waitHook();
        if (StopRequest::pending()) {
            transfer.stopped = true;
            break;
        }
        // A stall counts from the last change in bytes moved, so a slow but steady peer is never
        // stopped by the time-out, only by the deadline. With 30000 ms, 30 s or more without a
        // single byte marks it stalled.
        const curl_off_t moved = bytesMoved(e);
        if (moved != lastMoved) {
            lastMoved = moved;
            sinceProgress.restart();
        } else if (sinceProgress.elapsed() > m_timeoutMs) {
            transfer.stalled = true;
            break;
        }
        if (sinceStart.elapsed() > m_deadlineMs) {
            transfer.overdue = true;
            break;
        }
    }
    // When the loop broke off early, no done message is queued, so transfer.code keeps its preset
    // time-out code.
    int pending = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &pending)) {
        if (message->msg == CURLMSG_DONE)
            transfer.code = message->data.result;
    }
    // Detaches the easy handle before the Transfer's members clean up both handles.
    curl_multi_remove_handle(multi, e);
}

HttpResult HttpClient::outcome(Transfer& transfer, const QString& url) const
{
    HttpResult result;
    // Status stays 0 when no response arrived.
    curl_easy_getinfo(transfer.handle(), CURLINFO_RESPONSE_CODE, &result.status);
    if (result.status >= 300 && result.status < 400) {
        const char* location = nullptr;
        curl_easy_getinfo(transfer.handle(), CURLINFO_REDIRECT_URL, &location);
        // A null location gives an empty redirect.
        result.redirect = QString::fromUtf8(location);
    }
    // Checked from most specific to most general: perform's own stops, then size and memory, then
    // libcurl's code, and last the HTTP status. A write aborted by the callback is therefore
    // reported by its cause, not as a write error.
    if (transfer.stalled) {
        result.error = QStringLiteral("No answer from %1 within %2 ms.").arg(url).arg(m_timeoutMs);
    } else if (transfer.overdue) {
        result.error =
            QStringLiteral("%1 did not complete its answer within %2 s.").arg(url).arg(m_deadlineMs / 1000);
    } else if (transfer.answer.tooLarge || transfer.code == CURLE_FILESIZE_EXCEEDED) {
        result.error = QStringLiteral("The answer of %1 is larger than %2 bytes; it was refused.")
                           .arg(url)
                           .arg(m_maxAnswerBytes);
    } else if (transfer.answer.outOfMemory) {
        result.error = QStringLiteral("The answer of %1 does not fit in memory.").arg(url);
    } else if (transfer.code != CURLE_OK) {
        result.error = transferFailure(transfer, url);
    } else if (result.status >= 400) {
        result.error = statusFailure(result, url);
    } else {
        result.ok = true;
    }
    return result;
}

QString HttpClient::transferFailure(Transfer& transfer, const QString& url) const
{
    const QUrl address(url);
    // The port appears only when the URL names one; QUrl::port returns -1 otherwise.
    const QString server =
        address.port() > 0 ? QStringLiteral("%1:%2").arg(address.host()).arg(address.port()) : address.host();
    // libcurl's own error buffer, when filled, is preferred over the generic text for the code.
    const QString detail = transfer.errorText[0] ? QString::fromLocal8Bit(transfer.errorText)
                                                 : QString::fromLatin1(curl_easy_strerror(transfer.code));
    long proxyStatus = 0;
    // Checked before the switch, so a proxy refusal gets its own text whatever code libcurl
    // returned.
    curl_easy_getinfo(transfer.handle(), CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    if (proxyStatus == 407)
        return proxyRefused();
    switch (transfer.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The server name %1 is not known (%2).").arg(address.host(), url);
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("The proxy server name is not known: check the proxy settings.");
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(transfer.handle(), CURLINFO_OS_ERRNO, &osError);
        // The operating system's error number, when set, is preferred over libcurl's text.
        const QString why = osError ? QString::fromLocal8Bit(std::strerror(int(osError))) : detail;
        return QStringLiteral("The server %1 cannot be reached: %2.").arg(server, why);
    }
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("No answer from %1 within %2 ms.").arg(url).arg(m_timeoutMs);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral(
                   "The certificate of the server %1 is not trusted (%2). If the laboratory uses a "
                   "certificate authority of its own, name its file in the setting WEB.CAFILE.")
            .arg(server, detail);
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("The certificate authority file %1 (setting WEB.CAFILE) cannot be read.")
            .arg(QString::fromLocal8Bit(transfer.caFile));
    case CURLE_UNSUPPORTED_PROTOCOL:
        // With credentials set, only https is allowed, so an http URL fails with this code and
        // gets its own explanation.
        if (!m_user.isEmpty() && address.scheme() == QLatin1String("http"))
            return QStringLiteral("%1 is refused: the service login is only sent over https.").arg(url);
        return QStringLiteral("%1: %2").arg(url, detail);
    default:
        return QStringLiteral("%1: %2").arg(url, detail);
    }
}

QString HttpClient::statusFailure(const HttpResult& result, const QString& url) const
{
    // A 401 without a configured user falls through to the generic status text.
    if (result.status == 401 && !m_user.isEmpty())
        return QStringLiteral(
                   "%1 refused the login of the user \"%2\" (HTTP 401): check the settings WEB.USER "
                   "and WEB.PASSWORD.")
            .arg(url, m_user);
    if (result.status == 407)
        return proxyRefused();
    return QStringLiteral("%1 answered HTTP status %2.").arg(url).arg(result.status);
}
