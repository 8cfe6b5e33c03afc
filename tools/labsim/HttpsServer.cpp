/*
 * Serves HTTPS over OpenSSL on the loopback address, with one request per TLS connection. listen
 * binds the socket and starts acceptLoop on its own thread. acceptLoop hands each accepted socket
 * to a detached thread running serve, and m_active counts those threads so stop can wait for them.
 * serve does the handshake and reads the head up to the blank line, lets RequestHead::parse fill
 * the exchange and return the body length, then reads the body, calls the handler and writes the
 * answer with respond. The handler runs on each connection's own thread, so several calls can run
 * at once.
 */
#include "tools/labsim/HttpsServer.h"

#include "base/Errors.h"
#include "tools/labsim/RequestHead.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A head is refused once it passes 64 KiB, which can be up to one 4096-byte read beyond that size.
// The body limit is handed to RequestHead::parse.
constexpr qsizetype kMaxHeader = 64 * 1024;
constexpr qsizetype kMaxBody = 256 * 1024 * 1024;

SSL_CTX* ctx(void* context)
{
    return static_cast<SSL_CTX*>(context);
}

// Takes the earliest error from OpenSSL's error queue for the calling thread and removes it from
// the queue; text longer than 255 characters is cut.
QString sslError()
{
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return QString::fromLatin1(text);
}

// Unlisted codes get "Server Error" from 500 upward and "Status" below that, so a 403 goes out as
// "403 Status".
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    default:
        return status >= 500 ? "Server Error" : "Status";
    }
}

// Loops because SSL_write may take fewer bytes than asked. Any return of zero or less ends with
// false and leaves the rest unsent.
bool writeAll(SSL* ssl, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const int n = SSL_write(ssl, bytes.constData() + sent, int(bytes.size() - sent));
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Reads until the buffer holds at least `size` bytes; false when the peer stops first.
bool readUntil(SSL* ssl, QByteArray& buffer, qsizetype size)
{
    // Bytes read past `size` stay in the buffer, and serve trims them with left(). A size already
    // reached, including zero, returns true without reading.
    char chunk[16384];
    while (buffer.size() < size) {
        const int n = SSL_read(ssl, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        buffer.append(chunk, n);
    }
    return true;
}

// Looks for the blank line before each read, so a head that is already in the buffer needs no
// further read. headerEnd is the offset of "\r\n\r\n", so the body starts at headerEnd + 4.
bool readHeader(SSL* ssl, QByteArray& buffer, qsizetype& headerEnd)
{
    char chunk[4096];
    while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        if (buffer.size() > kMaxHeader)
            return false;
        const int n = SSL_read(ssl, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        buffer.append(chunk, n);
    }
    return true;
}

// Content-Length counts the answer bytes, and every answer closes the connection, which keeps one
// request per connection. If writing the head fails, the body is not attempted.
void respond(SSL* ssl, const HttpExchange& exchange)
{
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(exchange.status) + ' ' + reasonOf(exchange.status) + "\r\n";
    head += "Content-Type: " + exchange.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(exchange.answer.size()) + "\r\n";
    for (const auto& [name, value] : exchange.answerHeaders)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (writeAll(ssl, head))
        writeAll(ssl, exchange.answer);
}

void plainAnswer(HttpExchange& exchange, int status, const QByteArray& text)
{
    exchange.status = status;
    exchange.contentType = "text/plain";
    exchange.answer = text;
}
} // namespace

// Matches names without regard to case, and the first match wins. An absent header gives an empty
// array, which is what serve's Expect check compares against.
QByteArray HttpExchange::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpsServer::HttpsServer(const QString& certificateFile, const QString& keyFile, Handler handler)
    : m_handler(std::move(handler))
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    m_context = context;
    // Refuses protocol versions below TLS 1.2.
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // The chain file may hold the server certificate followed by intermediates. check_private_key
    // confirms that the loaded key belongs to that certificate.
    if (SSL_CTX_use_certificate_chain_file(context, certificateFile.toLocal8Bit().constData()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1)
        throw FieldpostError(
            QStringLiteral("Cannot use the server certificate %1: %2").arg(certificateFile, sslError()));
}

HttpsServer::~HttpsServer()
{
    // Stops first, because connection threads create their SSL objects from this context.
    stop();
    SSL_CTX_free(ctx(m_context));
}

void HttpsServer::listen(int port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0) {
        // errno is read before close, because close could overwrite it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(m_listener);
        m_listener = -1;
        throw FieldpostError(QStringLiteral("Cannot listen on 127.0.0.1:%1: %2").arg(port).arg(reason));
    }
    m_running = true;
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

void HttpsServer::stop()
{
    // exchange makes a second stop, or a stop without a listen, return at once.
    if (!m_running.exchange(false))
        return;
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptThread.join();
    ::close(m_listener);
    // Connection threads are detached, so waiting for them means polling m_active every 20 ms.
    while (m_active > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void HttpsServer::acceptLoop()
{
    while (m_running) {
        pollfd waiting{m_listener, POLLIN, 0};
        // The 200 ms timeout makes the loop recheck m_running about five times a second.
        if (::poll(&waiting, 1, 200) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        // Counted before the thread starts, so stop cannot see zero while a connection is about to
        // be served.
        ++m_active;
        std::thread([this, socket] {
            serve(socket);
            --m_active;
        }).detach();
    }
}

void HttpsServer::serve(int socket)
{
    // A client that stalls must not hold its thread for ever.
    timeval limit{60, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(ctx(m_context));
    SSL_set_fd(ssl, socket);
    // A failed handshake skips the request and SSL_shutdown, but still frees the SSL object and
    // closes the socket.
    if (SSL_accept(ssl) == 1) {
        HttpExchange exchange;
        QByteArray buffer;
        qsizetype headerEnd = -1;
        if (readHeader(ssl, buffer, headerEnd)) {
            // parse gets the head without its blank line. A negative result leaves the handler
            // unrun and sends whatever status parse left in the exchange.
            const qsizetype length =
                RequestHead::parse(QByteArrayView(buffer).first(headerEnd), exchange, kMaxBody);
            if (length >= 0) {
                QByteArray body = buffer.mid(headerEnd + 4);
                // Sends the interim 100 only when the client asked for it and the body has not all
                // arrived yet.
                if (exchange.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0 &&
                    body.size() < length)
                    writeAll(ssl, "HTTP/1.1 100 Continue\r\n\r\n");
                if (readUntil(ssl, body, length)) {
                    // left drops any bytes past the declared length.
                    exchange.body = body.left(length);
                    m_handler(exchange);
                } else {
                    // A peer that ends or times out before the full body gets a 400 instead of a
                    // call to the handler.
                    plainAnswer(exchange, 400, "The body ended early.");
                }
            }
            respond(ssl, exchange);
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(socket);
}
