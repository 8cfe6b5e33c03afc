/*
 * Runs the order import over the workstation's import folder, prints the run log and fails when
 * any file met an error. Label printing during the import happens only when "--no-print" is absent
 * and LABELS.AUTOPRINT is "T".
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "import/orders/OrderImportRun.h"
#include "store/Settings.h"
#include "workstation/TDM.h"

namespace {
const QString kImportUsage = QStringLiteral("import [--no-print]");

int importOrders(CommandContext& context)
{
    bool print = true;
    // "--no-print" is the only option and may be repeated; anything else is an error before the
    // workstation starts.
    for (const QString& arg : context.args()) {
        if (arg != QLatin1String("--no-print"))
            throw FieldpostError(QStringLiteral("unknown option %1; usage: %2").arg(arg, kImportUsage));
        print = false;
    }
    TDM& dm = context.workstation();
    const bool autoPrint =
        print && dm.settings().GetSetting(QStringLiteral("LABELS.AUTOPRINT")) == QLatin1String("T");
    OrderImportRun run(dm.importServices());
    const ImportRunResult result = run.ImportOrderFiles(run.importFolder(), autoPrint);
    // A refusal means the run did not proceed; its text becomes the error.
    if (!result.refusal.isEmpty())
        throw FieldpostError(result.refusal);
    // The log's CRLF line ends become LF on standard output.
    context.out() << QString(run.log().text()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    context.out().flush();
    // The log is printed before failed files raise the error, so it is always shown.
    if (result.failed > 0)
        throw FieldpostError(
            QStringLiteral("%1 file(s) met an error and stay in the import folder (see the log)")
                .arg(result.failed));
    return 0;
}
} // namespace

QList<Command> importCommands()
{
    return {{QStringLiteral("import"), kImportUsage, importOrders}};
}
