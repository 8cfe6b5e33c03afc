#pragma once

#include "base/ProgramFolder.h"
#include "store/Database.h"
#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "store/SchemaUpgrade.h"

#include <QDir>
#include <memory>

// The embedded engine keeps its lock files in one folder for every process on the machine; a
// benchmark takes its own (beside its database), so another program's engine that dies holding
// a lock can neither freeze nor abort it. Only before the process's first connection.
inline void useOwnEngineLockFolder(const ProgramFolder& folder)
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QString locks = folder.filePath(QStringLiteral("engine-lock"));
    QDir().mkpath(locks);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(locks));
}

// A new workstation database in folder, created, upgraded to the current schema and open.
inline std::unique_ptr<Database> openNewWorkstationDatabase(const ProgramFolder& folder)
{
    useOwnEngineLockFolder(folder);
    const QString file = DatabaseConfig::defaultDatabaseFile(folder);
    const DatabaseLogin login = DatabaseConfig::login(folder);
    DatabaseFile::create(file, login);
    SchemaUpgrade(file, login).run();
    auto db = std::make_unique<Database>(file, login);
    db->open();
    return db;
}
