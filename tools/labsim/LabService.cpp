/*
 * Serves the simulated laboratory web service. handle takes each parsed exchange and answers the
 * two server-list paths directly. For other paths it removes an optional /fault/ prefix, then
 * checks the service path and the Basic credentials before passing the verb and the fault switch
 * to serveVerb. serveVerb turns the switches that belong to one verb into an OrderFault or clears
 * them, applies the general switches, and otherwise dispatches to select, script or order. Each
 * database call goes through onDatabaseThread, which blocks until the work has run on the thread
 * owning the context object, so the lambdas write straight into locals captured by reference.
 */
#include "tools/labsim/LabService.h"

#include "base/AnsiText.h"
#include "base/Errors.h"
#include "base/Gzip.h"
#include "base/MemoryTable.h"
#include "link/FormEncoding.h"
#include "tools/labsim/LabDatabase.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <openssl/crypto.h>
#include <thread>

namespace {
const QString kListPath = QStringLiteral("/servers_dns_emp.ini");
const QString kFirstDownListPath = QStringLiteral("/fault/firstdown/servers_dns_emp.ini");

// Every text answer goes out as text/plain in the AnsiText encoding and replaces any earlier body.
void answer(HttpExchange& exchange, int status, const QString& text)
{
    exchange.status = status;
    exchange.contentType = "text/plain";
    exchange.answer = AnsiText::encode(text);
}

// Returns the first form field whose name matches ignoring letter case, or an empty string when
// none does, so a missing field and an empty field look the same to callers.
QString field(const QList<FormField>& fields, const QString& name)
{
    for (const FormField& f : fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.value;
    }
    return {};
}

// Differing lengths return false at once; equal lengths are compared in time that does not depend
// on where the bytes first differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// Keeps a multi-line engine message on a single stderr log line.
QString oneLine(QString text)
{
    return text.replace(u'\n', u' ').replace(u'\r', u' ');
}
} // namespace

LabService::LabService(LabServiceConfig config, LabDatabase& database, QObject* databaseThreadContext)
    : m_config(std::move(config)), m_database(database), m_databaseThreadContext(databaseThreadContext)
{
}

void LabService::onDatabaseThread(const std::function<void()>& work)
{
    // BlockingQueuedConnection returns only after work has run, which is what makes the
    // by-reference captures in select, script and order valid; the call must come from a thread
    // other than the context's own, or it deadlocks.
    QMetaObject::invokeMethod(m_databaseThreadContext, work, Qt::BlockingQueuedConnection);
}

QByteArray LabService::serverList(bool firstDown) const
{
    // Example: with firstDown the ports are [deadPort, port] and MAXADDR=2, so entry [1] points at
    // the refusing port and entry [2] at the live one; otherwise there is one entry [1] for port,
    // and every line ends in CRLF.
    QString text = QStringLiteral("[INIT]\r\nMAXADDR=%1\r\n").arg(firstDown ? 2 : 1);
    QList<int> ports;
    if (firstDown)
        ports.append(m_config.deadPort);
    ports.append(m_config.port);
    for (int i = 0; i < ports.size(); ++i) {
        text += QStringLiteral("[%1]\r\nBACK=https://127.0.0.1:%2\r\nWEB.SERVICE=%3\r\n")
                    .arg(i + 1)
                    .arg(ports[i])
                    .arg(m_config.servicePath);
    }
    return AnsiText::encode(text);
}

bool LabService::authorized(const HttpExchange& exchange) const
{
    const QByteArray header = exchange.header("Authorization");
    if (!header.startsWith("Basic "))
        return false;
    const QByteArray expected = (m_config.user + u':' + m_config.password).toUtf8();
    // Only the Basic scheme is accepted: the text after "Basic " is base64-decoded and compared
    // byte for byte with "user:password" in UTF-8.
    return sameBytes(QByteArray::fromBase64(header.mid(6).trimmed()), expected);
}

