/*
 * Extracts the readable text of an RTF string in one left-to-right pass. Reader keeps a stack with
 * one flag per open brace group. A new group starts with its parent's hidden state, and a \* or a
 * known destination word marks the current group hidden, so everything inside it, nested groups
 * included, is dropped until its closing brace. Control words are split into a word and an
 * optional numeric parameter, and only a few of them produce characters. Other characters go to
 * the output unless the current group is hidden.
 */
#include "base/RtfText.h"

#include "base/AnsiText.h"

#include <QList>
#include <QSet>

namespace {
// Groups whose content is not part of the text.
bool isHiddenDestination(const QString& word)
{
    // Built once. Lookups are exact and case-sensitive, like RTF control words.
    static const QSet<QString> hidden = {"fonttbl",
                                         "colortbl",
                                         "stylesheet",
                                         "info",
                                         "pict",
                                         "object",
                                         "header",
                                         "footer",
                                         "themedata",
                                         "listtable",
                                         "listoverridetable",
                                         "generator",
                                         "latentstyles",
                                         "datastore"};
    return hidden.contains(word);
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

class Reader
{
public:
    explicit Reader(const QString& text) : m_text(text) {}

    QString read()
    {
        // Raw CR and LF in the source are only layout. Line breaks in the output come from \par
        // and \line.
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == u'{') {
                // A new group inherits hidden() of the enclosing group, so content nested in a
                // hidden group stays hidden.
                m_hidden.append(hidden());
            } else if (c == u'}') {
                // An unmatched closing brace is ignored rather than popping an empty stack.
                if (!m_hidden.isEmpty())
                    m_hidden.removeLast();
            } else if (c == u'\\') {
                controlSymbolOrWord();
            } else if (c != u'\r' && c != u'\n') {
                put(c);
            }
        }
        return m_out;
    }

private:
    bool hidden() const { return !m_hidden.isEmpty() && m_hidden.last(); }

    void put(QChar c)
    {
        if (!hidden())
            m_out += c;
    }

    // Called just after a backslash. A non-letter makes a one-character control symbol, and a
    // letter starts a control word.
    void controlSymbolOrWord()
    {
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text[m_pos];
        if (!isLetter(c)) {
            ++m_pos;
            // \* hides the current group and has no effect outside any group. Symbols not listed
            // here, such as \-, are dropped.
            if (c == u'*' && !m_hidden.isEmpty())
                m_hidden.last() = true;
            else if (c == u'\'')
                hexCharacter();
            else if (c == u'\\' || c == u'{' || c == u'}')
                put(c);
            else if (c == u'~')
                put(QChar(0xA0));
            return;
        }
        QString word;
        while (m_pos < m_text.size() && isLetter(m_text[m_pos]))
            word += m_text[m_pos++];
        QString parameter;
        // The parameter is an optional sign and digits: \fs24 gives the word 'fs' and the
        // parameter '24'. One space after it is a delimiter and is consumed.
        while (m_pos < m_text.size() && (m_text[m_pos] == u'-' || m_text[m_pos].isDigit()))
            parameter += m_text[m_pos++];
        if (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
        if (word == QLatin1String("u") && !parameter.isEmpty())
            unicodeCharacter(parameter.toInt());
        else if (word == QLatin1String("par") || word == QLatin1String("line"))
            put(u'\n');
        else if (word == QLatin1String("tab"))
            put(u'\t');
        else if (isHiddenDestination(word) && !m_hidden.isEmpty())
            m_hidden.last() = true;
    }

    // \uN is followed by one stand-in character for readers without Unicode: skip it
    void unicodeCharacter(int code)
    {
        put(QChar(char16_t(code < 0 ? code + 65536 : code)));
        // A fallback of the form \'hh spans four characters. A single character is skipped unless
        // it begins a control word or a group.
        if (m_text.mid(m_pos, 2) == QLatin1String("\\'"))
            m_pos += 4;
        else if (m_pos < m_text.size() && m_text[m_pos] != u'\\' && m_text[m_pos] != u'{' &&
                 m_text[m_pos] != u'}')
            ++m_pos;
    }

    void hexCharacter()
    {
        bool ok = false;
        // Always advances two positions. A pair that is not hex puts nothing.
        const int byte = m_text.mid(m_pos, 2).toInt(&ok, 16);
        m_pos += 2;
        if (ok)
            put(AnsiText::decode(QByteArray(1, char(byte))).at(0));
    }

    // This is a reference, so the text passed to the constructor must outlive the Reader, as it
    // does in plainText.
    const QString& m_text;
    qsizetype m_pos = 0;
    // per open group: whether its content is hidden
    QList<bool> m_hidden;
    QString m_out;
};
} // namespace

namespace RtfText {

QString plainText(const QString& text)
{
    // Only text that begins exactly with {\rtf is parsed. With leading blanks it counts as plain
    // text.
    if (!text.startsWith(QLatin1String("{\\rtf")))
        return text;
    // Trimmed, so blanks left by dropped groups and a final \par vanish at both ends.
    return Reader(text).read().trimmed();
}

} // namespace RtfText
