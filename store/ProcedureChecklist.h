#pragma once

#include <QList>
#include <QString>

class Database;

// The procedures this account orders often (usage counter above 0), as the checklist offers them.
namespace ProcedureChecklist {

struct Item
{
    QString code;
    QString description;
    // The line the checklist shows: code, "-", description.
    QString line() const { return code + u'-' + description; }
};

// By description, or most used first.
QList<Item> load(Database& db, bool byDescription);

} // namespace ProcedureChecklist
