#pragma once

#include "base/Clock.h"
#include "base/ProgramFolder.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <QTemporaryDir>

// A workstation folder in a temporary directory with its database as a start-up leaves it
// (created and upgraded), the connection open and the settings on it: for the tests of the
// layers below the data module.
class TempDatabase
{
public:
    TempDatabase();

    QString path() const { return m_dir.path() + u'/'; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    const ProgramFolder& folder() const { return m_folder; }
    Database& database() { return m_db; }
    Settings& settings() { return m_settings; }

    // A template for temporary folders of workstations, on a memory file system where there is one.
    static QString temporaryRoot();

    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};

private:
    QTemporaryDir m_dir{temporaryRoot()};
    ProgramFolder m_folder{m_dir.path()};
    Database m_db;
    Settings m_settings{m_db};
};
