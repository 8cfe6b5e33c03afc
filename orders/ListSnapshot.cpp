/*
 * Snapshots the rows of V_DAILY into Last.xml and stamps LIST.TIME. SaveLastList keeps every row,
 * while SaveSentList keeps only the rows whose LABID is among the given identifiers. Both go
 * through save, which leaves the file and the setting untouched when no row remains.
 */
#include "orders/ListSnapshot.h"

#include "base/Clock.h"
#include "base/DateFormat.h"
#include "base/MemoryTable.h"
#include "orders/QueryTable.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <QSet>

ListSnapshot::ListSnapshot(Database& db, Settings& settings, ProgramFolder folder, const Clock& clock)
    : m_db(db), m_settings(settings), m_folder(std::move(folder)), m_clock(clock)
{
}

bool ListSnapshot::SaveLastList()
{
    return save(readList());
}

bool ListSnapshot::SaveSentList(const QList<int>& labIds)
{
    const MemoryTable list = readList();
    // The set gives each row a quick membership check; an identifier given twice counts once.
    const QSet<int> sent(labIds.cbegin(), labIds.cend());
    const int labId = list.columnIndex(QStringLiteral("LABID"));
    // The new table keeps the columns of the full list, so the sent snapshot has the same layout
    // as SaveLastList's.
    MemoryTable rows(list.columns());
    for (int row = 0; row < list.rowCount(); ++row) {
        if (!sent.contains(list.valueAt(row, labId).toInt()))
            continue;
        QVariantList values;
        for (int column = 0; column < list.columnCount(); ++column)
            values.append(list.valueAt(row, column));
        rows.appendRow(std::move(values));
    }
    return save(rows);
}

MemoryTable ListSnapshot::readList()
{
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT * FROM V_DAILY ORDER BY LABID"));
    return QueryTable::read(query);
}

bool ListSnapshot::save(const MemoryTable& rows)
{
    // An empty selection, for example when none of the sent identifiers is on the list, returns
    // false before anything is written.
    if (rows.isEmpty())
        return false;
    rows.saveToFile(filePath());
    m_settings.PutSetting(QLatin1String(kTimeSetting),
                          DateFormat::format(m_clock.now(), QLatin1String(kTimeFormat)));
    return true;
}
