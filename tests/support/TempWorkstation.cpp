/*
 * Creates a temporary workstation folder with a fresh database file, then starts or restarts the
 * data module on it with the fixture's prompter and clock.
 */
#include "tests/support/TempWorkstation.h"

#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "tests/support/TempDatabase.h"

QString TempWorkstation::temporaryRoot()
{
    return TempDatabase::temporaryRoot();
}

TempWorkstation::TempWorkstation()
{
    const ProgramFolder folder(m_dir.path());
    DatabaseFile::create(DatabaseConfig::defaultDatabaseFile(folder), DatabaseConfig::login(folder));
}

TDM& TempWorkstation::start(const QStringList& arguments)
{
    // The old data module is destroyed first, so two never hold the folder at once. A plain
    // assignment would build the new one before freeing the old.
    m_dm.reset();
    m_dm = std::make_unique<TDM>(ProgramFolder(m_dir.path()), arguments, prompter, clock);
    return *m_dm;
}
