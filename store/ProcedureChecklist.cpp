/*
 * Loads the procedures whose usage counter is above 0 as code and description pairs, sorted either
 * by description or by counter from highest down.
 */
#include "store/ProcedureChecklist.h"

#include "store/Database.h"

#include <QSqlQuery>

namespace ProcedureChecklist {

QList<Item> load(Database& db, bool byDescription)
{
    QSqlQuery query = db.exec(
        byDescription ? QStringLiteral("select * from v_procedures where counter>0 order by description")
                      : QStringLiteral("select * from v_procedures where counter>0 order by counter desc"));
    QList<Item> items;
    while (query.next())
        items.append({query.value(QStringLiteral("GENERICCODE")).toString(),
                      query.value(QStringLiteral("DESCRIPTION")).toString()});
    return items;
}

} // namespace ProcedureChecklist
