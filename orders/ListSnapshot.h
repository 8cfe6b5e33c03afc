#pragma once

#include "base/ProgramFolder.h"

#include <QList>
#include <QString>

class Clock;
class MemoryTable;
class Database;
class Settings;

// The snapshot of the day's list (the rows of V_DAILY) in Last.xml, from which the order list
// and the barcode order sheet are printed, and the time it was taken in LIST.TIME.
class ListSnapshot
{
public:
    static constexpr const char* kFileName = "Last.xml";
    static constexpr const char* kTimeSetting = "LIST.TIME";
    static constexpr const char* kTimeFormat = "mmm/dd/yyyy hh:nn am/pm";

    ListSnapshot(Database& db, Settings& settings, ProgramFolder folder, const Clock& clock);

    // Writes Last.xml and LIST.TIME when the list has rows and returns true. An empty list
    // leaves both as they were (the final list is printed from the copy taken before the list
    // was cleared) and returns false. Database and file errors are thrown as they come.
    bool SaveLastList();
    // The same for the patients of a list just sent (by LABID), so the final list shows what
    // the laboratory received and not the patients that stay.
    bool SaveSentList(const QList<int>& labIds);

    QString filePath() const { return m_folder.filePath(QLatin1String(kFileName)); }

private:
    MemoryTable readList();
    bool save(const MemoryTable& rows);

    Database& m_db;
    Settings& m_settings;
    ProgramFolder m_folder;
    const Clock& m_clock;
};
