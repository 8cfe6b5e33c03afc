#include "orders/ListSnapshot.h"

#include "base/Clock.h"
#include "base/DateFormat.h"
#include "base/MemoryTable.h"
#include "orders/QueryTable.h"
#include "store/Database.h"
#include "store/Settings.h"

ListSnapshot::ListSnapshot(Database& db, Settings& settings, ProgramFolder folder, const Clock& clock)
    : m_db(db), m_settings(settings), m_folder(std::move(folder)), m_clock(clock)
{
}

bool ListSnapshot::SaveLastList()
{
    MemoryTable rows;
    {
        QSqlQuery query = m_db.exec(QStringLiteral("SELECT * FROM V_DAILY ORDER BY LABID"));
        rows = QueryTable::read(query);
    }
    if (rows.isEmpty())
        return false;
    rows.saveToFile(filePath());
    m_settings.PutSetting(QLatin1String(kTimeSetting),
                          DateFormat::format(m_clock.now(), QLatin1String(kTimeFormat)));
    return true;
}
