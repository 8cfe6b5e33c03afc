/*
 * Commands that synchronise the workstation with the laboratory: checking a login, running the
 * start-up synchronisation, and the maintenance updates of settings, departments, procedures and
 * counters, plus a catalogue lookup. CommandUpdates builds a MaintenanceUpdates over the
 * workstation's sync services, with a RecordingSyncView and a callback that reopens the database.
 * Its finish turns a boolean result into exit code 0 or a FieldpostError carrying the last notice.
 * Each update command builds its own CommandUpdates.
 */
#include "tools/fieldpostctl/Command.h"

#include "base/Errors.h"
#include "link/RemoteLink.h"
#include "sync/LoginCheck.h"
#include "sync/MaintenanceUpdates.h"
#include "sync/RecordingSyncView.h"
#include "sync/StartupCycle.h"
#include "workstation/TDM.h"

namespace {
// The updates of the maintenance panel, without a window.
class CommandUpdates
{
public:
    // Members are built in declaration order, so m_dm and m_view exist before m_updates receives
    // them; the lambda reaches m_dm through this only when it is called.
    explicit CommandUpdates(CommandContext& context)
        : m_context(context), m_dm(context.workstation()),
          m_updates(m_dm.syncServices(), m_view, [this] { m_dm.reopenDatabase(); })
    {
    }
    MaintenanceUpdates& updates() { return m_updates; }
    // exit code 0 when the update took effect, else 1 with the last notice
    int finish(bool ok, const QString& what)
    {
        if (!ok) {
            const QString notice = m_context.notices().lastNotice();
            // For example "settings failed: " followed by the notice text, or just "settings
            // failed" when the log is empty.
            throw FieldpostError(
                QStringLiteral("%1 failed%2").arg(what, notice.isEmpty() ? QString() : ": " + notice));
        }
        m_context.out() << what << "=updated" << Qt::endl;
        return 0;
    }

private:
    CommandContext& m_context;
    TDM& m_dm;
    RecordingSyncView m_view;
    MaintenanceUpdates m_updates;
};

int login(CommandContext& context)
{
    const QString usage = QStringLiteral("login USER PASS");
    const QString user = context.arg(0, usage);
    const QString password = context.arg(1, usage);
    // On rejection the program's own message is posted to the context's notices and the exit code
    // is 1.
    if (LoginCheck(context.workstation().settings()).accepts(user, password)) {
        context.out() << "login=accepted" << Qt::endl;
        return 0;
    }
    context.notices().ShowNotice(QStringLiteral("User/Pass Fail"), QStringLiteral("Application will close"));
    return 1;
}

int startupSync(CommandContext& context)
{
    TDM& dm = context.workstation();
    // trimmed() makes an account number of only spaces count as unset.
    if (dm.account().number.trimmed().isEmpty())
        throw FieldpostError(
            QStringLiteral("USER.ACCOUNT is not set: a workstation synchronises only once it is "
                           "installed for an account."));
    RecordingSyncView view;
    // The callbacks let the cycle re-read the account settings and reopen the database; they
    // capture dm by reference, and dm outlives the cycle, which ends with this function.
    StartupCycle cycle(dm.syncServices(), view,
                       {dm.SchemaUpgraded, dm.WorkstationNumber(), [&dm] { dm.readAccountSettings(); },
                        [&dm] { dm.reopenDatabase(); }});
    const CycleReport report = cycle.run();
    for (const QString& line : report.lines())
        context.out() << line << '\n';
    context.out().flush();
    // Exit 0 needs both an internet connection and synced settings; the other report lines do not
    // affect the exit code.
    return report.internet && report.settingsSynced ? 0 : 1;
}

int syncSettings(CommandContext& context)
{
    CommandUpdates command(context);
    const CatalogueUpdates::SettingsResult result = command.updates().updates().SyncSettings();
    // The counts are printed only on success; finish then adds the settings=updated line or
    // throws.
    if (result.ok)
        context.out() << "stored=" << result.stored << "\nkeptLocal=" << result.keptLocal << '\n';
    return command.finish(result.ok, QStringLiteral("settings"));
}

int updateDepartments(CommandContext& context)
{
    CommandUpdates command(context);
    return command.finish(command.updates().btUpdateDeptsClick(), QStringLiteral("departments"));
}

int updateProcedures(CommandContext& context)
{
    CommandUpdates command(context);
    const CatalogueUpdates::ProceduresResult result = command.updates().btUpdateProcsClick();
    // Unlike sync-settings, the counts are printed before finish, so they appear even when the
    // update failed.
    context.out() << "inserted=" << result.copy.inserted << "\nskipped=" << result.copy.skipped << '\n';
    return command.finish(result.ok, QStringLiteral("procedures"));
}

int updateCounters(CommandContext& context)
{
    // With no argument the scope is "account"; any further arguments are ignored.
    const QString scope = context.args().value(0, QStringLiteral("account"));
    if (scope != QLatin1String("account") && scope != QLatin1String("lab"))
        throw FieldpostError(
            QStringLiteral("update-counters takes \"account\" or \"lab\", not \"%1\"").arg(scope));
    CommandUpdates command(context);
    // "lab" runs btUpdateNewAccClick and "account" runs btUpdateOldAccClick.
    const bool ok = scope == QLatin1String("lab") ? command.updates().btUpdateNewAccClick()
                                                  : command.updates().btUpdateOldAccClick();
    return command.finish(ok, QStringLiteral("counters"));
}

int findProcedure(CommandContext& context)
{
    const QString code = context.arg(0, QStringLiteral("find-proc CODE"));
    // An empty result means the catalogue does not hold the code.
    const QString found = context.workstation().FindProcedureCode(code);
    if (found.isEmpty())
        throw FieldpostError(QStringLiteral("the catalogue has no procedure \"%1\"").arg(code));
    context.out() << found << Qt::endl;
    return 0;
}
} // namespace

QList<Command> syncCommands()
{
    return {
        {QStringLiteral("login"),
         QStringLiteral("login USER PASS  (exit 0 when the login window would accept it)"), login},
        {QStringLiteral("startup-sync"),
         QStringLiteral(
             "startup-sync  (runs the start-up synchronisation; prints key=value lines of what changed)"),
         startupSync},
        {QStringLiteral("sync-settings"),
         QStringLiteral("sync-settings  (copies the laboratory's published settings)"), syncSettings},
        {QStringLiteral("update-depts"),
         QStringLiteral("update-depts  (copies the laboratory's departments)"), updateDepartments},
        {QStringLiteral("update-procs"),
         QStringLiteral("update-procs  (replaces the catalogue with the laboratory's)"), updateProcedures},
        {QStringLiteral("update-counters"),
         QStringLiteral(
             "update-counters [account|lab]  (usage counters of this account or of the laboratory)"),
         updateCounters},
        {QStringLiteral("find-proc"),
         QStringLiteral("find-proc CODE  (prints the code when the catalogue holds it)"), findProcedure},
    };
}
