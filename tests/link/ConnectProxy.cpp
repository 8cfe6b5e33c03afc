/*
 * Implements the test proxy. The constructor binds a listener to a free loopback port and starts
 * an accept thread. Each client is served on a detached thread that reads the request head,
 * records it under the mutex, and then refuses it, answers 502, or relays bytes both ways to a
 * loopback upstream. m_running stops the accept loop, and m_active counts serving threads so the
 * destructor can wait until none still uses the object.
 */
#include "tests/link/ConnectProxy.h"

#include <QMutexLocker>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Loops because send may take only part of the bytes. MSG_NOSIGNAL keeps a closed peer from
// raising SIGPIPE. On an error or zero it gives up without a report.
void sendAll(int socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

// Returns -1 when nothing listens on the port, which serve turns into a 502.
int connectLoopback(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Copies whichever side has data to the other. It stops when either side closes or fails (recv
// returns zero or less), or after 10 s without any data. POLLHUP and POLLERR are included so a
// hang-up reaches recv and ends the relay.
void relay(int a, int b)
{
    char buffer[16384];
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    while (::poll(fds, 2, 10000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            sendAll(fds[1 - i].fd, QByteArray(buffer, n));
        }
    }
}
} // namespace

ConnectProxy::ConnectProxy(QByteArray user, QByteArray password)
{
    // The header value is compared whole. For user "u" and password "p" the expected value is
    // "Basic dTpw".
    if (!user.isEmpty())
        m_expectedAuthorization = "Basic " + (user + ':' + password).toBase64();
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so bind picks a free one, which getsockname then reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 16);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    // Started last, once m_port and the listener are ready for the thread to use.
    m_thread = std::thread([this] { acceptLoop(); });
}

ConnectProxy::~ConnectProxy()
{
    // acceptLoop polls in 100 ms steps, so it sees the flag within that time and the join returns.
    m_running = false;
    m_thread.join();
    ::close(m_listener);
    // Serving threads are detached and use this object, so destruction waits until their count
    // falls to zero.
    while (m_active > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

QList<ConnectProxy::Seen> ConnectProxy::seen() const
{
    QMutexLocker lock(&m_mutex);
    return m_seen;
}

void ConnectProxy::acceptLoop()
{
    while (m_running) {
        // A 100 ms wait, so m_running is checked often even when no client comes.
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // Counted before the thread starts, so the destructor cannot miss a thread that is about
        // to run.
        ++m_active;
        std::thread([this, client] {
            serve(client);
            ::close(client);
            --m_active;
        }).detach();
    }
}

void ConnectProxy::serve(int client)
{
    QByteArray head;
    char c;
    // Reads one byte at a time so no byte after the blank line, which belongs to the tunnel, is
    // consumed. The head is capped at 16384 bytes.
    while (!head.endsWith("\r\n\r\n") && head.size() < 16384) {
        if (::recv(client, &c, 1, 0) != 1)
            return;
        head.append(c);
    }
    Seen seen;
    const QList<QByteArray> lines = head.split('\n');
    seen.requestLine = lines.value(0).trimmed();
    for (const QByteArray& line : lines) {
        // Header names are matched in any letter case.
        if (line.toLower().startsWith("proxy-authorization:"))
            seen.proxyAuthorization = line.mid(line.indexOf(':') + 1).trimmed();
    }
    const QList<QByteArray> parts = seen.requestLine.split(' ');
    const QByteArray target = parts.value(1);
    const bool authorized =
        m_expectedAuthorization.isEmpty() || seen.proxyAuthorization == m_expectedAuthorization;
    int upstream = -1;
    if (parts.value(0) == "CONNECT" && authorized && target.startsWith("127.0.0.1:"))
        upstream = connectLoopback(target.mid(10).toInt());
    // Recorded before any reply, so a client that already has its answer finds the entry in
    // seen().
    seen.tunnelled = upstream >= 0;
    {
        QMutexLocker lock(&m_mutex);
        m_seen.append(seen);
    }
    // Without the right authorization the answer is 407, whatever the method or target.
    if (!authorized) {
        sendAll(client,
                "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"test\"\r\n"
                "Content-Length: 0\r\n\r\n");
        return;
    }
    if (upstream < 0) {
        sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
    relay(client, upstream);
    ::close(upstream);
}
