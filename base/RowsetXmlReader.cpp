#include "base/RowsetXmlReader.h"

#include "base/Errors.h"
#include "base/RowsetXmlFormat.h"

#include <QHash>
#include <QXmlStreamReader>

namespace {

class Parser
{
public:
    explicit Parser(const QByteArray& xml) : m_xml(xml) {}

    MemoryTable run()
    {
        nextElement(QStringLiteral("the root element xml"));
        expect(QString(), QStringLiteral("xml"));
        nextElement(QStringLiteral("s:Schema"));
        expect(QLatin1String(RowsetXmlFormat::kSchemaNamespace), QStringLiteral("Schema"));
        readSchema();
        nextElement(QStringLiteral("rs:data"));
        expect(QLatin1String(RowsetXmlFormat::kRowsetNamespace), QStringLiteral("data"));
        readData();
        if (nextElement(QString()))
            fail(QStringLiteral("unexpected element %1 after rs:data").arg(m_xml.qualifiedName()));
        while (!m_xml.atEnd())
            advance();
        return std::move(m_table);
    }

private:
    [[noreturn]] void fail(const QString& why) const
    {
        throw FieldpostError(QStringLiteral("Not a readable rowset XML table (line %1): %2").arg(m_xml.lineNumber()).arg(why));
    }

    // Moves on one token; fails on XML errors, document type declarations and stray text.
    QXmlStreamReader::TokenType advance()
    {
        const auto token = m_xml.readNext();
        if (m_xml.hasError()) {
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                fail(QStringLiteral("the document ends too early"));
            fail(m_xml.errorString());
        }
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("document type declarations are not accepted"));
        if (token == QXmlStreamReader::EntityReference)
            fail(QStringLiteral("entity references are not accepted"));
        if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
            fail(QStringLiteral("unexpected text \"%1\"").arg(m_xml.text().left(40)));
        return token;
    }

