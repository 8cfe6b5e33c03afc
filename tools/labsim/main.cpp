// labsim: the laboratory's side of the wire, for tests and the demo workstation.
//   labsim --home DIR --port N
// Creates on first use DIR/LAB.FDB (the lab's database with seed data), DIR/ca.pem (the test
// certificate authority) with the server certificate, and DIR/labsim.ini (service path, user and
// password of the web service). Listens on 127.0.0.1 only.
#include "base/Errors.h"
#include "base/IniFile.h"
#include "tools/labsim/HttpsServer.h"
#include "tools/labsim/LabCertificates.h"
#include "tools/labsim/LabDatabase.h"
#include "tools/labsim/LabService.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
struct Options
{
    QString home;
    int port = 0;
};

Options parse(const QStringList& args)
{
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--home"))
            options.home = args[i + 1];
        else if (args[i] == QLatin1String("--port"))
            options.port = args[i + 1].toInt();
        else
            throw FieldpostError(QStringLiteral("unknown option %1").arg(args[i]));
    }
    if (options.home.isEmpty() || options.port <= 0 || options.port > 65535 || args.size() % 2 == 0)
        throw FieldpostError(QStringLiteral("usage: labsim --home DIR --port N"));
    return options;
}

// The web service's settings; written with their defaults on first use so a site can see them.
LabServiceConfig readConfig(const QString& home)
{
    const QString path = home + QLatin1String("/labsim.ini");
    IniFile ini = IniFile::load(path);
    const auto setting = [&ini](const QString& key, const QString& fallback) {
        if (!ini.find(QStringLiteral("SERVICE"), key))
            ini.setValue(QStringLiteral("SERVICE"), key, fallback);
        return ini.value(QStringLiteral("SERVICE"), key);
    };
    LabServiceConfig config;
    config.servicePath = setting(QStringLiteral("PATH"), QStringLiteral("/corvane/orderhub.dll"));
    config.user = setting(QStringLiteral("USER"), QStringLiteral("WebDAV"));
    config.password = setting(QStringLiteral("PASSWORD"), QStringLiteral("harbor*quillstone352"));
    if (ini.isModified())
        ini.save(path);
    return config;
}

// A port that is bound but never listened on: connections to it are refused for as long as
// labsim runs.
int reserveDeadPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw FieldpostError(QStringLiteral("Cannot reserve a port on 127.0.0.1."));
    return ntohs(address.sin_port);
}

// The database engine installs handlers for these signals that keep the process running, and
// closing its attachment from a handler can hang; every request commits before it answers, so
// leaving at once loses nothing.
void stopNow(int signal)
{
    ::_exit(128 + signal);
}

void handleStopSignals()
{
    std::signal(SIGTERM, stopNow);
    std::signal(SIGINT, stopNow);
    // A client that gave up waiting must not end the server when it writes the late answer.
    std::signal(SIGPIPE, SIG_IGN);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    handleStopSignals();
    try {
        const Options options = parse(app.arguments());
        if (!QDir().mkpath(options.home))
            throw FieldpostError(QStringLiteral("Cannot create the folder %1.").arg(options.home));
        const QString home = QDir(options.home).absolutePath();
        LabServiceConfig config = readConfig(home);
        config.port = options.port;
        config.deadPort = reserveDeadPort();
        LabCertificates certificates(home);
        certificates.ensure();
        LabDatabase database(home + QLatin1String("/LAB.FDB"), QDate::currentDate());
        LabService service(config, database, &app);
        HttpsServer server(certificates.certificateFile(), certificates.keyFile(),
                           [&service](HttpExchange& exchange) { service.handle(exchange); });
        handleStopSignals();
        server.listen(options.port);
        std::printf("labsim ready https://127.0.0.1:%d\n", options.port);
        std::fflush(stdout);
        return app.exec();
    } catch (const FieldpostError& e) {
        std::fprintf(stderr, "labsim: %s\n", qPrintable(e.message()));
        return 1;
    }
}
