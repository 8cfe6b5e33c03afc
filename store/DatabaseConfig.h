#pragma once

#include "base/ProgramFolder.h"
#include "store/Database.h"

// Where the workstation's database is and how to log in to it.
namespace DatabaseConfig {
inline constexpr const char* kDefaultFileName = "WEBDAV_NEW.FDB";

// The default database file beside the program.
QString defaultDatabaseFile(const ProgramFolder& folder);
// The account from DATABASE.INI ([DATABASE] USER, PASSWORD), with the factory values where the
// file or a key is missing.
DatabaseLogin login(const ProgramFolder& folder);
// The database string: the SERVER entry of SERVER.TXT when that file exists (a path or a
// "host:path" locator, used unchanged), else the default database file. Throws a FieldpostError
// naming SERVER.TXT when it cannot be read or has no SERVER entry.
QString chooseLocator(const ProgramFolder& folder);
} // namespace DatabaseConfig
