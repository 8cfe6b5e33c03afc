#pragma once

#include "base/ProgramFolder.h"
#include "store/Database.h"
#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "store/SchemaUpgrade.h"

#include <memory>

// A new workstation database in folder, created, upgraded to the current schema and open.
inline std::unique_ptr<Database> openNewWorkstationDatabase(const ProgramFolder& folder)
{
    const QString file = DatabaseConfig::defaultDatabaseFile(folder);
    const DatabaseLogin login = DatabaseConfig::login(folder);
    DatabaseFile::create(file, login);
    SchemaUpgrade(file, login).run();
    auto db = std::make_unique<Database>(file, login);
    db->open();
    return db;
}
