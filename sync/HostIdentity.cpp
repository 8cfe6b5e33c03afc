/*
 * Builds identification text for this machine: the upper-cased host name, the user name of the
 * process's account, and a host text joining a formatted timestamp, both names and the fixed tag
 * QXW with '|'.
 */
#include "sync/HostIdentity.h"

#include "base/DateFormat.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace HostIdentity {

QString ComputerName()
{
    return QSysInfo::machineHostName().trimmed().toUpper();
}

QString WindowsUserName()
{
    // the account of the process, whatever the environment claims
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name).trimmed();
    // Reached only when the password database has no entry for the effective user.
    return qEnvironmentVariable("USER").trimmed();
}

QString hostText(const QDateTime& now)
{
    return DateFormat::format(now, QStringLiteral("ddd, mmm/dd/yyyy hh:nn:ss am/pm")) + u'|' +
           ComputerName() + u'|' + WindowsUserName() + QStringLiteral("|QXW");
}

} // namespace HostIdentity
