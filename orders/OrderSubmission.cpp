/*
 * Posts the order document and looks up its confirmation through RemoteLink. The posted identifier
 * is recorded in ORDER.PENDING so that a later send can ask before posting again. PostOrder gives
 * every line CR LF ends, packs the document into the ORDER field, keeps a copy in ORDER_SENT.XML
 * and saves the answer to LASTORDER.TXT. lookUp queries WEB_REMOTE_ORDERS, and ConfirmOrder and
 * announce turn a confirmed answer into ConfirmationText and a notice.
 */
#include "orders/OrderSubmission.h"

#include "base/Errors.h"
#include "base/MemoryTable.h"
#include "base/Prompter.h"
#include "base/TextFile.h"
#include "link/RemoteLink.h"
#include "orders/OrderDocument.h"
#include "store/Account.h"
#include "store/Settings.h"

namespace {
// A text file as lines (CR, LF or CR LF end a line), each put back with CR LF.
QByteArray withCrLf(const QByteArray& text)
{
    QByteArray lines;
    lines.reserve(text.size() + text.size() / 32);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines.append(text.constData() + start, end - start).append("\r\n");
        // A CR directly followed by LF is one line end. For example, "a\r\nb\n\nc" becomes
        // "a\r\nb\r\n\r\nc\r\n": the empty line is kept and a final line end is added. Empty text
        // stays empty.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

QString quoted(const QString& text)
{
    // Single quotes are doubled so that the identifier stays one SQL string literal; O'1 becomes
    // 'O''1'.
    return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
}
} // namespace

OrderSubmission::OrderSubmission(RemoteLink& link, Settings& settings, const Account& account,
                                 Prompter& prompter, ProgramFolder folder, QString& confirmationText)
    : m_link(link), m_settings(settings), m_account(account), m_prompter(prompter),
      m_folder(std::move(folder)), m_confirmationText(confirmationText)
{
}

bool OrderSubmission::PostOrder(const QString& orderId)
{
    // beginCall shows its own notice on failure. Then nothing is written and ORDER.PENDING keeps
    // its old value.
    if (!m_link.beginCall())
        return false;
    const QByteArray document =
        withCrLf(TextFile::readBytes(m_folder.filePath(QLatin1String(OrderDocument::kFileName))));
    HttpRequest& request = m_link.rq();
    request.Clear();
    request.AddFormField(QStringLiteral("ACCOUNT"), m_account.number);
    request.AddFormField(QStringLiteral("ID"), orderId);
    request.AddFormField(QStringLiteral("ORDER"), RemoteLink::PackText(document));
    request.AddFormField(QStringLiteral("DB"), RemoteLink::DbLocator());
    // Written before the post, so ORDER_SENT.XML holds exactly the bytes sent even when the
    // exchange fails.
    TextFile::writeBytes(sentFilePath(), document);
    m_link.LogActivity(QStringLiteral("ORDER"), orderId);
    m_confirmationText.clear();
    // from here the laboratory may hold the list even when its answer never arrives
    m_settings.PutSetting(QLatin1String(kPendingSetting), orderId, QString());
    const HttpResult answer = m_link.exchange(HttpMethod::Post, QStringLiteral("/ORDER"));
    if (!answer.ok) {
        m_link.showConnectionFail(answer.error);
        return false;
    }
    // Set only here, after a successful exchange; every earlier return leaves RemoteOk false as
    // beginCall set it.
    m_link.setRemoteOk(true);
    TextFile::writeBytes(m_folder.filePath(QLatin1String(kAnswerFileName)), withCrLf(answer.body));
    return true;
}

OrderSubmission::Answer OrderSubmission::lookUp(const QString& orderId)
{
    Answer answer;
    const std::optional<QString> account = m_link.accountLiteral();
    // An account number that is not whole leaves the answer unknown, which stops a send from
    // posting the pending list again.
    if (!account)
        return answer;
    const QString sql =
        QStringLiteral("SELECT CONFIRMATION_ID FROM WEB_REMOTE_ORDERS where account=%1 and ORDER_ID=%2")
            .arg(*account, quoted(orderId));
    m_link.LogActivity(QStringLiteral("CONFIRM ORDER"), sql);
    m_confirmationText.clear();
    m_link.RemoteQuery(sql);
    if (!m_link.RemoteOk())
        return answer;
    MemoryTable& table = m_link.vt();
    answer.known = true;
    answer.held = table.first();
    if (answer.held && table.hasColumn(QStringLiteral("CONFIRMATION_ID"))) {
        bool isNumber = false;
        const int number = table.text(QStringLiteral("CONFIRMATION_ID")).trimmed().toInt(&isNumber);
        // A blank or non-numeric CONFIRMATION_ID counts as 0: the order is held but not confirmed.
        // For example, 87 is held but not confirmed, because confirmed() needs more than 100,
        // while 101 confirms.
        answer.confirmation = isNumber ? number : 0;
    }
    return answer;
}

bool OrderSubmission::ConfirmOrder(const QString& orderId)
{
    const Answer answer = lookUp(orderId);
    // An unknown or unconfirmed answer returns false without a notice of its own; lookUp has
    // already shown any query failure.
    if (!answer.confirmed())
        return false;
    announce(answer);
    return true;
}

void OrderSubmission::announce(const Answer& answer)
{
    m_confirmation = answer.confirmation;
    m_confirmationText = QStringLiteral("Confirmation ID : %1").arg(answer.confirmation);
    m_prompter.ShowNotice(QStringLiteral("Order Posted - "), m_confirmationText);
}

QString OrderSubmission::pendingOrder() const
{
    // Trimmed, so a value made only of spaces counts as no pending order.
    return m_settings.GetSetting(QLatin1String(kPendingSetting)).trimmed();
}

void OrderSubmission::clearPendingOrder()
{
    // Stored as empty text, which pendingOrder reads as no pending order.
    m_settings.PutSetting(QLatin1String(kPendingSetting), QString(), QString());
}
