/*
 * Brings a database up to the current schema. It first checks that a local file exists, then
 * declares the character set of a database from the earlier program, then applies upgrade steps 1
 * and 2 in that order. Each step opens its own connection and builds an UpgradeStepPlan from the
 * step script and the base schema. It then runs only what the plan reports missing, in one
 * transaction, and the two flags record whether anything changed.
 */
#include "store/SchemaUpgrade.h"

#include "base/Errors.h"
#include "store/CharacterSetUpgrade.h"
#include "store/ScriptRunner.h"
#include "store/SqlScripts.h"
#include "store/UpgradeStepPlan.h"

#include <QFileInfo>

namespace {
// "host:path" and "host/port:path" name a database on a server, which has no file here to check
bool namesLocalFile(const QString& locator)
{
    // A leading '/' is an absolute local path even if a ':' follows, and any other text with ':'
    // is taken as a server locator: "db:/data/x.fdb" is remote, while "/data/x.fdb" and "x.fdb"
    // are local.
    return locator.startsWith(u'/') || !locator.contains(u':');
}
} // namespace

SchemaUpgrade::SchemaUpgrade(QString databaseFile, DatabaseLogin login)
    : m_databaseFile(std::move(databaseFile)), m_login(std::move(login))
{
}

void SchemaUpgrade::run()
{
    // the engine would create nothing here, but its message for a missing file is cryptic
    if (namesLocalFile(m_databaseFile) && !QFileInfo::exists(m_databaseFile))
        throw FieldpostError(QStringLiteral("The database file %1 is missing. Create it with "
                                            "\"fieldpostctl init-db\" or restore it from a backup.")
                                 .arg(m_databaseFile));
    declareCharacterSet();
    // Step 2 is planned on a fresh connection opened after step 1 has committed.
    ApplyUpgrade(1);
    ApplyUpgrade(2);
}

void SchemaUpgrade::declareCharacterSet()
{
    Database db(m_databaseFile, m_login);
    db.open();
    CharacterSetUpgrade characterSet(db);
    if (!characterSet.needed())
        return;
    characterSet.run(QStringLiteral("character set of %1").arg(m_databaseFile));
    m_characterSetDeclared = true;
}

void SchemaUpgrade::ApplyUpgrade(int step)
{
    Database db(m_databaseFile, m_login);
    db.open();
    // The plan compares the step's statements with the database, and the base schema's statements
    // let it tell a procedure the step never touched from one it already altered.
    const UpgradeStepPlan plan(db, ScriptRunner::statements(SqlScripts::upgrade(step)),
                               ScriptRunner::statements(SqlScripts::baseSchema()));
    if (!plan.statementsToRun().isEmpty()) {
        // Set before the run, so it is already true if the step's transaction then throws.
        m_upgraded = true;
        ScriptRunner(db).runAsOneTransaction(
            plan.statementsToRun(), QStringLiteral("upgrade step %1 of %2").arg(step).arg(m_databaseFile));
    }
    db.close();
}
