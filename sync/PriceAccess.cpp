#include "sync/PriceAccess.h"

#include "base/Prompter.h"
#include "link/RemoteLink.h"

PriceAccess::PriceAccess(RemoteLink& link, Prompter& prompter) : m_link(link), m_prompter(prompter) {}

bool PriceAccess::LoadPriceAccess()
{
    const std::optional<QString> account = m_link.accountLiteral();
    if (!account)
        return false;
    m_link.RemoteQuery(
        QStringLiteral("SELECT seeprices,passkey FROM labaccounts where account=%1").arg(*account));
    if (!m_link.RemoteOk()) {
        m_prompter.ShowNotice(QStringLiteral("Check your internet conecction port 443."),
                              QStringLiteral("Try later"));
        return false;
    }
    MemoryTable& answer = m_link.vt();
    answer.first();
    // no row (an account the laboratory does not know) reads as empty texts: no prices, no key
    const auto text = [&answer](const QString& column) {
        return answer.hasColumn(column) ? answer.text(column) : QString();
    };
    const bool maySee = text(QStringLiteral("seeprices")).contains(u'T');
    m_priceKey = text(QStringLiteral("passkey"));
    // the answer holds the key: nothing after this may read it there
    answer.clear();
    return maySee;
}

bool PriceAccess::keyMatches(const QString& typed) const
{
    if (m_priceKey.trimmed().isEmpty())
        return false;
    return typed.compare(m_priceKey, Qt::CaseInsensitive) == 0;
}
