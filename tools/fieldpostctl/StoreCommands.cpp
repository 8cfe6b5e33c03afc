/*
 * Commands for the workstation's database and settings: creating the default database file,
 * upgrading whichever database the folder's configuration selects, printing status as key=value
 * lines, and reading or writing one setting. init-db and upgrade-db work from the context's folder
 * and DatabaseConfig alone. status, get and put go through the workstation object from the
 * context.
 */
#include "tools/fieldpostctl/Command.h"

#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "store/SchemaUpgrade.h"
#include "workstation/TDM.h"

namespace {
// Writes the words true and false for the status output.
QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

int initDb(CommandContext& context)
{
    const QString file = DatabaseConfig::defaultDatabaseFile(context.folder());
    // The file name and the login both come from the configuration in the context's folder.
    DatabaseFile::create(file, DatabaseConfig::login(context.folder()));
    context.out() << "created " << file << Qt::endl;
    return 0;
}

// The database the workstation works on, brought to the current schema. The start-up upgrades
// only the file beside the program, so this is how a shared database named by SERVER.TXT gets
// there; it needs no running workstation.
int upgradeDb(CommandContext& context)
{
    const QString locator = DatabaseConfig::chooseLocator(context.folder());
    SchemaUpgrade upgrade(locator, DatabaseConfig::login(context.folder()));
    upgrade.run();
    // A run counts as a change when either the schema was upgraded or the character set was
    // declared; when both are false it prints "already current".
    const bool changed = upgrade.upgraded() || upgrade.characterSetDeclared();
    context.out() << (changed ? "upgraded " : "already current: ") << locator << Qt::endl;
    return 0;
}

int status(CommandContext& context)
{
    TDM& dm = context.workstation();
    QTextStream& out = context.out();
    out << "SchemaUpgraded=" << yesNo(dm.SchemaUpgraded) << '\n'
        << "AccountNumber=" << dm.account().number << '\n'
        << "AccountName=" << dm.account().name << '\n'
        << "Database=" << dm.database().locator() << '\n'
        << "DefaultDatabaseFile=" << dm.defaultDatabaseFile() << '\n'
        << "ProgramFolder=" << dm.ProgramFolderPath() << '\n'
        << "WorkstationNumber=" << dm.WorkstationNumber() << '\n'
        << "ServerListAddress=" << dm.ServerListAddress << '\n'
        << "OrderId=" << dm.OrderId << Qt::endl;
    return 0;
}

int get(CommandContext& context)
{
    const QString key = context.arg(0, QStringLiteral("get KEY [DEFAULT]"));
    // With no second argument, value(1) gives an empty string as the default.
    context.out() << context.workstation().settings().GetSetting(key, context.args().value(1)) << Qt::endl;
    return 0;
}

int put(CommandContext& context)
{
    const QString usage = QStringLiteral("put KEY VALUE");
    const QString key = context.arg(0, usage);
    const QString value = context.arg(1, usage);
    // Nothing is printed on success; exit code 0 is the only sign.
    context.workstation().settings().PutSetting(key, value);
    return 0;
}
} // namespace

QList<Command> storeCommands()
{
    return {
        {QStringLiteral("init-db"), QStringLiteral("init-db"), initDb},
        {QStringLiteral("upgrade-db"), QStringLiteral("upgrade-db"), upgradeDb},
        {QStringLiteral("status"), QStringLiteral("status"), status},
        {QStringLiteral("get"), QStringLiteral("get KEY [DEFAULT]"), get},
        {QStringLiteral("put"), QStringLiteral("put KEY VALUE"), put},
    };
}
