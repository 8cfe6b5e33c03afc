/*
 * Pulls element boundaries one at a time out of a UTF-8 byte view that it never copies. The
 * constructor validates the encoding of the whole document once; after that, each next() skips
 * blanks, comments and processing instructions and hands a tag to readStartTag or readEndTag. The
 * current element's names, namespace and attributes are views into the document, and each start
 * tag replaces them. A stack of open element names makes end tags match, and a stack of namespace
 * declarations, indexed per prefix, unwinds as elements close. Attribute values stay raw until
 * value() or text() decodes them, and every error goes through fail().
 */
#include "base/XmlTokenizer.h"

#include "base/Errors.h"

#include <array>
#include <cstring>

namespace {

// Byte classes, looked up once per byte on the hot paths.
enum : unsigned char { kBlank = 1, kNameChar = 2, kValueSpecial = 4 };

// Built at compile time into kClasses, and a byte may carry several classes; a tab, for example,
// is both a blank and special inside a value. Every byte from 0x80 up counts as a name byte, so
// names may hold any multibyte character, and checkEncoding has already made sure those bytes are
// valid UTF-8.
constexpr std::array<unsigned char, 256> makeClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int c : {' ', '\t', '\n', '\r'})
        classes[c] |= kBlank;
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == ':' || c == '-' || c == '.' || c >= 0x80)
            classes[c] |= kNameChar;
    }
    // what ends or changes an attribute value: its quotes, a <, a reference, blanks to normalise
    for (int c : {'\'', '"', '<', '&', '\t', '\n', '\r'})
        classes[c] |= kValueSpecial;
    return classes;
}

constexpr std::array<unsigned char, 256> kClasses = makeClasses();

bool isBlank(char c)
{
    return kClasses[static_cast<unsigned char>(c)] & kBlank;
}

bool isNameChar(char c)
{
    return kClasses[static_cast<unsigned char>(c)] & kNameChar;
}

// The Char ranges of XML 1.0: tab, LF, CR and every code point up to U+10FFFF apart from the other
// C0 controls, the surrogates and U+FFFE and U+FFFF.
bool isLegalCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Chooses one to four bytes by the code point's size. For U+00E9, 0xE9 >> 6 is 3, which gives
// 0xC3, and 0xE9 & 0x3F is 0x29, which gives 0xA9.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// Only the first colon splits a name: prefixOf gives the text before it, or a null view when there
// is none, and localOf gives the text after it.
qsizetype colonIn(QByteArrayView qualified)
{
    for (qsizetype i = 0; i < qualified.size(); ++i) {
        if (qualified[i] == ':')
            return i;
    }
    return -1;
}

QByteArrayView prefixOf(QByteArrayView qualified)
{
    const qsizetype colon = colonIn(qualified);
    return colon < 0 ? QByteArrayView() : qualified.first(colon);
}

QByteArrayView localOf(QByteArrayView qualified)
{
    const qsizetype colon = colonIn(qualified);
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// The character of one of the five predefined entities, 0 for any other name.
char32_t predefinedEntity(QByteArrayView name)
{
    switch (name.size()) {
    case 2:
        // Entity names compare case-sensitively, so &LT; is refused.
        if (name[1] == 't' && (name[0] == 'l' || name[0] == 'g'))
            return name[0] == 'l' ? '<' : '>';
        return 0;
    case 3:
        return name[0] == 'a' && name[1] == 'm' && name[2] == 'p' ? '&' : 0;
    case 4:
        if (std::memcmp(name.data(), "quot", 4) == 0)
            return '"';
        return std::memcmp(name.data(), "apos", 4) == 0 ? '\'' : 0;
    default:
        return 0;
    }
}

// A view of a string literal, so the view that resolve returns for the xml prefix stays valid.
const QByteArrayView kXmlNamespace("http://www.w3.org/XML/1998/namespace");

} // namespace

