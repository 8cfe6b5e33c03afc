#pragma once

#include "tests/support/CommandRun.h"

// fieldpostctl on the workstation folder home. The test's target names the program's path in
// FIELDPOSTCTL.
inline CommandRun runFieldpostctl(const QString& home, const QStringList& args)
{
    return runCommand(QStringLiteral(FIELDPOSTCTL), QStringList{QStringLiteral("--home"), home} + args);
}