    // Moves to the next start element within the current one: true there, false at the end of
    // the current element (or of the document).
    bool nextElement(const QString& wanted)
    {
        for (;;) {
            const auto token = advance();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token == QXmlStreamReader::EndDocument || m_xml.atEnd()) {
                if (!wanted.isEmpty())
                    fail(QStringLiteral("the document ends before %1").arg(wanted));
                return false;
            }
        }
        if (!wanted.isEmpty())
            fail(QStringLiteral("%1 is missing").arg(wanted));
        return false;
    }

    void expect(const QString& namespaceUri, const QString& name)
    {
        if (m_xml.name() != name || m_xml.namespaceUri() != namespaceUri)
            fail(QStringLiteral("expected %1 but found %2").arg(name, m_xml.qualifiedName()));
    }

    bool isElement(const char* namespaceUri, const char* name) const
    {
        return m_xml.name() == QLatin1String(name) && m_xml.namespaceUri() == QLatin1String(namespaceUri);
    }

    // The current element must hold nothing but blanks.
    void requireEmpty()
    {
        const QString name = m_xml.qualifiedName().toString();
        if (nextElement(QString()))
            fail(QStringLiteral("%1 must be empty").arg(name));
    }

    void readSchema()
    {
        nextElement(QStringLiteral("s:ElementType"));
        if (!isElement(RowsetXmlFormat::kSchemaNamespace, "ElementType"))
            fail(QStringLiteral("expected s:ElementType but found %1").arg(m_xml.qualifiedName()));
        QList<ColumnDef> columns;
        bool extended = false;
        while (nextElement(QString())) {
            if (isElement(RowsetXmlFormat::kSchemaNamespace, "AttributeType") && !extended) {
                columns.append(readColumn());
            } else if (isElement(RowsetXmlFormat::kSchemaNamespace, "extends") && !extended) {
                extended = true;
                requireEmpty();
            } else {
                fail(QStringLiteral("unexpected element %1 in s:ElementType").arg(m_xml.qualifiedName()));
            }
        }
        if (nextElement(QString()))
            fail(QStringLiteral("s:Schema holds more than one s:ElementType"));
        try {
            m_table.setColumns(columns);
        } catch (const FieldpostError& error) {
            fail(error.message());
        }
        m_columnTypes.reserve(columns.size());
        for (const ColumnDef& column : columns)
            m_columnTypes.append(column.type);
    }

    ColumnDef readColumn()
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        const QString attributeName = attributes.value(QString(), QStringLiteral("name")).toString();
        if (attributeName.isEmpty())
            fail(QStringLiteral("an s:AttributeType has no name"));
        if (m_attributeIndex.contains(attributeName))
            fail(QStringLiteral("two columns are named %1").arg(attributeName));
        m_attributeIndex.insert(attributeName, int(m_attributeIndex.size()));
        m_attributeNames.append(attributeName);

        ColumnDef column;
        column.name = attributeName;
        const QStringView realName = attributes.value(QLatin1String(RowsetXmlFormat::kRowsetNamespace), QStringLiteral("name"));
        if (!realName.isEmpty())
            column.name = realName.toString();

        if (!nextElement(QString()) || !isElement(RowsetXmlFormat::kSchemaNamespace, "datatype"))
            fail(QStringLiteral("column %1 has no s:datatype").arg(column.name));
        const QXmlStreamAttributes datatype = m_xml.attributes();
        const QString typeName =
            datatype.value(QLatin1String(RowsetXmlFormat::kDatatypeNamespace), QStringLiteral("type")).toString();
        if (!RowsetXmlFormat::typeFromName(typeName, &column.type))
            fail(QStringLiteral("column %1 has the unknown type \"%2\"").arg(column.name, typeName));
        if (column.type == ColumnType::Text) {
            const QStringView length =
                datatype.value(QLatin1String(RowsetXmlFormat::kDatatypeNamespace), QStringLiteral("maxLength"));
            if (!length.isEmpty()) {
                bool ok = false;
                const qlonglong size = length.toLongLong(&ok);
                if (!ok || size < 0)
                    fail(QStringLiteral("column %1 has the length \"%2\"").arg(column.name, length));
                column.size = size >= RowsetXmlFormat::kUnboundedTextLength ? ColumnDef::kUnboundedText : int(size);
            }
        }
        requireEmpty();
        if (nextElement(QString()))
            fail(QStringLiteral("unexpected element %1 in column %2").arg(m_xml.qualifiedName(), column.name));
        return column;
    }

    void readData()
    {
        while (nextElement(QString())) {
            if (!isElement(RowsetXmlFormat::kRowNamespace, "row"))
                fail(QStringLiteral("unexpected element %1 in rs:data").arg(m_xml.qualifiedName()));
            readRow();
            requireEmpty();
        }
    }

    void readRow()
    {
        const int count = int(m_attributeNames.size());
        QVariantList values(count);
        int expected = 0;
        for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
            const QStringView name = attribute.qualifiedName();
            // Rows list their values in column order; check that guess before the lookup.
            int index = -1;
            if (expected < count && m_attributeNames[expected] == name)
                index = expected;
            else
                index = m_attributeIndex.value(name.toString(), -1);
            if (index < 0)
                fail(QStringLiteral("a row has the value %1, which names no column").arg(name));
            if (values[index].isValid())
                fail(QStringLiteral("a row gives column %1 twice").arg(name));
            expected = index + 1;
            values[index] = m_columnTypes[index] == ColumnType::Blob ? QVariant(hexBytes(attribute.value(), index))
                                                                     : QVariant(attribute.value().toString());
        }
        try {
            m_table.appendRow(values);
        } catch (const FieldpostError& error) {
            fail(error.message());
        }
    }

    QByteArray hexBytes(QStringView hex, int column) const
    {
        if (hex.size() % 2 != 0)
            fail(QStringLiteral("column %1 holds an odd number of hex digits").arg(m_attributeNames[column]));
        QByteArray bytes(hex.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const int high = hexDigit(hex[2 * i]);
            const int low = hexDigit(hex[2 * i + 1]);
            if (high < 0 || low < 0)
                fail(QStringLiteral("column %1 holds a character that is not a hex digit").arg(m_attributeNames[column]));
            bytes[i] = char(high * 16 + low);
        }
        return bytes;
    }

    static int hexDigit(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        return -1;
    }

    QXmlStreamReader m_xml;
    MemoryTable m_table;
    QStringList m_attributeNames;
    QHash<QString, int> m_attributeIndex;
    QList<ColumnType> m_columnTypes;
};

}

namespace RowsetXmlReader {

MemoryTable read(const QByteArray& xml)
{
    return Parser(xml).run();
}

}