// The whole document is checked before any token is read, so the constructor throws for a bad byte
// anywhere in it. A byte order mark is valid UTF-8, so it passes the check and is then skipped.
XmlTokenizer::XmlTokenizer(QByteArrayView document) : m_doc(document)
{
    checkEncoding();
    if (m_doc.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

void XmlTokenizer::fail(const QString& why) const
{
    // Counts the newlines before m_pos to give a 1-based line number.
    const qsizetype end = std::min(m_pos, m_doc.size());
    const qsizetype line = 1 + std::count(m_doc.begin(), m_doc.begin() + end, '\n');
    throw FieldpostError(QStringLiteral("line %1: %2").arg(line).arg(why));
}

// Invalid UTF-8 and control characters are refused up front, so later steps can take any
// byte range as text.
void XmlTokenizer::checkEncoding()
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_doc.data());
    const qsizetype size = m_doc.size();
    for (qsizetype i = 0; i < size;) {
        // Eight bytes at a time. Subtracting 0x20 from each byte sets the high bit of any byte
        // below 0x20 (0x1F - 0x20 wraps to 0xFF), and OR-ing in the original word adds the high
        // bit of any byte from 0x80 up. A zero mask therefore means eight printable ASCII bytes;
        // any other word falls through to the byte-by-byte checks.
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, bytes + i, 8);
            constexpr quint64 highBits = 0x8080808080808080ULL;
            // no byte with its high bit set and none below 0x20
            if (((word | (word - 0x2020202020202020ULL)) & highBits) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = bytes[i];
        if (b >= 0x20 && b < 0x80) {
            ++i;
            continue;
        }
        auto bad = [&](const QString& why) {
            m_pos = i;
            fail(why);
        };
        if (b < 0x80) {
            if (b != '\t' && b != '\n' && b != '\r')
                bad(QStringLiteral("the control character 0x%1 is not allowed")
                        .arg(b, 2, 16, QLatin1Char('0')));
            ++i;
            continue;
        }
        // One non-ASCII byte clears m_ascii for the whole document, so text() takes its Latin-1
        // shortcut only for pure ASCII input.
        m_ascii = false;
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // The lead byte fixes the length and the allowed range of the second byte. C0, C1 and F5
        // upward are refused outright, and a stray continuation byte also lands in the else. E0
        // needs A0..BF and F0 needs 90..BF, which rules out overlong forms. ED stops at 9F, which
        // excludes surrogates, and F4 stops at 8F, which keeps to U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            bad(QStringLiteral("the bytes are not UTF-8"));
        }
        // The length test comes first, so a sequence cut short by the end of the document is
        // refused before its missing bytes are read.
        if (i + length > size || bytes[i + 1] < low || bytes[i + 1] > high)
            bad(QStringLiteral("the bytes are not UTF-8"));
        for (int k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                bad(QStringLiteral("the bytes are not UTF-8"));
        }
        // U+FFFE and U+FFFF encode as EF BF BE and EF BF BF, which are valid UTF-8 but not XML
        // characters.
        if (b == 0xEF && bytes[i + 1] == 0xBF && bytes[i + 2] >= 0xBE)
            bad(QStringLiteral("the characters U+FFFE and U+FFFF are not allowed"));
        i += length;
    }
}

bool XmlTokenizer::at(const char* literal) const
{
    const qsizetype length = qsizetype(std::strlen(literal));
    return m_doc.size() - m_pos >= length && std::memcmp(m_doc.data() + m_pos, literal, size_t(length)) == 0;
}

void XmlTokenizer::skipBlanks()
{
    const char* const data = m_doc.data();
    const qsizetype size = m_doc.size();
    while (m_pos < size && isBlank(data[m_pos]))
        ++m_pos;
}

void XmlTokenizer::skipPast(const char* terminator, const QString& what)
{
    // When the terminator is missing, m_pos moves to the end so that the error names the last
    // line.
    const qsizetype found = m_doc.indexOf(QByteArrayView(terminator), m_pos);
    if (found < 0) {
        m_pos = m_doc.size();
        fail(QStringLiteral("the document ends inside %1").arg(what));
    }
    m_pos = found + qsizetype(std::strlen(terminator));
}

