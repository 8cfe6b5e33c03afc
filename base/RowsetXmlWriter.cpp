/*
 * Builds rowset XML text for a MemoryTable in one QString and returns it as UTF-8. write lays out
 * the root element, then appendSchema for the column definitions, then one z:row per row.
 * attributeNames is computed once and used both in the schema and in every row, so the two stay in
 * step. Each value is turned into text by xmlValue and escaped by appendEscaped; the first
 * character that cannot be carried throws FieldpostError, and the partly built text is dropped.
 */
#include "base/RowsetXmlWriter.h"

#include "base/ColumnValue.h"
#include "base/Errors.h"
#include "base/MemoryTable.h"
#include "base/RowsetXmlFormat.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <cstdio>

namespace {

// Every line ends in CR LF, the last one included.
const QLatin1String kEol("\r\n");

// A strict ASCII subset of XML names: a letter or underscore first, then letters, digits,
// underscore, dot or hyphen. There is no colon, so a name cannot pick up a namespace prefix.
// 'LABID' passes, while 'Lab No', '2nd' and any non-ASCII name get an alias.
bool isXmlName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!letter && (i == 0 || !other))
            return false;
    }
    return true;
}

// Appends text as the inside of a single-quoted attribute value. Returns false when the text
// holds a character XML cannot carry.
bool appendEscaped(QString& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&#x26;");
            break;
        case '\'':
            out += QLatin1String("&#x27;");
            break;
        case '"':
            out += QLatin1String("&#x22;");
            break;
        case '<':
            out += QLatin1String("&#x3c;");
            break;
        case '>':
            out += QLatin1String("&#x3e;");
            break;
        case '\t':
            out += QLatin1String("&#x9;");
            break;
        case '\n':
            out += QLatin1String("&#xa;");
            break;
        case '\r':
            out += QLatin1String("&#xd;");
            break;
        default:
            // Other C0 control characters and the noncharacters U+FFFE and U+FFFF are not allowed
            // in XML text.
            if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                return false;
            // A surrogate pair is copied as a whole. A lone surrogate of either kind fails below.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
                break;
            }
            if (c.isSurrogate())
                return false;
            out += c;
        }
    }
    return true;
}

// "yyyy-mm-ddThh:nn:ss"; written by hand because this runs for every date of a document.
QString streamDateTime(QDate date, QTime time)
{
    // The buffer fits the 19 characters of a four-digit year and two-digit fields, plus the
    // terminator.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year(),
                                     date.month(), date.day(), time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text, length);
}

QString xmlValue(const ColumnDef& column, const QVariant& value)
{
    switch (column.type) {
    case ColumnType::Integer:
        return QString::number(value.toLongLong());
    case ColumnType::Float:
        // FloatingPointShortest gives the fewest digits that read back to the same double, so 0.1
        // is written as '0.1'.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case ColumnType::Date:
        // A date is written with a midnight time, so it has the same layout as a timestamp.
        return streamDateTime(value.toDate(), QTime(0, 0));
    case ColumnType::Timestamp: {
        const QDateTime moment = value.toDateTime();
        return streamDateTime(moment.date(), moment.time());
    }
    case ColumnType::Text:
        return value.toString();
    case ColumnType::Blob:
        // Two upper-case hex digits per byte: the bytes 0x0A and 0xFF become '0AFF'.
        return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    }
    return QString();
}

// The attribute name of each column in z:row: its own name when XML allows it, else a unique
// stand-in.
QStringList attributeNames(const QList<ColumnDef>& columns)
{
    // taken starts with every real name, so an alias never equals any column's own name, even that
    // of a later column.
    QSet<QString> taken;
    for (const ColumnDef& column : columns)
        taken.insert(column.name);
    QStringList names;
    for (int i = 0; i < columns.size(); ++i) {
        if (isXmlName(columns[i].name)) {
            names.append(columns[i].name);
            continue;
        }
        // The alias uses the zero-based index: a third column named 'Lab No' becomes c2, or c2_ if
        // a column is already called c2, and so on.
        QString alias = QStringLiteral("c%1").arg(i);
        while (taken.contains(alias))
            alias += QLatin1Char('_');
        taken.insert(alias);
        names.append(alias);
    }
    return names;
}

