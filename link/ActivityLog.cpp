/*
 * Keeps the activity trace as a list of lines read from its file once at construction, and after
 * each LogActivity writes every line back with CRLF endings. Loading turns CRLF into LF and drops
 * one final newline so the split yields no empty last line: "a\r\nb\r\n" becomes two lines.
 */
#include "link/ActivityLog.h"

#include "base/Clock.h"
#include "base/DateFormat.h"
#include "base/TextFile.h"
#include "store/Account.h"

ActivityLog::ActivityLog(QString filePath, bool enabled, const Account& account, const Clock& clock,
                         std::function<QString()> serviceUrl)
    : m_filePath(std::move(filePath)), m_enabled(enabled), m_account(account), m_clock(clock),
      m_serviceUrl(std::move(serviceUrl))
{
    QString text = TextFile::readIfPresent(m_filePath).value_or(QString());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (!text.isEmpty())
        m_lines = text.split(u'\n');
}

void ActivityLog::LogActivity(const QString& kind, const QString& detail)
{
    // A disabled log appends nothing and leaves the file untouched.
    if (!m_enabled)
        return;
    m_lines.append(DateFormat::format(m_clock.now(), QStringLiteral("mmm/dd/yyyy HH:nn:ss am/pm")) +
                   QLatin1String(" - ") + kind);
    m_lines.append(QLatin1String("  sql : ") + detail);
    m_lines.append(QLatin1String("  url : ") + m_serviceUrl());
    m_lines.append(QLatin1String("  Acc : ") + m_account.number);
    m_lines.append(QString(53, u'-'));

    QString text;
    for (const QString& line : m_lines)
        text += line + QLatin1String("\r\n");
    TextFile::write(m_filePath, text);
}
