#include "tests/link/ConnectProxy.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempWorkstation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QString kDatabase = QStringLiteral("WEBDAV_NEW.FDB");

// A TLS server that never says a word: the kernel completes each connection, nobody accepts it.
class SilentServer
{
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 256);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }
    int port = 0;

private:
    int m_socket = -1;
};

// The process's environment with the engine's shared lock files in a folder of the test's own, so
// that no other user of the engine on this machine can be held up by what the test interrupts.
QProcessEnvironment privateEngineLocks(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FIREBIRD_LOCK", home + "/engine-locks");
    return environment;
}

CommandRun ctl(const QString& home, const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(privateEngineLocks(home));
    process.start(QStringLiteral(FIELDPOSTCTL), QStringList{"--home", home} + args);
    process.waitForFinished(300000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}
} // namespace

class TestStopSignals : public QObject
{
    Q_OBJECT
    QTemporaryDir home{TempWorkstation::temporaryRoot()};
    ConnectProxy proxy;
    SilentServer silent;

    void writeServerList(const QString& back, const QString& service, int count)
    {
        QString text = QStringLiteral("[INIT]\r\nMAXADDR=%1\r\n").arg(count);
        for (int i = 1; i <= count; ++i)
            text += QStringLiteral("[%1]\r\nBACK=%2\r\nWEB.SERVICE=%3\r\n").arg(i).arg(back, service);
        QFile file(home.filePath("servers_dns_emp.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
    }

private slots:
    void initTestCase()
    {
        REQUIRE_LABSIM();
        QVERIFY(home.isValid());
        QCOMPARE(ctl(home.path(), {"init-db"}).exitCode, 0);
        // every request goes through the proxy, which shows the test where the command is
        const QList<QPair<QString, QString>> settings{{"WEB.CAFILE", Labsim::caFile()},
                                                      {"PROXY.USE", "T"},
                                                      {"PROXY.SERVER", "127.0.0.1"},
                                                      {"PROXY.PORT", QString::number(proxy.port())}};
        for (const auto& [key, value] : settings)
            QCOMPARE(ctl(home.path(), {"put", key, value}).exitCode, 0);
    }

    // Each command waits on a peer that would hold it for many minutes; the signal ends it at once,
    // and the database opens and checks clean afterwards.
    void stopEndsTheCommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("toLabsim");
        // the tunnel that shows the command is waiting where the test wants it
        QTest::addColumn<int>("tunnels");
        QTest::addColumn<int>("signal");
        // a server list of silent servers: each costs the full connection time-out
        QTest::newRow("ping, SIGINT") << QStringList{"ping"} << false << 1 << SIGINT;
        QTest::newRow("ping, SIGTERM") << QStringList{"ping"} << false << 1 << SIGTERM;
        // labsim answers the probe, then sits on the query
        const QStringList query{"remote-query", "SELECT COUNT(*) AS N FROM RDB$DATABASE /* STALLED */"};
        QTest::newRow("remote-query, SIGINT") << query << true << 2 << SIGINT;
        QTest::newRow("remote-query, SIGTERM") << query << true << 2 << SIGTERM;
    }
    void stopEndsTheCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, toLabsim);
        QFETCH(int, tunnels);
        QFETCH(int, signal);
        if (toLabsim)
            writeServerList(Labsim::url(), Labsim::server("delay120000/sql/STALLED").second, 1);
        else
            writeServerList(QStringLiteral("https://127.0.0.1:%1").arg(silent.port), "/corvane/orderhub.dll",
                            100);
        const qsizetype tunnelsBefore = proxy.seen().size();

        QProcess process;
        process.setProcessEnvironment(privateEngineLocks(home.path()));
        process.start(QStringLiteral(FIELDPOSTCTL), QStringList{"--home", home.path()} + args);
        QVERIFY(process.waitForStarted());
        QElapsedTimer waiting;
        waiting.start();
        while (proxy.seen().size() < tunnelsBefore + tunnels && process.state() == QProcess::Running &&
               waiting.elapsed() < 120000)
            QThread::msleep(20);
        QVERIFY2(process.state() == QProcess::Running, qPrintable(process.readAllStandardError()));
        QVERIFY(proxy.seen().size() >= tunnelsBefore + tunnels);

        QElapsedTimer stopping;
        stopping.start();
        ::kill(pid_t(process.processId()), signal);
        // unstopped, the command would wait two minutes (the query) or fifty (the list)
        QVERIFY2(process.waitForFinished(60000), "the command did not end after the signal");
        qInfo("ended %lld ms after the signal", stopping.elapsed());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 128 + signal);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(err.contains(signal == SIGINT ? "SIGINT" : "SIGTERM"), qPrintable(err));
        QVERIFY2(process.readAllStandardOutput().isEmpty(), "an interrupted command printed a result");

        // the database opens, and the engine's own check finds nothing wrong
        const CommandRun status = ctl(home.path(), {"status"});
        QVERIFY2(status.exitCode == 0, qPrintable(status.err));
        QProcess check;
        check.setProcessEnvironment(privateEngineLocks(home.path()));
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start("gfix",
                    {"-validate", "-full", "-no_update", "-user", "SYSDBA", home.filePath(kDatabase)});
        QVERIFY(check.waitForFinished(120000));
        const QByteArray report = check.readAll();
        QVERIFY2(check.exitCode() == 0 && report.trimmed().isEmpty(), report.constData());
    }
};

QTEST_GUILESS_MAIN(TestStopSignals)
#include "TestStopSignals.moc"
