/*
 * Maps each column type to the dt:type name the writer puts in the schema, and maps a dt:type name
 * back to a column type for the reader, so that a stream written here reads back with the same
 * column types.
 */
#include "base/RowsetXmlFormat.h"

#include <QHash>

namespace RowsetXmlFormat {

QString typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
        return QStringLiteral("int");
    case ColumnType::Float:
        return QStringLiteral("float");
    case ColumnType::Date:
        return QStringLiteral("date");
    case ColumnType::Timestamp:
        return QStringLiteral("dateTime");
    case ColumnType::Text:
        return QStringLiteral("string");
    case ColumnType::Blob:
        return QStringLiteral("bin.hex");
    }
    // Reached only for a value outside the listed enum cases, and gives an empty name.
    return QString();
}

bool typeFromName(const QString& name, ColumnType* type)
{
    // Built once, on the first call. Several names map to one type, so this is not the exact
    // reverse of typeName: 'i2' and 'int' both read as Integer, but an Integer is always written
    // as 'int'.
    static const QHash<QString, ColumnType> types = {
        {QStringLiteral("int"), ColumnType::Integer},        {QStringLiteral("i1"), ColumnType::Integer},
        {QStringLiteral("i2"), ColumnType::Integer},         {QStringLiteral("i4"), ColumnType::Integer},
        {QStringLiteral("i8"), ColumnType::Integer},         {QStringLiteral("ui1"), ColumnType::Integer},
        {QStringLiteral("ui2"), ColumnType::Integer},        {QStringLiteral("ui4"), ColumnType::Integer},
        {QStringLiteral("ui8"), ColumnType::Integer},        {QStringLiteral("float"), ColumnType::Float},
        {QStringLiteral("r4"), ColumnType::Float},           {QStringLiteral("r8"), ColumnType::Float},
        {QStringLiteral("number"), ColumnType::Float},       {QStringLiteral("date"), ColumnType::Date},
        {QStringLiteral("dateTime"), ColumnType::Timestamp}, {QStringLiteral("string"), ColumnType::Text},
        {QStringLiteral("bin.hex"), ColumnType::Blob},
    };
    const auto it = types.constFind(name);
    // An unknown or empty name leaves *type untouched.
    if (it == types.constEnd())
        return false;
    *type = it.value();
    return true;
}

} // namespace RowsetXmlFormat
