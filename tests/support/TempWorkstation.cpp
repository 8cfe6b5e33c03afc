#include "tests/support/TempWorkstation.h"

#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"

#include <QDir>

QString TempWorkstation::temporaryRoot()
{
    // the database commits with forced writes; on a memory file system they cost nothing
    const QString memory = QStringLiteral("/dev/shm");
    const QString base = QDir(memory).exists() ? memory : QDir::tempPath();
    return base + QStringLiteral("/fieldpost-XXXXXX");
}

TempWorkstation::TempWorkstation()
{
    const ProgramFolder folder(m_dir.path());
    DatabaseFile::create(DatabaseConfig::defaultDatabaseFile(folder), DatabaseConfig::login(folder));
}

TDM& TempWorkstation::start(const QStringList& arguments)
{
    m_dm.reset();
    m_dm = std::make_unique<TDM>(ProgramFolder(m_dir.path()), arguments, prompter, clock);
    return *m_dm;
}
