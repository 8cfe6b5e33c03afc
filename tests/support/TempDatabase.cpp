/*
 * Builds a ready database for the tests: the folder comes from the temporary directory, the file
 * is created and upgraded, and only then is the connection opened.
 */
#include "tests/support/TempDatabase.h"

#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "store/SchemaUpgrade.h"

#include <QDir>

QString TempDatabase::temporaryRoot()
{
    // the database commits with forced writes; on a memory file system they cost nothing
    const QString memory = QStringLiteral("/dev/shm");
    // Falls back to the system temporary directory where /dev/shm is absent; QTemporaryDir fills
    // in the XXXXXX suffix.
    const QString base = QDir(memory).exists() ? memory : QDir::tempPath();
    return base + QStringLiteral("/fieldpost-XXXXXX");
}

// m_folder is declared before m_db, so it is already set when this initializer list uses it. m_db
// only receives the file name and login here and is opened at the end of the body.
TempDatabase::TempDatabase()
    : m_db(DatabaseConfig::defaultDatabaseFile(m_folder), DatabaseConfig::login(m_folder))
{
    const QString file = DatabaseConfig::defaultDatabaseFile(m_folder);
    const DatabaseLogin login = DatabaseConfig::login(m_folder);
    DatabaseFile::create(file, login);
    SchemaUpgrade(file, login).run();
    m_db.open();
}
