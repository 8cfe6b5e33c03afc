#pragma once

#include "base/ColumnDef.h"

#include <QString>

// Names of the rowset XML stream that RowsetXmlWriter writes and RowsetXmlReader reads.
namespace RowsetXmlFormat {

inline constexpr const char* kSchemaNamespace = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
inline constexpr const char* kDatatypeNamespace = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
inline constexpr const char* kRowsetNamespace = "urn:schemas-microsoft-com:rowset";
inline constexpr const char* kRowNamespace = "#RowsetSchema";

// dt:maxLength written for a text column without a length limit.
inline constexpr int kUnboundedTextLength = 2147483647;

// The dt:type written for a column type: int, float, date, dateTime, string, bin.hex.
QString typeName(ColumnType type);
// The column type of a dt:type; false when the name is not one the reader knows. Besides the
// names above it takes the sized integer and float names (i1..i8, ui1..ui8, r4, r8, number).
bool typeFromName(const QString& name, ColumnType* type);

} // namespace RowsetXmlFormat
