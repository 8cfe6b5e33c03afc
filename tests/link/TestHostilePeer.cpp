#include "link/Downloader.h"
#include "link/HttpClient.h"
#include "link/HttpRequest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A loopback port that was free a moment ago.
int freePort()
{
    // Port 0 lets the kernel choose. The socket is closed before returning, so another process
    // could still take the port before s_server binds it.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}
} // namespace

// An HTTPS peer that answers whatever its shell command writes: openssl s_server sends its
// standard input to the client.
class HostilePeer
{
public:
    HostilePeer(const QTemporaryDir& keys, const QString& answer)
    {
        port = freePort();
        // With -naccept 1, s_server serves a single client and then exits.
        const QString server = QString("openssl s_server -accept 127.0.0.1:%1 -cert %2 -key %3 -naccept 1")
                                   .arg(port)
                                   .arg(keys.filePath("cert.pem"), keys.filePath("key.pem"));
        // The braces group the whole answer command, so all of its output is piped into s_server's
        // standard input.
        m_process.start("sh", {"-c", "{ " + answer + "; } | " + server});
        // it names itself ready on its output
        while (m_process.waitForReadyRead(10000)) {
            if (m_process.readAllStandardOutput().contains("ACCEPT"))
                break;
        }
    }
    ~HostilePeer()
    {
        // Killed because answers ending in sleep, cat or an endless loop would otherwise keep the
        // process running.
        m_process.kill();
        m_process.waitForFinished();
    }
    int port = 0;

private:
    QProcess m_process;
};

class TestHostilePeer : public QObject
{
    Q_OBJECT
    QTemporaryDir keys;

private slots:
    void initTestCase()
    {
        QProcess request;
        // The subjectAltName IP entry lets the certificate match the address 127.0.0.1. -nodes
        // leaves the key unencrypted, so s_server asks for no pass phrase.
        request.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                  keys.filePath("key.pem"), "-out", keys.filePath("cert.pem")});
        QVERIFY(request.waitForFinished(60000));
        QCOMPARE(request.exitCode(), 0);
    }

    // Each peer would hold the request for ever or grow the answer without end.
    void boundedAgainstThePeer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        // Only the status line; each row adds the rest of the answer.
        const QString header = "printf 'HTTP/1.1 200 OK\\r\\n'";
        // There is no Content-Length, and /dev/zero never ends, so only the cap of 1048576 bytes
        // set below (1024 * 1024) stops the read.
        QTest::newRow("endless body") << header + "; printf '\\r\\n'; cat /dev/zero"
                                      << "larger than 1048576 bytes";
        // The announced 5000000000 bytes exceeds the cap, so the error is expected from the header
        // alone, long before the 30 s sleep ends.
        QTest::newRow("announced size too large")
            << header + "; printf 'Content-Length: 5000000000\\r\\n\\r\\n'; sleep 30"
            << "larger than 1048576 bytes";
        // A byte every second keeps each read inside the 3 s time-out, so only the 4 s deadline
        // can end the request.
        QTest::newRow("one byte a second") << header + "; printf '\\r\\n'; while sleep 1; do printf x; done"
                                           << "did not complete its answer within 4 s";
    }
    void boundedAgainstThePeer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        HostilePeer peer(keys, answer);
        HttpClient client;
        client.setCaFile(keys.filePath("cert.pem"));
        client.setTimeoutMs(3000);
        client.setDeadlineMs(4000);
        // The 1048576 in the expected messages comes from this cap.
        client.setMaxAnswerBytes(1024 * 1024);
        QElapsedTimer timer;
        timer.start();
        const HttpResult result =
            client.send(HttpMethod::Get, QString("https://127.0.0.1:%1/").arg(peer.port), {});
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QVERIFY(result.body.size() <= 1024 * 1024);
        // A loose bound that would catch a client held for ever.
        QVERIFY2(timer.elapsed() < 60000, qPrintable(QString("%1 ms").arg(timer.elapsed())));
    }

    // A certificate that no authority the workstation trusts has signed: the failure says so.
    void untrustedCertificateIsNamed()
    {
        // No CA file is set, so the self-signed certificate cannot be verified.
        HostilePeer peer(keys, "printf 'HTTP/1.1 200 OK\\r\\nContent-Length: 2\\r\\n\\r\\nOK'; sleep 10");
        HttpClient client;
        client.setTimeoutMs(3000);
        const HttpResult result =
            client.send(HttpMethod::Get, QString("https://127.0.0.1:%1/").arg(peer.port), {});
        QVERIFY(!result.ok);
        QVERIFY2(result.error.startsWith(
                     QString("The certificate of the server 127.0.0.1:%1 is not trusted (").arg(peer.port)),
                 qPrintable(result.error));
        // The message points at the WEB.CAFILE setting.
        QVERIFY2(result.error.contains("WEB.CAFILE"), qPrintable(result.error));
    }

    // A server-list address that moved answers with a page about the move; the list stays.
    void redirectedDownloadKeepsTheFile()
    {
        const QByteArray page = "<html><body>Moved</body></html>";
        HostilePeer peer(
            keys, QString("printf 'HTTP/1.1 302 Found\\r\\nLocation: https://elsewhere.example/list.ini"
                          "\\r\\nContent-Length: %1\\r\\n\\r\\n%2'; sleep 10")
                      .arg(page.size())
                      .arg(QString::fromLatin1(page)));
        const QString list = keys.filePath("servers_dns_emp.ini");
        // The existing list, which the failed download must leave byte for byte.
        const QByteArray before = "[INIT]\r\nMAXADDR=1\r\n[1]\r\nBACK=https://127.0.0.1:1\r\n";
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        Downloader downloader;
        downloader.client().setCaFile(keys.filePath("cert.pem"));
        downloader.client().setTimeoutMs(3000);
        const QString url = QString("https://127.0.0.1:%1/servers_dns_emp.ini").arg(peer.port);
        // download fails on a 302 without following Location, and the old file is kept.
        QVERIFY(!downloader.download(url, list));
        QCOMPARE(
            downloader.lastError(),
            url + " redirects to https://elsewhere.example/list.ini (HTTP 302); the file is only taken from "
                  "its own address.");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_GUILESS_MAIN(TestHostilePeer)
#include "TestHostilePeer.moc"
