#pragma once

#include "base/MemoryTable.h"

#include <QByteArray>

// Reads rowset XML as RowsetXmlWriter writes it, into a new table with the stream's columns.
// Layout differences that carry no meaning are accepted (indentation, line ends, quote style,
// attribute order, comments, an XML declaration, schema attributes it does not use), as are
// the sized type names of RowsetXmlFormat. A missing attribute in a z:row is a null.
// Throws FieldpostError, with the line, for anything else: malformed or truncated XML, a
// document type declaration (so no entity can be declared or expanded), an element out of its
// place (so nesting stays shallow), an unknown type, a row attribute that names no column, a
// value that does not suit its column (a text longer than its maxLength included).
namespace RowsetXmlReader {
MemoryTable read(const QByteArray& xml);
}
