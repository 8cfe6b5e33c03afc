#pragma once

#include "base/Clock.h"
#include "base/NoticeLog.h"
#include "base/ProgramFolder.h"

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class TDM;

// What a command works on: the workstation folder, its arguments and standard output. The
// workstation itself starts on first use, through the same start-up as the program.
class CommandContext
{
public:
    // logEnabled: the workstation writes its activity log, as the program started with a parameter.
    CommandContext(ProgramFolder folder, QStringList args, bool logEnabled);
    ~CommandContext();

    const ProgramFolder& folder() const { return m_folder; }
    const QStringList& args() const { return m_args; }
    // The argument at index, or a FieldpostError naming the usage when it is missing.
    QString arg(int index, const QString& usage) const;
    QTextStream& out() { return m_out; }
    TDM& workstation();
    // Notices shown by the workstation's operations; they go to stderr.
    NoticeLog& notices() { return m_notices; }

private:
    ProgramFolder m_folder;
    QStringList m_args;
    bool m_logEnabled;
    QTextStream m_out;
    NoticeLog m_notices;
    SystemClock m_clock;
    std::unique_ptr<TDM> m_workstation;
};

struct Command
{
    QString name;
    QString usage;
    // Returns the exit code; a FieldpostError ends the command with its message and exit code 1.
    std::function<int(CommandContext&)> run;
};

// One list of commands per subsystem.
QList<Command> storeCommands();
QList<Command> recordCommands();
QList<Command> hl7Commands();
QList<Command> ruleCommands();
QList<Command> linkCommands();
QList<Command> orderCommands();
QList<Command> labelCommands();
QList<Command> sendCommands();
QList<Command> syncCommands();
QList<Command> importCommands();
QList<Command> reportCommands();
QList<Command> accountCommands();
