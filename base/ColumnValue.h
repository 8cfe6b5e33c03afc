#pragma once

#include "base/ColumnDef.h"

#include <QString>
#include <QVariant>

// Values of in-memory table columns, held by column type (all QVariant):
//   Integer -> qlonglong      Float -> double           Date -> QDate
//   Timestamp -> QDateTime (wall-clock time, no zone)   Text -> QString   Blob -> QByteArray
// Null is an invalid (or null) QVariant and is distinct from an empty text or blob.
namespace ColumnValue {

bool isNull(const QVariant& value);

// The stored form of value in column: numbers and texts of numbers for numeric columns;
// QDate, QDateTime or a text ("yyyy-mm-dd[Thh:nn:ss[.zzz]]", "mm/dd/yyyy[ hh:nn[:ss] AM/PM]")
// for dates; any number, date or text for text columns; QByteArray or a Windows-1252 text for
// blobs. Null stays null. Throws FieldpostError naming the column when the value does not fit.
QVariant convert(const ColumnDef& column, const QVariant& value);
// The same, in place.
void convertInPlace(const ColumnDef& column, QVariant& value);

// A stored value as text: integers in decimal, floats in their shortest form, dates
// "mm/dd/yyyy", timestamps "mm/dd/yyyy hh:nn:ss AM/PM", blobs decoded from Windows-1252;
// "" for null.
QString text(const ColumnDef& column, const QVariant& value);
// The same, with numbers of numeric columns in fixed notation with this many decimals.
QString text(const ColumnDef& column, const QVariant& value, int decimals);

// A stored value as an integer: 0 for null, floats truncated, texts and blobs must hold a whole
// number; anything else throws FieldpostError naming the column.
qlonglong integer(const ColumnDef& column, const QVariant& value);

} // namespace ColumnValue
