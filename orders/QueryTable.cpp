/*
 * Converts the answer of a local query into a MemoryTable. columnsOf maps each field of the
 * query's record to a ColumnDef through columnOf. read then walks the remaining rows with
 * Database::next and passes each non-null value through valueOf, so that its kind matches the
 * column chosen for it. The cursor is put on the first row before the table is returned.
 */
#include "orders/QueryTable.h"

#include "base/AnsiText.h"
#include "base/Errors.h"
#include "store/Database.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The Firebird driver reports a blob's character set as its precision: text blobs have one,
// binary blobs none.
bool isTextBlob(const QSqlField& field)
{
    return field.precision() != 0;
}

ColumnDef columnOf(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return {field.name(), ColumnType::Integer};
    case QMetaType::Float:
    case QMetaType::Double:
        return {field.name(), ColumnType::Float};
    case QMetaType::QDate:
        return {field.name(), ColumnType::Date};
    case QMetaType::QDateTime:
        return {field.name(), ColumnType::Timestamp};
    case QMetaType::QString:
        // qMax keeps the text length at least 1, so a character field whose width comes back as 0
        // or negative still gets a one-character column.
        return {field.name(), ColumnType::Text, qMax(1, Database::characterWidth(field))};
    case QMetaType::QByteArray:
        if (isTextBlob(field))
            return {field.name(), ColumnType::Text, ColumnDef::kUnboundedText};
        return {field.name(), ColumnType::Blob};
    default:
        throw FieldpostError(QStringLiteral("The column %1 has a type (%2) that a table cannot hold.")
                                 .arg(field.name(), QString::fromLatin1(field.metaType().name())));
    }
}

// Every blob of the workstation database holds text.
QVariant valueOf(const ColumnDef& column, const QVariant& value)
{
    // Only byte arrays are converted; numbers, dates and strings go into the table exactly as the
    // driver gave them.
    if (value.typeId() != QMetaType::QByteArray)
        return value;
    // Each byte array is first decoded to text by Database::text. A blob column gets that text
    // back as bytes through AnsiText::encode, while an unbounded text column keeps it as a
    // QString.
    const QString text = Database::text(value);
    return column.type == ColumnType::Blob ? QVariant(AnsiText::encode(text)) : QVariant(text);
}
} // namespace

namespace QueryTable {

QList<ColumnDef> columnsOf(const QSqlRecord& record)
{
    QList<ColumnDef> columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        columns.append(columnOf(record.field(i)));
    return columns;
}

MemoryTable read(QSqlQuery& query)
{
    const QList<ColumnDef> columns = columnsOf(query.record());
    MemoryTable table(columns);
    const int count = int(columns.size());
    while (Database::next(query)) {
        QVariantList values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(query.isNull(i) ? QVariant() : valueOf(columns[i], query.value(i)));
        table.appendRow(std::move(values));
    }
    table.first();
    return table;
}

} // namespace QueryTable
