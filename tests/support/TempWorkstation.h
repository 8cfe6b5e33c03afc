#pragma once

#include "base/Clock.h"
#include "tests/support/ScriptedPrompter.h"
#include "workstation/TDM.h"

#include <QTemporaryDir>
#include <memory>

// A workstation folder in a temporary directory with a new database, for tests that run the
// real start-up on a real embedded database.
class TempWorkstation
{
public:
    // Creates the folder and its WEBDAV_NEW.FDB (base schema, not yet upgraded).
    TempWorkstation();

    QString path() const { return m_dir.path() + u'/'; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Runs the start-up; the data module lives until the next start() or the end of the fixture.
    TDM& start(const QStringList& arguments = {});
    TDM& dm() { return *m_dm; }
    // A template for temporary folders of workstations, on a memory file system where there is one.
    static QString temporaryRoot();
    void stop() { m_dm.reset(); }

    ScriptedPrompter prompter;
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};

private:
    QTemporaryDir m_dir{temporaryRoot()};
    std::unique_ptr<TDM> m_dm;
};
