/*
 * Parses a rowset XML stream into a MemoryTable with a pull tokenizer, in the fixed order root,
 * schema, data. Parser walks the tokens strictly: each step pulls the next token and fails unless
 * it is the element that belongs there. The schema pass fills parallel lists indexed by column
 * position (definitions, last-text caches, attribute names) and a name-to-index hash, and the data
 * pass uses them to place and type each row attribute. Errors found here go through the
 * tokenizer's fail, and read() prefixes the message of any FieldpostError.
 */
#include "base/RowsetXmlReader.h"

#include "base/ColumnValue.h"
#include "base/Errors.h"
#include "base/PlainText.h"
#include "base/RowsetXmlFormat.h"
#include "base/XmlTokenizer.h"

#include <QDateTime>
#include <QHash>

#include <charconv>

namespace {

using Token = XmlTokenizer::Token;

class Parser
{
public:
    explicit Parser(const QByteArray& xml) : m_xml(xml) {}

    // Each requireStart pulls exactly one token, so the order of these calls is the document
    // order. readSchema returns after the end of s:Schema, and readData returns on the end of
    // rs:data.
    MemoryTable run()
    {
        requireStart("the root element xml");
        expect("", "xml", "xml");
        requireStart("s:Schema");
        expect(RowsetXmlFormat::kSchemaNamespace, "Schema", "s:Schema");
        readSchema();
        requireStart("rs:data");
        expect(RowsetXmlFormat::kRowsetNamespace, "data", "rs:data");
        readData();
        if (m_xml.next() != Token::EndElement)
            fail(QStringLiteral("unexpected element %1 after rs:data").arg(qualifiedName()));
        m_xml.next(); // the end of the document, or an error for anything after the root
        // The table is moved out, so a Parser gives one result.
        return std::move(m_table);
    }

private:
    // Because fail is [[noreturn]], callers such as typedValue need no return statement after it.
    [[noreturn]] void fail(const QString& why) const { m_xml.fail(why); }

    QString qualifiedName() const { return QString::fromUtf8(m_xml.qualifiedName()); }

    void requireStart(const char* wanted)
    {
        if (m_xml.next() != Token::StartElement)
            fail(QStringLiteral("%1 is missing").arg(QLatin1String(wanted)));
    }

    // Matches on namespace URI and local name, not on the prefix, so a document may bind other
    // prefixes to the same URIs.
    bool is(const char* namespaceUri, const char* name) const
    {
        return m_xml.localName() == name && m_xml.namespaceUri() == namespaceUri;
    }

    void expect(const char* namespaceUri, const char* name, const char* shown) const
    {
        if (!is(namespaceUri, name))
            fail(QStringLiteral("expected %1 but found %2").arg(QLatin1String(shown), qualifiedName()));
    }

    // The current element must hold nothing.
    void requireEmpty()
    {
        // The name is read before next(), because next() moves the tokenizer on.
        const QString name = qualifiedName();
        if (m_xml.next() != Token::EndElement)
            fail(QStringLiteral("%1 must be empty").arg(name));
    }

    // The first matching attribute wins. Unprefixed attributes such as name are looked up with an
    // empty namespace URI.
    const XmlTokenizer::Attribute* attribute(const char* namespaceUri, const char* name) const
    {
        for (const XmlTokenizer::Attribute& attribute : m_xml.attributes()) {
            if (attribute.localName == name && attribute.namespaceUri == namespaceUri)
                return &attribute;
        }
        return nullptr;
    }

    // An absent attribute and an empty one both give an empty string, and callers treat them
    // alike.
    QString attributeText(const char* namespaceUri, const char* name) const
    {
        const XmlTokenizer::Attribute* found = attribute(namespaceUri, name);
        return found ? m_xml.text(*found) : QString();
    }

    // Accepts any number of s:AttributeType children followed by at most one s:extends. An
    // AttributeType after s:extends, a second s:extends, or any other child fails.
    void readSchema()
    {
        requireStart("s:ElementType");
        expect(RowsetXmlFormat::kSchemaNamespace, "ElementType", "s:ElementType");
        QList<ColumnDef> columns;
        bool extended = false;
        while (m_xml.next() == Token::StartElement) {
            if (is(RowsetXmlFormat::kSchemaNamespace, "AttributeType") && !extended) {
                columns.append(readColumn());
            } else if (is(RowsetXmlFormat::kSchemaNamespace, "extends") && !extended) {
                extended = true;
                requireEmpty();
            } else {
                fail(QStringLiteral("unexpected element %1 in s:ElementType").arg(qualifiedName()));
            }
        }
        // The loop stopped on the end of s:ElementType, so the next token must close s:Schema. A
        // second ElementType would show up here as a start.
        if (m_xml.next() != Token::EndElement)
            fail(QStringLiteral("s:Schema holds more than one s:ElementType"));
        // setColumns may reject the column set. Its error is raised again through fail, so it is
        // reported like the parser's own errors.
        try {
            m_table.setColumns(columns);
        } catch (const FieldpostError& error) {
            fail(error.message());
        }
    }

