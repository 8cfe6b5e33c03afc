#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

struct HttpExchange
{
    QByteArray method;
    // The request target as sent, and its path without the query string.
    QByteArray target;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;

    int status = 200;
    QByteArray contentType = "text/plain";
    QByteArray answer;
    QList<QPair<QByteArray, QByteArray>> answerHeaders;
};

// A small HTTPS/1.1 server on 127.0.0.1 over OpenSSL: one thread per connection, one request per
// connection. Unlike common embedded servers it reads a request body on any method, because the
// workstation sends its queries as a GET with a form body.
class HttpsServer
{
public:
    using Handler = std::function<void(HttpExchange&)>;

    // Throws a FieldpostError when the certificate or key cannot be used.
    HttpsServer(const QString& certificateFile, const QString& keyFile, Handler handler);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Binds 127.0.0.1:port and accepts in a background thread; throws when the port is taken.
    void listen(int port);
    void stop();

private:
    void acceptLoop();
    void serve(int socket);

    void* m_context = nullptr;
    Handler m_handler;
    int m_listener = -1;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_active{0};
    std::thread m_acceptThread;
};
