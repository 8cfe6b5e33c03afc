/*
 * Entry point of fieldpostctl. It collects every group's commands into one table, reads the global
 * options --home and --log, and runs the command whose name matches the first remaining argument
 * with a CommandContext built from the chosen folder. It starts a GUI application on the offscreen
 * platform only when some argument names a drawing command, and a core application otherwise.
 * Command errors become one "fieldpostctl:" line on stderr with exit code 1, while a stop request
 * exits with its own code.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "base/StopRequest.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace {
// The group order here is the order of the usage listing; if two commands shared a name, the first
// one would run.
QList<Command> allCommands()
{
    QList<Command> commands;
    commands += storeCommands();
    commands += recordCommands();
    commands += hl7Commands();
    commands += ruleCommands();
    commands += linkCommands();
    commands += orderCommands();
    commands += labelCommands();
    commands += sendCommands();
    commands += syncCommands();
    commands += importCommands();
    commands += reportCommands();
    commands += accountCommands();
    return commands;
}

void printUsage(const QList<Command>& commands)
{
    std::fprintf(stderr, "usage: fieldpostctl [--home DIR] [--log] COMMAND [ARGS]\n"
                         "  --log  writes the activity log DebugFile.txt, as the program does when started "
                         "with a parameter\ncommands:\n");
    for (const Command& command : commands)
        std::fprintf(stderr, "  %s\n", qPrintable(command.usage));
}

std::unique_ptr<QTemporaryDir> privateRuntimeFolder()
{
    // An existing non-empty XDG_RUNTIME_DIR is left alone and no folder is made.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return nullptr;
    // made with the owner's rights only, as a runtime folder must be
    auto folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1String("/fieldpostctl-runtime-XXXXXX"));
    // If the folder cannot be made, the run goes on without it and Qt's warning is not avoided.
    if (!folder->isValid())
        return nullptr;
    // The folder is removed when the returned QTemporaryDir is destroyed, so main holds it for the
    // whole run.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    return folder;
}

void fail(const QString& message)
{
    // Newlines become spaces so that each failure takes exactly one stderr line.
    std::fprintf(stderr, "fieldpostctl: %s\n", qPrintable(QString(message).replace(u'\n', u' ')));
}
} // namespace

int main(int argc, char** argv)
{
    // Ctrl+C and SIGTERM end a command at its next safe point, with the database closed properly
    StopRequest::watchSignals();
    // Qt warns on every run of a terminal without a desktop login; a private folder stands in.
    const std::unique_ptr<QTemporaryDir> runtimeFolder = privateRuntimeFolder();
    // The label preview and the reports draw text, which takes a GUI application (offscreen: no
    // window opens).
    const auto draws = [](const char* arg) {
        for (const char* command :
             {"label-png", "order-list-pdf", "barcode-sheet-pdf", "print-order-list", "send-list"})
            if (std::strcmp(arg, command) == 0)
                return true;
        return false;
    };
    // Every argv entry is checked, the program name and option values included, so "--home
    // label-png" would also switch to the GUI application.
    const bool drawsLabels = std::any_of(argv, argv + argc, draws);
    if (drawsLabels)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = drawsLabels
                                                      ? std::make_unique<QGuiApplication>(argc, argv)
                                                      : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = app->arguments().mid(1);
    QString home;
    bool logEnabled = false;
    while (!args.isEmpty()) {
        // Global options count only before the command name, in any order, and a repeated --home
        // keeps the last value. A final "--home" with no value stops the loop and is then taken as
        // an unknown command name.
        if (args.size() >= 2 && args.front() == QLatin1String("--home")) {
            home = args[1];
            args = args.mid(2);
        } else if (args.front() == QLatin1String("--log")) {
            logEnabled = true;
            args.removeFirst();
        } else {
            break;
        }
    }
    const QList<Command> commands = allCommands();
    if (args.isEmpty()) {
        printUsage(commands);
        return 1;
    }
    const QString name = args.takeFirst();
    for (const Command& command : commands) {
        if (command.name != name)
            continue;
        try {
            // Without --home the folder comes from the environment.
            CommandContext context(home.isEmpty() ? ProgramFolder::fromEnvironment() : ProgramFolder(home),
                                   args, logEnabled);
            return command.run(context);
        } catch (const StopRequested& stop) {
            fail(QStringLiteral("stopped by %1 before the command finished").arg(stop.signalName()));
            return stop.exitCode();
        } catch (const FieldpostError& e) {
            fail(e.message());
        } catch (const std::exception& e) {
            fail(QString::fromLocal8Bit(e.what()));
        }
        // Reached after a FieldpostError or a std::exception has been reported.
        return 1;
    }
    // No command in the table has this name.
    fail(QStringLiteral("unknown command \"%1\"").arg(name));
    printUsage(commands);
    return 1;
}
