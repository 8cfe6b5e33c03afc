#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// A strict, non-validating XML 1.0 tokenizer for element-only data documents in UTF-8, such as
// rowset XML: elements, attributes, namespaces, character and predefined entity references,
// comments, processing instructions and an XML declaration. It refuses, with a FieldpostError
// that gives the line, anything beyond that: a document type declaration (so no entity is ever
// declared or expanded), CDATA or other text between elements, malformed or truncated markup,
// invalid UTF-8, undeclared prefixes, repeated attributes and nesting deeper than kMaxDepth.
// It reads straight from the bytes, which keeps large query answers cheap to load.
class XmlTokenizer
{
public:
    static constexpr int kMaxDepth = 32;

    enum class Token { StartElement, EndElement, EndDocument };

    struct Attribute
    {
        QByteArrayView qualifiedName;
        QByteArrayView localName;
        QByteArrayView namespaceUri; // empty for an unprefixed attribute
        QByteArrayView rawValue;     // between the quotes, references not yet replaced
        bool plain = true;           // rawValue holds no reference and no blank to normalise
    };

    explicit XmlTokenizer(QByteArrayView document);

    // The next element boundary; an empty element gives a start and an end.
    Token next();

    // Of the current start element.
    QByteArrayView qualifiedName() const { return m_name; }
    QByteArrayView localName() const { return m_localName; }
    QByteArrayView namespaceUri() const { return m_namespace; }
    // Namespace declarations are not among the attributes.
    const QList<Attribute>& attributes() const { return m_attributes; }
    // The value with references replaced and blanks normalised as XML prescribes, as UTF-8.
    QByteArray value(const Attribute& attribute) const;
    QString text(const Attribute& attribute) const;

    [[noreturn]] void fail(const QString& why) const;

private:
    struct Namespace
    {
        int depth;
        QByteArrayView prefix;
        QByteArray uri;
        qsizetype shadowed; // the declaration of the same prefix it hides, or -1
    };

    void checkEncoding();
    void decode(const Attribute& attribute, QByteArray* out) const;
    void skipBlanks();
    void skipMisc();
    QByteArrayView readName();
    Token readStartTag();
    Token readEndTag();
    QByteArrayView resolve(QByteArrayView prefix, bool isAttribute) const;
    bool isRepeated(QByteArrayView name);
    void declareNamespace(int depth, QByteArrayView prefix, QByteArray uri);
    void dropInnermostNamespace();
    bool at(const char* literal) const;
    void skipPast(const char* terminator, const QString& what);

    QByteArrayView m_doc;
    qsizetype m_pos = 0;
    QList<QByteArrayView> m_open;
    QList<Namespace> m_namespaces;
    bool m_rootSeen = false;
    bool m_ascii = true; // no byte above 0x7F, so bytes read as Latin-1 are the text
    bool m_pendingEnd = false;
    QByteArrayView m_name;
    QByteArrayView m_localName;
    QByteArrayView m_namespace;
    QList<Attribute> m_attributes;
    // Names of the current element's attributes, kept only for long rows; how many are in.
    QSet<QByteArrayView> m_attributeNames;
    qsizetype m_namedAttributes = 0;
    QHash<QByteArrayView, qsizetype> m_innermostByPrefix;
};