// Blanks, comments and processing instructions, which may stand between elements.
void XmlTokenizer::skipMisc()
{
    for (;;) {
        skipBlanks();
        // Only <! and <? open something this loop handles; a plain < is a tag and is left for the
        // caller.
        if (m_pos + 1 >= m_doc.size() || m_doc[m_pos] != '<' ||
            (m_doc[m_pos + 1] != '!' && m_doc[m_pos + 1] != '?'))
            return;
        // The comment test must come before the generic <! test. An XML declaration is skipped as
        // a processing instruction.
        if (at("<!--"))
            skipPast("-->", QStringLiteral("a comment"));
        else if (at("<?"))
            skipPast("?>", QStringLiteral("a processing instruction"));
        else if (at("<!DOCTYPE"))
            fail(QStringLiteral("document type declarations are not accepted"));
        else if (at("<!"))
            fail(QStringLiteral("CDATA sections and declarations are not accepted"));
        else
            return;
    }
}

QByteArrayView XmlTokenizer::readName()
{
    const qsizetype start = m_pos;
    const char* const data = m_doc.data();
    const qsizetype size = m_doc.size();
    while (m_pos < size && isNameChar(data[m_pos]))
        ++m_pos;
    const QByteArrayView name = m_doc.sliced(start, m_pos - start);
    // A name may not start with -, ., a digit or a colon, nor end with a colon, so both the prefix
    // and the local part of a name are non-empty.
    if (name.isEmpty() || name[0] == '-' || name[0] == '.' || (name[0] >= '0' && name[0] <= '9') ||
        name[0] == ':' || name.endsWith(':')) {
        if (m_pos >= m_doc.size())
            fail(QStringLiteral("the document ends too early"));
        fail(QStringLiteral("a name was expected"));
    }
    return name;
}

XmlTokenizer::Token XmlTokenizer::next()
{
    // An empty element returned StartElement last time. Its end is given now without reading
    // anything, and it pops the element's name and its declarations just as readEndTag does.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_open.removeLast();
        while (!m_namespaces.isEmpty() && m_namespaces.last().depth >= m_open.size())
            dropInnermostNamespace();
        return Token::EndElement;
    }
    skipMisc();
    // After the root, only blanks, comments and processing instructions may remain, and later
    // calls keep returning EndDocument.
    if (m_open.isEmpty()) {
        if (m_rootSeen) {
            if (m_pos < m_doc.size())
                fail(QStringLiteral("content follows the root element"));
            return Token::EndDocument;
        }
        if (m_pos >= m_doc.size())
            fail(QStringLiteral("the document ends too early"));
        if (m_doc[m_pos] != '<')
            fail(QStringLiteral("unexpected text before the root element"));
        m_rootSeen = true;
        return readStartTag();
    }
    if (m_pos >= m_doc.size())
        fail(QStringLiteral("the document ends too early"));
    if (at("</"))
        return readEndTag();
    if (m_doc[m_pos] == '<')
        return readStartTag();
    // skipMisc has already skipped the blanks, so anything else here is character data, which is
    // refused; up to 40 bytes of it appear in the message.
    fail(QStringLiteral("unexpected text \"%1\"")
             .arg(QString::fromUtf8(m_doc.sliced(m_pos, std::min<qsizetype>(40, m_doc.size() - m_pos)))));
}

