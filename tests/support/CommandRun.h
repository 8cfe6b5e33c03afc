#pragma once

#include <QString>
#include <QStringList>

// One run of a command-line program of the project, with what it printed.
struct CommandRun
{
    int exitCode;
    QString out;
    QString err;
};

CommandRun runCommand(const QString& program, const QStringList& args);