    // Reads one s:AttributeType whose start tag is current, and consumes everything through its
    // end tag.
    ColumnDef readColumn()
    {
        const QString attributeName = attributeText("", "name");
        if (attributeName.isEmpty())
            fail(QStringLiteral("an s:AttributeType has no name"));
        // z:row attributes are matched against the name attribute, so it is registered here as
        // bytes. It is stored with the index it will have among the columns, before the datatype
        // is even read.
        const QByteArray key = attributeName.toUtf8();
        if (m_indexByAttribute.contains(key))
            fail(QStringLiteral("two columns are named %1").arg(attributeName));
        m_indexByAttribute.insert(key, int(m_attributeNames.size()));
        m_attributeNames.append(key);

        ColumnDef column;
        // rs:name carries the real column name when name holds an alias. Without rs:name, the
        // attribute name is the column name.
        column.name = attributeText(RowsetXmlFormat::kRowsetNamespace, "name");
        if (column.name.isEmpty())
            column.name = attributeName;

        if (m_xml.next() != Token::StartElement || !is(RowsetXmlFormat::kSchemaNamespace, "datatype"))
            fail(QStringLiteral("column %1 has no s:datatype").arg(column.name));
        const QString typeName = attributeText(RowsetXmlFormat::kDatatypeNamespace, "type");
        if (!RowsetXmlFormat::typeFromName(typeName, &column.type))
            fail(QStringLiteral("column %1 has the unknown type \"%2\"").arg(column.name, typeName));
        const QString length = attributeText(RowsetXmlFormat::kDatatypeNamespace, "maxLength");
        // maxLength counts only for text columns. For other types it is ignored, even when
        // malformed.
        if (column.type == ColumnType::Text && !length.isEmpty()) {
            bool ok = false;
            const qlonglong size = length.toLongLong(&ok);
            if (!ok || size < 0)
                fail(QStringLiteral("column %1 has the length \"%2\"").arg(column.name, length));
            // For example, maxLength='40' gives size 40, while 2147483647 or more (what the writer
            // uses for a long text) gives kUnboundedText.
            column.size =
                size >= RowsetXmlFormat::kUnboundedTextLength ? ColumnDef::kUnboundedText : int(size);
        }
        // requireEmpty closes s:datatype. The next token must then close s:AttributeType, so a
        // second datatype or any other child fails.
        requireEmpty();
        if (m_xml.next() != Token::EndElement)
            fail(QStringLiteral("unexpected element %1 in column %2").arg(qualifiedName(), column.name));
        // m_columns and m_lastText grow together with m_attributeNames, keeping one index per
        // column for readRow and typedValue.
        m_columns.append(column);
        m_lastText.append(LastText());
        return column;
    }

    // Each z:row is read from the attributes of its start tag, then requireEmpty consumes its end
    // tag, so a row with content fails.
    void readData()
    {
        while (m_xml.next() == Token::StartElement) {
            if (!is(RowsetXmlFormat::kRowNamespace, "row"))
                fail(QStringLiteral("unexpected element %1 in rs:data").arg(qualifiedName()));
            readRow();
            requireEmpty();
        }
    }

    void readRow()
    {
        // values starts as count invalid QVariants, so a column that has no attribute in the row
        // stays null.
        const int count = int(m_attributeNames.size());
        QVariantList values(count);
        int expected = 0;
        for (const XmlTokenizer::Attribute& attribute : m_xml.attributes()) {
            // Rows list their values in column order; try that before the lookup.
            int index = -1;
            // Example: columns A, B, C and a row with A and C. A matches expected 0, so expected
            // becomes 1. C does not match B, so the hash gives 2 and expected becomes 3. Resuming
            // after the found index keeps the fast path working past a skipped null column.
            if (expected < count && m_attributeNames[expected] == attribute.qualifiedName)
                index = expected;
            else
                index = m_indexByAttribute.value(attribute.qualifiedName.toByteArray(), -1);
            if (index < 0)
                fail(QStringLiteral("a row has the value %1, which names no column")
                         .arg(QString::fromUtf8(attribute.qualifiedName)));
            expected = index + 1;
            values[index] = typedValue(attribute, index);
        }
        // appendRow may reject the row. Its error is raised again through fail.
        try {
            m_table.appendRow(std::move(values));
        } catch (const FieldpostError& error) {
            fail(error.message());
        }
    }