XmlTokenizer::Token XmlTokenizer::readStartTag()
{
    // Checked before the push, so at most kMaxDepth elements are open at once.
    if (m_open.size() >= kMaxDepth)
        fail(QStringLiteral("elements are nested deeper than %1 levels").arg(kMaxDepth));
    ++m_pos;
    m_name = readName();
    m_attributes.clear();
    m_attributeNames.clear();
    m_namedAttributes = 0;
    // Declarations are tagged with the depth before this element is pushed, so they are dropped
    // when the element closes.
    const int depth = int(m_open.size());
    bool empty = false;
    quint64 seen = 0;
    for (;;) {
        // Comparing positions shows whether skipBlanks consumed anything, since each attribute
        // must follow a blank.
        const qsizetype before = m_pos;
        skipBlanks();
        if (m_pos >= m_doc.size())
            fail(QStringLiteral("the document ends too early"));
        if (at("/>")) {
            m_pos += 2;
            empty = true;
            break;
        }
        if (m_doc[m_pos] == '>') {
            ++m_pos;
            break;
        }
        if (m_pos == before)
            fail(QStringLiteral("a blank must separate the attributes of %1").arg(QString::fromUtf8(m_name)));
        Attribute attribute;
        attribute.qualifiedName = readName();
        skipBlanks();
        if (m_pos >= m_doc.size() || m_doc[m_pos] != '=')
            fail(QStringLiteral("attribute %1 has no value").arg(QString::fromUtf8(attribute.qualifiedName)));
        ++m_pos;
        skipBlanks();
        if (m_pos >= m_doc.size() || (m_doc[m_pos] != '\'' && m_doc[m_pos] != '"'))
            fail(QStringLiteral("the value of %1 must be quoted")
                     .arg(QString::fromUtf8(attribute.qualifiedName)));
        const char quote = m_doc[m_pos++];
        const char* const begin = m_doc.data() + m_pos;
        const char* const end = m_doc.data() + m_doc.size();
        const char* p = begin;
        // The scan stops only at the quote that opened the value, so the other kind of quote may
        // appear inside it. A reference, tab, LF or CR clears plain, because the value then needs
        // decode.
        for (; p < end; ++p) {
            if (!(kClasses[static_cast<unsigned char>(*p)] & kValueSpecial))
                continue;
            if (*p == quote)
                break;
            if (*p == '<')
                fail(QStringLiteral("the value of %1 holds a <")
                         .arg(QString::fromUtf8(attribute.qualifiedName)));
            if (*p == '&' || *p == '\t' || *p == '\n' || *p == '\r')
                attribute.plain = false;
        }
        if (p == end) {
            m_pos = m_doc.size();
            fail(QStringLiteral("the document ends too early"));
        }
        const qsizetype close = p - m_doc.data();
        attribute.rawValue = QByteArrayView(begin, p - begin);
        if (!attribute.plain)
            decode(attribute, nullptr); // a malformed reference is an error even where nobody reads it
        m_pos = close + 1;
        // A small fingerprint spares looking up the names of a short row.
        const QByteArrayView name = attribute.qualifiedName;
        // For example, id gives (2*31 + 'i' + 'd'*7) & 63, which is 867 & 63 = 35. Only a bit
        // already set triggers isRepeated, and it runs before the append, so it sees only earlier
        // attributes. Those include xmlns declarations, so a repeated declaration is refused too.
        const quint64 bit = quint64(1) << ((name.size() * 31 + name.front() + name.back() * 7) & 63);
        if ((seen & bit) && isRepeated(name))
            fail(QStringLiteral("attribute %1 is given twice").arg(QString::fromUtf8(name)));
        seen |= bit;
        m_attributes.append(attribute);
    }

    // Namespace declarations apply to the element that makes them, so take them out first.
    qsizetype kept = 0;
    // Attributes that are not declarations move down over the declarations in place, keeping their
    // order, and the list is then cut to the kept count.
    for (qsizetype i = 0; i < m_attributes.size(); ++i) {
        const QByteArrayView name = m_attributes[i].qualifiedName;
        // The first-byte test spares the comparisons for most names. The stored URI is the decoded
        // value.
        if (name[0] == 'x' && (name == "xmlns" || name.startsWith("xmlns:")))
            declareNamespace(depth, name == "xmlns" ? QByteArrayView() : name.sliced(6),
                             value(m_attributes[i]));
        else if (kept++ != i)
            m_attributes[kept - 1] = m_attributes[i];
    }
    m_attributes.resize(kept);
    // Names resolve only after all of this element's declarations are recorded, so a declaration
    // applies to its own element whatever the attribute order.
    m_localName = localOf(m_name);
    m_namespace = resolve(prefixOf(m_name), false);
    for (Attribute& attribute : m_attributes) {
        attribute.localName = localOf(attribute.qualifiedName);
        attribute.namespaceUri = resolve(prefixOf(attribute.qualifiedName), true);
    }
    m_open.append(m_name);
    m_pendingEnd = empty;
    return Token::StartElement;
}