void appendSchema(QString& out, const QList<ColumnDef>& columns, const QStringList& names)
{
    out += QLatin1String("  <s:Schema id='RowsetSchema'>") + kEol;
    out += QLatin1String("    <s:ElementType name='row' content='eltOnly' rs:updatable='true'>") + kEol;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnDef& column = columns[i];
        out += QLatin1String("      <s:AttributeType name='") + names[i] + QLatin1Char('\'');
        // rs:name is added only when the column needed an alias. Aliases and names that passed
        // isXmlName need no escaping.
        if (names[i] != column.name) {
            out += QLatin1String(" rs:name='");
            if (!appendEscaped(out, column.name))
                throw FieldpostError(
                    QStringLiteral("Column %1: its name holds a character XML cannot carry").arg(i + 1));
            out += QLatin1Char('\'');
        }
        // rs:number is the one-based column position.
        out += QLatin1String(" rs:number='") + QString::number(i + 1) + QLatin1Char('\'') + QLatin1Char('>') +
               kEol;
        out += QLatin1String("        <s:datatype dt:type='") + RowsetXmlFormat::typeName(column.type) +
               QLatin1Char('\'');
        if (column.type == ColumnType::Text) {
            // kUnboundedText is written as 2147483647, which the reader maps back to
            // kUnboundedText.
            const int length = column.size == ColumnDef::kUnboundedText
                                   ? RowsetXmlFormat::kUnboundedTextLength
                                   : column.size;
            out += QLatin1String(" dt:maxLength='") + QString::number(length) + QLatin1Char('\'');
        }
        out += QLatin1String("/>") + kEol;
        out += QLatin1String("      </s:AttributeType>") + kEol;
    }
    out += QLatin1String("      <s:extends type='rs:rowbase'/>") + kEol;
    out += QLatin1String("    </s:ElementType>") + kEol;
    out += QLatin1String("  </s:Schema>") + kEol;
}

} // namespace

namespace RowsetXmlWriter {

QByteArray write(const MemoryTable& table)
{
    const QList<ColumnDef>& columns = table.columns();
    const QStringList names = attributeNames(columns);

    QString out;
    // A size guess of 1024 characters for the header and schema plus 24 per cell, to avoid
    // regrowing the string.
    out.reserve(1024 + table.rowCount() * columns.size() * 24);
    out += QStringLiteral("<xml xmlns:s='%1' xmlns:dt='%2' xmlns:rs='%3' xmlns:z='%4'>")
               .arg(QLatin1String(RowsetXmlFormat::kSchemaNamespace),
                    QLatin1String(RowsetXmlFormat::kDatatypeNamespace),
                    QLatin1String(RowsetXmlFormat::kRowsetNamespace),
                    QLatin1String(RowsetXmlFormat::kRowNamespace)) +
           kEol;
    appendSchema(out, columns, names);

    out += QLatin1String("  <rs:data>") + kEol;
    for (int r = 0; r < table.rowCount(); ++r) {
        out += QLatin1String("    <z:row");
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant value = table.valueAt(r, c);
            // A null gets no attribute at all, which the reader reads back as a null.
            if (ColumnValue::isNull(value))
                continue;
            out += QLatin1Char(' ') + names[c] + QLatin1String("='");
            if (!appendEscaped(out, xmlValue(columns[c], value)))
                throw FieldpostError(
                    QStringLiteral(
                        "Column %1, row %2: the text holds a control character that XML cannot carry")
                        .arg(columns[c].name)
                        .arg(r + 1));
            out += QLatin1Char('\'');
        }
        out += QLatin1String("/>") + kEol;
    }
    out += QLatin1String("  </rs:data>") + kEol;
    out += QLatin1String("</xml>") + kEol;
    // Converted to UTF-8 once at the end. No byte-order mark is added.
    return out.toUtf8();
}

} // namespace RowsetXmlWriter
