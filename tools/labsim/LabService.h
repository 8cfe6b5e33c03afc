#pragma once

#include "tools/labsim/HttpsServer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class LabDatabase;

struct LabServiceConfig
{
    int port = 0;
    // A port on 127.0.0.1 that refuses connections: the dead server of the two-server list.
    int deadPort = 0;
    QString servicePath;
    QString user;
    QString password;
};

// The laboratory's web service: the verbs behind the service path with Basic authentication,
// the server-list file, and fault switches for tests. A request for
//   /fault/SWITCH/<service path>/<verb>
// is served with the fault: "status500" answers 500, "delayN" waits N milliseconds first,
// "notgzip" answers bytes that are not gzip, "nottable" gzip of a text that is no table, "empty"
// an empty body, "echo" (SELECT) a table describing the request as it arrived. The faults apply
// to SELECT, SCRIPT and ORDER; the probe "ack" always answers. Switches of one verb leave the
// others served as usual: "selectfail" (SELECT answers 500), "unconfirmed" (ORDER stores a new
// list with the confirmation number 0), "confirmN" (ORDER stores a new list with the confirmation
// number N), "orderlost" (ORDER stores the list, then answers 500). "/fault/SWITCH/sql/WORD/..."
// narrows the fault to requests whose SQL names WORD (any letter case), so one update of a cycle
// can fail while the others succeed. A script that fails answers 500 with the engine's message.
// "/fault/firstdown/servers_dns_emp.ini"
// is a server list whose first server refuses connections.
class LabService
{
public:
    // Database work runs on the thread that owns `databaseThreadContext`.
    LabService(LabServiceConfig config, LabDatabase& database, QObject* databaseThreadContext);

    void handle(HttpExchange& exchange);

private:
    QByteArray serverList(bool firstDown) const;
    bool authorized(const HttpExchange& exchange) const;
    struct OrderFault
    {
        // The confirmation number a new list gets instead of the next one.
        std::optional<int> confirmation;
        // The list is stored but the answer is a failure.
        bool answerLost = false;
    };

    void serveVerb(HttpExchange& exchange, const QString& verb, QString fault);
    void select(HttpExchange& exchange, const QString& fault);
    void script(HttpExchange& exchange);
    void order(HttpExchange& exchange, const OrderFault& orderFault);
    void echo(HttpExchange& exchange);
    void onDatabaseThread(const std::function<void()>& work);

    LabServiceConfig m_config;
    LabDatabase& m_database;
    QObject* m_databaseThreadContext;
};
