#include "link/HttpClient.h"
#include "link/HttpRequest.h"

#include <QElapsedTimer>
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
        const QString server = QString("openssl s_server -accept 127.0.0.1:%1 -cert %2 -key %3 -naccept 1")
                                   .arg(port)
                                   .arg(keys.filePath("cert.pem"), keys.filePath("key.pem"));
        m_process.start("sh", {"-c", "{ " + answer + "; } | " + server});
        // it names itself ready on its output
        while (m_process.waitForReadyRead(10000)) {
            if (m_process.readAllStandardOutput().contains("ACCEPT"))
                break;
        }
    }
    ~HostilePeer()
    {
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
        const QString header = "printf 'HTTP/1.1 200 OK\\r\\n'";
        QTest::newRow("endless body") << header + "; printf '\\r\\n'; cat /dev/zero"
                                      << "larger than 1048576 bytes";
        QTest::newRow("announced size too large")
            << header + "; printf 'Content-Length: 5000000000\\r\\n\\r\\n'; sleep 30"
            << "larger than 1048576 bytes";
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
        client.setMaxAnswerBytes(1024 * 1024);
        QElapsedTimer timer;
        timer.start();
        const HttpResult result =
            client.send(HttpMethod::Get, QString("https://127.0.0.1:%1/").arg(peer.port), {});
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QVERIFY(result.body.size() <= 1024 * 1024);
        QVERIFY2(timer.elapsed() < 60000, qPrintable(QString("%1 ms").arg(timer.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestHostilePeer)
#include "TestHostilePeer.moc"