void LabService::handle(HttpExchange& exchange)
{
    const QString path = QString::fromUtf8(exchange.path);
    if (exchange.method == "GET" && (path.compare(kListPath, Qt::CaseInsensitive) == 0 ||
                                     path.compare(kFirstDownListPath, Qt::CaseInsensitive) == 0)) {
        // Both list paths matched ignoring case, and they differ in length, so a length equal to
        // the first-down path means the first-down list was asked for.
        exchange.answer = serverList(path.size() == kFirstDownListPath.size());
        return;
    }
    // Group 1 is the switch, group 2 the optional word after /sql/, and group 3 the remaining path
    // with its leading slash, which is then checked as if there had been no prefix. Example:
    // /fault/delay500/sql/PRICES/svc/SELECT gives the fault "delay500", the word "PRICES" and the
    // rest "/svc/SELECT".
    static const QRegularExpression faultPrefix(
        QStringLiteral("^/fault/([a-z0-9]+)(?:/sql/([A-Za-z0-9_$.]+))?(/.*)$"));
    QString rest = path;
    QString fault;
    if (const auto match = faultPrefix.match(path); match.hasMatch()) {
        fault = match.captured(1);
        rest = match.captured(3);
        // a fault narrowed to statements naming a word leaves every other request alone
        const QString word = match.captured(2);
        // A body without an SQL field contains no word, so a narrowed fault is dropped for it.
        const QString sql = field(FormEncoding::decode(exchange.body), QStringLiteral("SQL"));
        if (!word.isEmpty() && !sql.contains(word, Qt::CaseInsensitive))
            fault.clear();
    }
    const QString service = m_config.servicePath + u'/';
    // The service prefix is compared ignoring case. A path that is only the service path plus a
    // slash names no verb, so it gets the same 404 as a path outside the service.
    if (!rest.startsWith(service, Qt::CaseInsensitive) || rest.size() == service.size()) {
        answer(exchange, 404, QStringLiteral("Nothing is served at %1.").arg(path));
        return;
    }
    // Credentials are checked only once the path belongs to the service, so unknown paths answer
    // 404 without asking for them.
    if (!authorized(exchange)) {
        answer(exchange, 401, QStringLiteral("The web service needs its user and password."));
        exchange.answerHeaders.append(
            qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"labsim\"")));
        return;
    }
    serveVerb(exchange, rest.mid(service.size()), fault);
}

