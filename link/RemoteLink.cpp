/*
 * Carries the link's remote calls to the laboratory service. Each call first asks discovery for a
 * service URL, then fills the request fields, sends them with the service client and reports any
 * failure as a notice. Construction applies the login, CA file, limits and proxy to the clients
 * before any call can be made. m_remoteOk records whether the last call succeeded. The log reads
 * m_serviceUrl through a lambda, so it reports the URL chosen by the latest call.
 */
#include "link/RemoteLink.h"

#include "base/Errors.h"
#include "base/Gzip.h"
#include "base/PlainText.h"
#include "base/Prompter.h"
#include "link/LinkSettings.h"
#include "store/Account.h"
#include "store/Settings.h"

#include <QRegularExpression>

namespace {
// The notice keeps its usual words on the first line; the reason follows for whoever must act.
QString withReason(const QString& content, const QString& reason)
{
    // An empty reason leaves the text unchanged, without a trailing newline.
    return reason.isEmpty() ? content : content + u'\n' + reason;
}
} // namespace

RemoteLink::RemoteLink(const LinkSetup& setup)
    : m_settings(setup.settings), m_prompter(setup.prompter), m_account(setup.account),
      m_log(setup.folder.filePath(QStringLiteral("DebugFile.txt")), setup.logEnabled, setup.account,
            setup.clock, [this] { return m_serviceUrl; }),
      m_discovery(setup.folder, setup.settings, m_web2, m_rq, m_download, m_log, setup.clock),
      m_proxy(setup.settings, m_web2)
{
    // Only the service client gets the login; both clients get the CA file and the limits.
    LinkSettings::applyServiceLogin(m_settings, m_web2);
    LinkSettings::applyCaFile(m_settings, setup.folder, m_web2);
    LinkSettings::applyCaFile(m_settings, setup.folder, m_download.client());
    LinkSettings::applyLimits(m_settings, m_web2);
    LinkSettings::applyLimits(m_settings, m_download.client());
    // The proxy applies to the service client alone.
    m_proxy.ApplyProxySettings();
}

void RemoteLink::setTimeoutMs(int ms)
{
    m_web2.setTimeoutMs(ms);
    m_download.client().setTimeoutMs(ms);
}

bool RemoteLink::beginCall()
{
    // Reset first so that a call which finds no server is reported as failed.
    m_remoteOk = false;
    // An empty URL means discovery found no server; discovery's failure report then goes into the
    // notice.
    m_serviceUrl = m_discovery.ChooseServiceUrl();
    if (!m_serviceUrl.isEmpty())
        return true;
    m_prompter.ShowNotice(
        QStringLiteral("Server unreachable"),
        withReason(QStringLiteral("Check Internet Connection"), m_discovery.failureReport()));
    return false;
}

HttpResult RemoteLink::exchange(HttpMethod method, const QString& verb)
{
    return m_web2.send(method, m_serviceUrl + verb, m_rq);
}

void RemoteLink::showConnectionFail(const QString& reason)
{
    m_remoteOk = false;
    m_prompter.ShowNotice(QStringLiteral("Connection Fail"), withReason(QStringLiteral("Try later"), reason));
}

void RemoteLink::RemoteQuery(const QString& sql)
{
    // a caller that forgets RemoteOk() must never read the previous answer as this one's
    m_vt.clear();
    if (!beginCall())
        return;
    m_rq.Clear();
    // Only the query is trimmed; RemoteScript sends its script as given.
    m_rq.AddFormField(QStringLiteral("SQL"), PlainText::trimmed(sql).toString());
    m_rq.AddFormField(QStringLiteral("DB"), DbLocator());
    m_rq.AddFormField(QStringLiteral("ZIP"), QStringLiteral("ZIP"));
    LogActivity(QStringLiteral("QUERY"), sql);
    // Sent as a GET with its fields in the body, which HttpClient::send permits.
    const HttpResult answer = exchange(HttpMethod::Get, QStringLiteral("/SELECT"));
    if (!answer.ok) {
        showConnectionFail(answer.error);
        return;
    }
    // An empty body counts as a failed query; it is logged as QUERY FAIL rather than shown as a
    // notice.
    m_remoteOk = !answer.body.isEmpty();
    QByteArray stream;
    // Decompression runs only for a non-empty body; a failure is reported with the URL and the
    // decoder's message.
    try {
        if (m_remoteOk)
            stream = Gzip::decompress(answer.body);
    } catch (const FieldpostError& e) {
        showConnectionFail(QStringLiteral("The answer of %1/SELECT is not compressed as expected: %2")
                               .arg(m_serviceUrl, e.message()));
        return;
    }
    if (!m_remoteOk) {
        LogActivity(QStringLiteral("QUERY FAIL"), QString());
        return;
    }
    try {
        m_vt.loadXml(stream);
    } catch (const FieldpostError& e) {
        showConnectionFail(
            QStringLiteral("The answer of %1/SELECT is not a table: %2").arg(m_serviceUrl, e.message()));
    }
}

void RemoteLink::RemoteScript(const QString& script)
{
    if (!beginCall())
        return;
    LogActivity(QStringLiteral("SCRIPT"), script);
    m_rq.Clear();
    m_rq.AddFormField(QStringLiteral("SQL"), script);
    m_rq.AddFormField(QStringLiteral("DB"), DbLocator());
    m_rq.AddFormField(QStringLiteral("ZIP"), QStringLiteral("ZIP"));
    // Sent as a POST. Success depends only on the transfer and the status, never on the body.
    const HttpResult answer = exchange(HttpMethod::Post, QStringLiteral("/SCRIPT"));
    if (answer.ok)
        m_remoteOk = true;
    else
        showConnectionFail(answer.error);
}

bool RemoteLink::CheckInternet()
{
    const QString url = LinkSettings::repositoryUrl(m_settings) + QLatin1String("/ack");
    // An empty request sends no body. The error is kept in m_internetFailure for the caller, and
    // no notice is raised here.
    const HttpResult answer = m_web2.send(HttpMethod::Get, url, HttpRequest());
    m_internetFailure = answer.error;
    return answer.ok;
}

std::optional<QString> RemoteLink::accountLiteral()
{
    // One to eighteen digits, so any match fits a signed 64-bit integer: eighteen nines are below
    // 2^63.
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,18}$"));
    const QString account = m_account.number.trimmed();
    // The trimmed number is returned, while the notice quotes the value as stored.
    if (wholeNumber.match(account).hasMatch())
        return account;
    m_prompter.ShowNotice(
        QStringLiteral("Account number not valid"),
        QStringLiteral("The account number \"%1\" is not a whole number; ask the laboratory "
                       "to set USER.ACCOUNT.")
            .arg(m_account.number));
    return std::nullopt;
}

QString RemoteLink::PackText(const QByteArray& bytes)
{
    // Compressed, then Base64-encoded, so the result is plain ASCII, which fromLatin1 reads byte
    // for byte.
    return QString::fromLatin1(Gzip::compress(bytes).toBase64());
}
