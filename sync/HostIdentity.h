#pragma once

#include <QDateTime>
#include <QString>

// How this computer and its user are named to the laboratory when it records a connection.
namespace HostIdentity {
// The computer's host name, trimmed and in upper case.
QString ComputerName();
// The logged-on user's name, trimmed.
QString WindowsUserName();
// "ddd, mmm/dd/yyyy hh:nn:ss am/pm|COMPUTER|user|QXW"
QString hostText(const QDateTime& now);
} // namespace HostIdentity