XmlTokenizer::Token XmlTokenizer::readEndTag()
{
    m_pos += 2;
    const QByteArrayView name = readName();
    skipBlanks();
    if (m_pos >= m_doc.size())
        fail(QStringLiteral("the document ends too early"));
    if (m_doc[m_pos] != '>')
        fail(QStringLiteral("the end tag of %1 is malformed").arg(QString::fromUtf8(name)));
    ++m_pos;
    // Qualified names must match byte for byte, so the same namespace under a different prefix
    // does not close the element.
    if (name != m_open.last())
        fail(QStringLiteral("the end tag %1 does not close %2")
                 .arg(QString::fromUtf8(name), QString::fromUtf8(m_open.last())));
    m_open.removeLast();
    while (!m_namespaces.isEmpty() && m_namespaces.last().depth >= m_open.size())
        dropInnermostNamespace();
    return Token::EndElement;
}

bool XmlTokenizer::isRepeated(QByteArrayView name)
{
    // a few names are compared one by one; a long row gets a set, filled as the row grows
    constexpr qsizetype kCompareUpTo = 32;
    // Up to 32 earlier attributes are compared in a loop. Past that, the set catches up on the
    // attributes not yet inserted, with m_namedAttributes counting them, so each name is inserted
    // once per tag.
    if (m_attributes.size() <= kCompareUpTo) {
        for (const Attribute& other : std::as_const(m_attributes)) {
            if (other.qualifiedName == name)
                return true;
        }
        return false;
    }
    for (; m_namedAttributes < m_attributes.size(); ++m_namedAttributes)
        m_attributeNames.insert(m_attributes[m_namedAttributes].qualifiedName);
    return m_attributeNames.contains(name);
}

// The hash points each prefix at its innermost entry in m_namespaces, and each entry keeps the
// index it hides. Entries leave in reverse order, so dropInnermostNamespace can restore the hidden
// index.
void XmlTokenizer::declareNamespace(int depth, QByteArrayView prefix, QByteArray uri)
{
    const qsizetype shadowed = m_innermostByPrefix.value(prefix, -1);
    m_innermostByPrefix.insert(prefix, m_namespaces.size());
    m_namespaces.append({depth, prefix, std::move(uri), shadowed});
}

void XmlTokenizer::dropInnermostNamespace()
{
    const Namespace& last = m_namespaces.last();
    if (last.shadowed >= 0)
        m_innermostByPrefix.insert(last.prefix, last.shadowed);
    else
        m_innermostByPrefix.remove(last.prefix);
    m_namespaces.removeLast();
}

QByteArrayView XmlTokenizer::resolve(QByteArrayView prefix, bool isAttribute) const
{
    // An unprefixed attribute is in no namespace; an unprefixed element is in the default one.
    if (prefix.isEmpty() && isAttribute)
        return {};
    // The xml prefix always maps to its fixed URI; it is checked before the lookup, so a
    // declaration of it is never consulted.
    if (prefix == "xml")
        return kXmlNamespace;
    const qsizetype innermost = m_innermostByPrefix.value(prefix, -1);
    if (innermost >= 0)
        return m_namespaces[innermost].uri;
    // An unprefixed element with no default namespace has an empty URI, and so does one whose
    // default was undeclared with an empty xmlns. Only an undeclared prefix fails.
    if (prefix.isEmpty())
        return {};
    fail(QStringLiteral("the namespace prefix %1 is not declared").arg(QString::fromUtf8(prefix)));
}

