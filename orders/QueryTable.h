#pragma once

#include "base/ColumnDef.h"
#include "base/MemoryTable.h"

#include <QList>

class QSqlQuery;
class QSqlRecord;

// Copies a local query's answer into an in-memory table, so that it can be saved as rowset XML
// or handed on after the query is closed.
//
// Column types follow the fields: whole numbers -> integer, floating numbers -> float, DATE ->
// date, TIMESTAMP -> timestamp, VARCHAR/CHAR -> text of the declared length, text blobs (the
// ones with a character set) -> text without a limit, other blobs -> blob of Windows-1252
// bytes. A field of another type (TIME) throws FieldpostError naming it.
namespace QueryTable {

QList<ColumnDef> columnsOf(const QSqlRecord& record);

// Reads every remaining row of an active query; the table's cursor is on its first row.
MemoryTable read(QSqlQuery& query);

} // namespace QueryTable
