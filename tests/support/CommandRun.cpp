/*
 * Runs a program, waits up to 60 seconds, and returns its exit code plus its UTF-8 standard output
 * and error.
 */
#include "tests/support/CommandRun.h"

#include <QProcess>

CommandRun runCommand(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