    // The stored form of a value, parsed straight from the bytes for the usual layouts; other
    // spellings go through the general conversion.
    QVariant typedValue(const XmlTokenizer::Attribute& attribute, int index)
    {
        const ColumnDef& column = m_columns[index];
        if (column.type == ColumnType::Text)
            return textValue(attribute, index);
        // A plain value is viewed in its raw bytes without a copy. Otherwise the tokenizer's
        // decoded value is held in decoded, so the view stays valid for the rest of the function.
        const QByteArray decoded = attribute.plain ? QByteArray() : m_xml.value(attribute);
        const QByteArrayView bytes = attribute.plain ? attribute.rawValue : QByteArrayView(decoded);
        const char* begin = bytes.data();
        const char* end = begin + bytes.size();
        switch (column.type) {
        case ColumnType::Integer: {
            qlonglong number = 0;
            // std::from_chars accepts no leading '+' or blanks, and the whole text must be
            // consumed. So '42' returns here, while ' 42', '+42' or an empty value falls through
            // to the general conversion.
            const auto [last, error] = std::from_chars(begin, end, number);
            if (error == std::errc() && last == end && !bytes.isEmpty())
                return number;
            break;
        }
        case ColumnType::Float: {
            double number = 0;
            const auto [last, error] = std::from_chars(begin, end, number);
            if (error == std::errc() && last == end && !bytes.isEmpty())
                return number;
            break;
        }
        case ColumnType::Date:
        case ColumnType::Timestamp: {
            const QDateTime moment = streamDateTime(bytes);
            if (moment.isValid())
                return column.type == ColumnType::Date ? QVariant(moment.date()) : QVariant(moment);
            break;
        }
        case ColumnType::Blob:
            // Blobs never fall back to the general conversion: hexBytes either decodes the value
            // or fails.
            return hexBytes(bytes, column);
        case ColumnType::Text:
            break;
        }
        // Reached for anything the fast paths did not take. An error from convert is raised again
        // through fail.
        try {
            return ColumnValue::convert(column, QString::fromUtf8(bytes));
        } catch (const FieldpostError& error) {
            fail(error.message());
        }
    }

    // Codes, flags and departments repeat from row to row: a text equal to the column's previous
    // one shares its string instead of making another.
    QVariant textValue(const XmlTokenizer::Attribute& attribute, int index)
    {
        LastText& last = m_lastText[index];
        // Only plain values are compared and cached, keyed by their raw bytes. A value that needs
        // decoding is always converted afresh and does not replace the cached one.
        if (attribute.plain && last.value.isValid() && last.raw == attribute.rawValue)
            return last.value;
        QVariant value = m_xml.text(attribute);
        if (attribute.plain)
            last = {attribute.rawValue, value};
        return value;
    }

    // "yyyy-mm-ddThh:nn:ss" as the writer puts it; invalid for anything else.
    static QDateTime streamDateTime(QByteArrayView text)
    {
        // Checks the separators at fixed offsets 4, 7, 10, 13 and 16 of a 19-byte text. A trailing
        // zone, a fraction, or a blank instead of T makes the result invalid and sends the value
        // to the general conversion.
        if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
            text[16] != ':')
            return {};
        // number gives -1 on any non-digit. For a month, day or time field this makes the QDate or
        // QTime invalid.
        auto number = [&](int from, int length) {
            int value = 0;
            for (int i = from; i < from + length; ++i) {
                if (text[i] < '0' || text[i] > '9')
                    return -1;
                value = value * 10 + (text[i] - '0');
            }
            return value;
        };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        if (!date.isValid() || !time.isValid())
            return {};
        // The time is taken as UTC, since the text carries no offset.
        return QDateTime(date, time, Qt::UTC);
    }

    // Example: '0AFF' gives the bytes 0x0A and 0xFF. 'ABC' fails on its odd length before any
    // digit is read.
    QByteArray hexBytes(QByteArrayView hex, const ColumnDef& column) const
    {
        if (hex.size() % 2 != 0)
            fail(QStringLiteral("column %1 holds an odd number of hex digits").arg(column.name));
        QByteArray bytes(hex.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const int high = PlainText::hexDigit(hex[2 * i]);
            const int low = PlainText::hexDigit(hex[2 * i + 1]);
            if (high < 0 || low < 0)
                fail(QStringLiteral("column %1 holds a character that is not a hex digit").arg(column.name));
            bytes[i] = char(high * 16 + low);
        }
        return bytes;
    }

    XmlTokenizer m_xml;
    MemoryTable m_table;
    struct LastText
    {
        QByteArrayView raw; // into the document, which outlives the parse
        QVariant value;
    };

    // Parallel lists indexed by column position, filled by readColumn. m_indexByAttribute maps a
    // schema name attribute, as UTF-8, to that position.
    QList<ColumnDef> m_columns;
    QList<LastText> m_lastText;
    QList<QByteArray> m_attributeNames;
    QHash<QByteArray, int> m_indexByAttribute;
};

} // namespace

namespace RowsetXmlReader {

// A new Parser is built per call, so nothing is shared between reads.
MemoryTable read(const QByteArray& xml)
{
    try {
        return Parser(xml).run();
    } catch (const FieldpostError& error) {
        throw FieldpostError(QStringLiteral("Not a readable rowset XML table, %1").arg(error.message()));
    }
}

} // namespace RowsetXmlReader
