#pragma once

#include <QString>

// The program's version: shown on the login window and the version label, sent to the
// laboratory with each connection and compared with the version it publishes.
inline QString ProgramVersion()
{
    return QStringLiteral("10.0");
}