QByteArray XmlTokenizer::value(const Attribute& attribute) const
{
    if (attribute.plain)
        return attribute.rawValue.toByteArray();
    QByteArray out;
    // Decoding never lengthens a value: a blank stays one byte, a CR LF pair becomes one byte, and
    // each reference is longer than its UTF-8. For example, &#233; is 6 bytes and gives 2.
    out.reserve(attribute.rawValue.size());
    decode(attribute, &out);
    return out;
}

// Replaces references and normalises blanks into out; with no out, only checks the references.
void XmlTokenizer::decode(const Attribute& attribute, QByteArray* out) const
{
    const QByteArrayView raw = attribute.rawValue;
    qsizetype copied = 0;
    // flush copies the plain stretch since the last replacement, and does nothing when there is no
    // output, so the same loop serves for checking.
    auto flush = [&](qsizetype upTo) {
        if (out && upTo > copied)
            out->append(raw.sliced(copied, upTo - copied));
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '&' && c != '\r' && c != '\n' && c != '\t')
            continue;
        flush(i);
        if (c == '\r' || c == '\n' || c == '\t') {
            // A CR LF pair gives a single space, and a lone CR, LF or tab gives one space each.
            if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            if (out)
                out->append(' ');
            copied = i + 1;
            continue;
        }
        const qsizetype semicolon = raw.indexOf(';', i);
        // The semicolon must lie within 12 bytes of the &; in &amp; it lies 4 bytes on.
        if (semicolon < 0 || semicolon - i > 12)
            fail(QStringLiteral("a & in the value of %1 starts no reference")
                     .arg(QString::fromUtf8(attribute.qualifiedName)));
        const QByteArrayView entity = raw.sliced(i + 1, semicolon - i - 1);
        char32_t character = 0;
        if (!entity.isEmpty() && entity[0] != '#') {
            character = predefinedEntity(entity);
            if (character == 0)
                fail(QStringLiteral("the entity &%1; is not declared").arg(QString::fromUtf8(entity)));
        } else if (!entity.isEmpty()) {
            // Only a lowercase x marks hexadecimal; in &#X41; the X counts as a digit, so the
            // reference is refused.
            const bool hex = entity.startsWith("#x");
            const QByteArrayView digits = entity.sliced(hex ? 2 : 1);
            // At most 8 digits (the reference spans at most 12 bytes), so no overflow.
            bool ok = !digits.isEmpty();
            char32_t code = 0;
            for (char d : digits) {
                const int digit = d >= '0' && d <= '9'          ? d - '0'
                                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                  : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                                : -1;
                // A bad digit counts as 0 but clears ok for good, so the check after the loop
                // catches it.
                ok = ok && digit >= 0;
                code = code * (hex ? 16 : 10) + char32_t(std::max(digit, 0));
            }
            // A reference to a character XML excludes, such as &#0; or a surrogate, is refused.
            if (!ok || !isLegalCharacter(code))
                fail(QStringLiteral("the reference &%1; is not a character XML allows")
                         .arg(QString::fromUtf8(entity)));
            character = code;
        } else {
            fail(QStringLiteral("the entity &; is not declared"));
        }
        if (out)
            appendUtf8(*out, character);
        // The loop's ++i then steps past the semicolon.
        i = semicolon;
        copied = i + 1;
    }
    flush(raw.size());
}

QString XmlTokenizer::text(const Attribute& attribute) const
{
    if (!attribute.plain)
        return QString::fromUtf8(value(attribute));
    // A plain value is already its text. For pure ASCII, Latin-1 decoding gives the same result as
    // UTF-8.
    return m_ascii ? QString::fromLatin1(attribute.rawValue) : QString::fromUtf8(attribute.rawValue);
}
