#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <atomic>
#include <thread>

// A small HTTP proxy on 127.0.0.1 that only tunnels (CONNECT) to 127.0.0.1, asks for Basic
// proxy authorization when given credentials, and records every CONNECT it is sent.
class ConnectProxy
{
public:
    // Empty credentials: every CONNECT is let through.
    explicit ConnectProxy(QByteArray user = {}, QByteArray password = {});
    ~ConnectProxy();

    int port() const { return m_port; }
    struct Seen
    {
        QByteArray requestLine;
        QByteArray proxyAuthorization;
        bool tunnelled = false;
    };
    QList<Seen> seen() const;

private:
    void acceptLoop();
    void serve(int client);

    QByteArray m_expectedAuthorization;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_running{true};
    std::atomic<int> m_active{0};
    std::thread m_thread;
    mutable QMutex m_mutex;
    QList<Seen> m_seen;
};