void LabService::serveVerb(HttpExchange& exchange, const QString& verb, QString fault)
{
    const bool isPost = exchange.method == "POST";
    const bool isGet = exchange.method == "GET";
    // The probe matches "ack" in any case and answers before the verb and fault checks, so no
    // fault switch changes its answer.
    if (verb.compare(QLatin1String("ack"), Qt::CaseInsensitive) == 0 && (isPost || isGet)) {
        answer(exchange, 200, QStringLiteral("ACK"));
        return;
    }
    // Unlike the probe, SELECT, SCRIPT and ORDER must be written in upper case exactly.
    const bool known =
        verb == QLatin1String("SELECT") || verb == QLatin1String("SCRIPT") || verb == QLatin1String("ORDER");
    if (!known) {
        answer(exchange, 404, QStringLiteral("Unknown verb %1.").arg(verb));
        return;
    }
    // POST is taken for every verb; GET is taken for SELECT only.
    if (!(isPost || (isGet && verb == QLatin1String("SELECT")))) {
        answer(exchange, 405,
               QStringLiteral("%1 does not take %2.").arg(verb, QString::fromLatin1(exchange.method)));
        return;
    }
    // Switches of one verb: the other verbs are served as usual behind them.
    if (fault == QLatin1String("selectfail")) {
        if (verb == QLatin1String("SELECT")) {
            answer(exchange, 500, QStringLiteral("Simulated failure of the query."));
            return;
        }
        // For SCRIPT and ORDER the switch is cleared so that they pass the unknown-switch check
        // below and are served normally.
        fault.clear();
    }
    OrderFault orderFault;
    // At most 9 digits keeps the number within int; for example "confirm42" sets the confirmation
    // to 42.
    static const QRegularExpression confirmAs(QStringLiteral("^confirm([0-9]{1,9})$"));
    // These ORDER switches are cleared whatever the verb, so on SELECT or SCRIPT they have no
    // effect. Without one of them, confirmation stays unset and storeOrder receives no override.
    if (fault == QLatin1String("unconfirmed")) {
        orderFault.confirmation = 0;
        fault.clear();
    } else if (const auto match = confirmAs.match(fault); match.hasMatch()) {
        orderFault.confirmation = match.captured(1).toInt();
        fault.clear();
    } else if (fault == QLatin1String("orderlost")) {
        orderFault.answerLost = true;
        fault.clear();
    }
    if (fault.startsWith(QLatin1String("delay"))) {
        // A "delay" with no number converts to 0 and does not wait. The sleep blocks this
        // request's thread, and the request is then served normally.
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.mid(5).toInt()));
    } else if (fault == QLatin1String("status500")) {
        answer(exchange, 500, QStringLiteral("Simulated server failure."));
        return;
    } else if (fault == QLatin1String("notgzip")) {
        answer(exchange, 200, QStringLiteral("<html>Service temporarily unavailable</html>"));
        return;
    } else if (fault == QLatin1String("nottable")) {
        exchange.contentType = "application/octet-stream";
        exchange.answer = Gzip::compress("This is not a table.");
        return;
    } else if (fault == QLatin1String("empty")) {
        exchange.answer.clear();
        return;
    } else if (fault == QLatin1String("echo") && verb == QLatin1String("SELECT")) {
        echo(exchange);
        return;
    } else if (!fault.isEmpty()) {
        answer(exchange, 404, QStringLiteral("Unknown fault switch %1.").arg(fault));
        return;
    }
    if (verb == QLatin1String("SELECT"))
        select(exchange, fault);
    else if (verb == QLatin1String("SCRIPT"))
        script(exchange);
    else
        order(exchange, orderFault);
}

void LabService::select(HttpExchange& exchange, const QString&)
{
    const QString sql = field(FormEncoding::decode(exchange.body), QStringLiteral("SQL"));
    // A blank or missing SQL field is refused before any database work is done.
    if (sql.trimmed().isEmpty()) {
        answer(exchange, 400, QStringLiteral("The SQL field is missing."));
        return;
    }
    QByteArray stream;
    QString error;
    onDatabaseThread([&] {
        try {
            stream = m_database.query(sql).toXml();
        } catch (const FieldpostError& e) {
            error = e.message();
        }
    });
    // The query result is sent as gzip-compressed XML with the octet-stream type. Any
    // FieldpostError is logged to stderr on one line, and its message becomes the 500 body.
    if (!error.isEmpty()) {
        std::fprintf(stderr, "labsim: SELECT failed: %s\n", qPrintable(oneLine(error)));
        answer(exchange, 500, error);
        return;
    }
    exchange.contentType = "application/octet-stream";
    exchange.answer = Gzip::compress(stream);
}

void LabService::script(HttpExchange& exchange)
{
    // Unlike select, an empty SQL field is passed to runScript as it is.
    const QString sql = field(FormEncoding::decode(exchange.body), QStringLiteral("SQL"));
    QString error;
    onDatabaseThread([&] {
        try {
            m_database.runScript(sql);
        } catch (const FieldpostError& e) {
            error = e.message();
        }
    });
    if (!error.isEmpty()) {
        std::fprintf(stderr, "labsim: SCRIPT failed: %s\n", qPrintable(oneLine(error)));
        // The "ERROR " prefix tells a failed script's body apart from the "OK" of a success.
        answer(exchange, 500, QStringLiteral("ERROR ") + error);
        return;
    }
    answer(exchange, 200, QStringLiteral("OK"));
}

