#pragma once

#include <QString>
#include <QStringList>

class Database;

// What the database's own catalogue says of a table, view or procedure, names in upper case.
namespace SchemaCatalogue {

// The columns of a table or view, in their order; empty when there is no such relation.
QStringList columnsOf(Database& db, const QString& relation);
// The output parameters of a procedure, in their order.
QStringList outputsOf(Database& db, const QString& procedure);
// The stored text of a procedure after its "AS".
QString bodyOf(Database& db, const QString& procedure);

} // namespace SchemaCatalogue
