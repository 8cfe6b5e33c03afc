#include "link/ActivityLog.h"

#include "base/AnsiText.h"
#include "base/Clock.h"
#include "base/DateFormat.h"
#include "base/Errors.h"
#include "store/Account.h"

#include <QFile>
#include <QSaveFile>

ActivityLog::ActivityLog(QString filePath, bool enabled, const Account& account, const Clock& clock,
                         std::function<QString()> serviceUrl)
    : m_filePath(std::move(filePath)), m_enabled(enabled), m_account(account),
      m_clock(clock), m_serviceUrl(std::move(serviceUrl))
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = AnsiText::decode(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (!text.isEmpty())
        m_lines = text.split(u'\n');
}

void ActivityLog::LogActivity(const QString& kind, const QString& detail)
{
    if (!m_enabled)
        return;
    m_lines.append(DateFormat::format(m_clock.now(), QStringLiteral("mmm/dd/yyyy HH:nn:ss am/pm")) +
                   QLatin1String(" - ") + kind);
    m_lines.append(QLatin1String("  sql : ") + detail);
    m_lines.append(QLatin1String("  url : ") + m_serviceUrl());
    m_lines.append(QLatin1String("  Acc : ") + m_account.number);
    m_lines.append(QString(53, u'-'));

    QSaveFile file(m_filePath);
    QByteArray bytes;
    for (const QString& line : m_lines)
        bytes += AnsiText::encode(line) + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FieldpostError(QStringLiteral("Cannot write the activity log %1: %2").arg(m_filePath, file.errorString()));
}