void LabService::order(HttpExchange& exchange, const OrderFault& orderFault)
{
    const QList<FormField> fields = FormEncoding::decode(exchange.body);
    bool isNumber = false;
    // toLongLong clears isNumber for empty or non-numeric text, so a missing ACCOUNT is refused;
    // ID only has to be non-blank after trimming.
    const qlonglong account = field(fields, QStringLiteral("ACCOUNT")).trimmed().toLongLong(&isNumber);
    const QString orderId = field(fields, QStringLiteral("ID")).trimmed();
    if (!isNumber || orderId.isEmpty()) {
        answer(exchange, 400, QStringLiteral("ACCOUNT must be a number and ID must be given."));
        return;
    }
    MemoryTable rows;
    try {
        // ORDER holds base64 of a gzip-compressed XML table. AbortOnBase64DecodingErrors yields an
        // empty array rather than partial bytes, and only a FieldpostError from decompression or
        // loading becomes a 400.
        rows.loadXml(Gzip::decompress(QByteArray::fromBase64(
            field(fields, QStringLiteral("ORDER")).toLatin1(), QByteArray::AbortOnBase64DecodingErrors)));
    } catch (const FieldpostError& e) {
        answer(exchange, 400,
               QStringLiteral("The ORDER field is not a packed order document: ") + e.message());
        return;
    }
    LabDatabase::Receipt receipt;
    QString error;
    onDatabaseThread([&] {
        try {
            // The account check and the store run in a single trip to the database thread.
            if (!m_database.accountExists(account))
                error = QStringLiteral("Unknown account %1.").arg(account);
            else
                receipt = m_database.storeOrder(account, orderId, rows, orderFault.confirmation);
        } catch (const FieldpostError& e) {
            error = e.message();
        }
    });
    if (!error.isEmpty()) {
        std::fprintf(stderr, "labsim: ORDER refused: %s\n", qPrintable(oneLine(error)));
        answer(exchange, 400, error);
        return;
    }
    // The failure answer is set only after storeOrder has succeeded, so the list stays stored
    // while the client sees a 500.
    if (orderFault.answerLost) {
        answer(exchange, 500, QStringLiteral("Simulated failure after the order was stored."));
        return;
    }
    // Example: a new order "A17" covering 3 patients answers "ORDER A17 RECEIVED\r\nPATIENTS
    // 3\r\n", and a repeated one answers "ORDER A17 RECEIVED BEFORE\r\n".
    answer(exchange, 200,
           receipt.repeated
               ? QStringLiteral("ORDER %1 RECEIVED BEFORE\r\n").arg(orderId)
               : QStringLiteral("ORDER %1 RECEIVED\r\nPATIENTS %2\r\n").arg(orderId).arg(receipt.patients));
}

void LabService::echo(HttpExchange& exchange)
{
    // Builds one row of text columns describing the request as it arrived, plus the raw body as a
    // blob, packed the same way as a SELECT answer.
    MemoryTable table({{QStringLiteral("METHOD"), ColumnType::Text, 0},
                       {QStringLiteral("TARGET"), ColumnType::Text, 0},
                       {QStringLiteral("CONTENT_TYPE"), ColumnType::Text, 0},
                       {QStringLiteral("CONTENT_LENGTH"), ColumnType::Text, 0},
                       {QStringLiteral("USER_AGENT"), ColumnType::Text, 0},
                       {QStringLiteral("ACCEPT"), ColumnType::Text, 0},
                       {QStringLiteral("CONNECTION"), ColumnType::Text, 0},
                       {QStringLiteral("EXPECT"), ColumnType::Text, 0},
                       {QStringLiteral("BODY"), ColumnType::Blob, 0}});
    table.appendRow({QString::fromLatin1(exchange.method), QString::fromLatin1(exchange.target),
                     QString::fromLatin1(exchange.header("Content-Type")),
                     QString::fromLatin1(exchange.header("Content-Length")),
                     QString::fromLatin1(exchange.header("User-Agent")),
                     QString::fromLatin1(exchange.header("Accept")),
                     QString::fromLatin1(exchange.header("Connection")),
                     QString::fromLatin1(exchange.header("Expect")), exchange.body});
    exchange.contentType = "application/octet-stream";
    exchange.answer = Gzip::compress(table.toXml());
}
