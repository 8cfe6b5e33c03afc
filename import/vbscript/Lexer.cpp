/*
 * Turns a script's text into a flat list of tokens by scanning it left to right once. The Lexer
 * keeps a reference to the source, an index into it and a line/column position, and advance()
 * moves both together. tokenize() looks at each character and hands off to one reader per token
 * sort. Each reader starts at the current index, consumes its token and returns it stamped with
 * the start position. Blanks, comments and line continuations yield nothing, each line break
 * yields one Newline, and every error goes through the noreturn fail().
 */
#include "import/vbscript/Lexer.h"

#include "import/vbscript/ScriptError.h"

#include <QHash>

namespace vbs {
namespace {

// Built once on first use from the keyword list; identifierOrKeyword looks up the already
// lower-cased name here.
const QHash<QString, TokenKind>& keywords()
{
    static const QHash<QString, TokenKind> table = {
#define VBS_KEYWORD_ENTRY(kind, text) {QStringLiteral(text), TokenKind::kind},
        VBS_KEYWORDS(VBS_KEYWORD_ENTRY)
#undef VBS_KEYWORD_ENTRY
    };
    return table;
}

// Any Unicode letter starts a name; a digit or "_" cannot, so "_" is left for continuation or
// punctuation.
bool isNameStart(QChar c)
{
    return c.isLetter();
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Narrower than QChar::isDigit: digits of other scripts never start or extend a number.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Text for error messages: fixed words for value tokens, the quoted spelling for punctuation, and
// the quoted enumerator name for keywords.
QString describe(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Identifier:
        return QStringLiteral("identifier");
    case TokenKind::Number:
        return QStringLiteral("number");
    case TokenKind::String:
        return QStringLiteral("string");
    case TokenKind::DateLiteral:
        return QStringLiteral("date");
    case TokenKind::Newline:
        return QStringLiteral("end of statement");
    case TokenKind::EndOfInput:
        return QStringLiteral("end of script");
#define VBS_DESCRIBE_PUNCT(kind, text)                                                                       \
    case TokenKind::kind:                                                                                    \
        return QStringLiteral("'" text "'");
        VBS_PUNCTUATION(VBS_DESCRIBE_PUNCT)
#undef VBS_DESCRIBE_PUNCT
#define VBS_DESCRIBE_KEYWORD(kind, text)                                                                     \
    case TokenKind::kind:                                                                                    \
        return QStringLiteral("'" #kind "'");
        VBS_KEYWORDS(VBS_DESCRIBE_KEYWORD)
#undef VBS_DESCRIBE_KEYWORD
    }
    // Reached only for a value that matches no case.
    return QString();
}

// Past the end this gives a null QChar, which equals none of the characters the callers test, so
// they need no bounds check.
QChar Lexer::peek(int ahead) const
{
    const int at = m_index + ahead;
    return at < m_source.size() ? m_source[at] : QChar();
}

// Needs m_index inside the source. After "\n" the next character is at column 1 of the next line,
// so in "a\nb" the "b" sits at line+1, column 1; "\r" counts as an ordinary column.
void Lexer::advance()
{
    if (m_source[m_index] == u'\n') {
        ++m_pos.line;
        m_pos.column = 1;
    } else {
        ++m_pos.column;
    }
    ++m_index;
}

// Stops before the line break, so tokenize still emits the Newline that ends the statement.
void Lexer::skipToLineEnd()
{
    while (m_index < m_source.size() && m_source[m_index] != u'\n' && m_source[m_index] != u'\r')
        advance();
}

// Demands a valid first digit as well: "&HFF" and "&o7" are numbers, but "&Hx" and "&O8" leave "&"
// to punctuation.
bool Lexer::startsRadixNumber() const
{
    // "&H1F" and "&O17" are numbers; any other "&" joins texts.
    if (peek() != u'&')
        return false;
    const QChar marker = peek(1).toLower();
    const QChar digit = peek(2);
    if (marker == u'h')
        return isxdigit(digit.toLatin1()) != 0;
    return marker == u'o' && digit >= u'0' && digit <= u'7';
}

// Called with the index on "_"; reaching the end of input also counts as the line end.
bool Lexer::atLineContinuation() const
{
    // "_" then blanks to the line end joins the next line to this one.
    int at = m_index + 1;
    while (at < m_source.size() && (m_source[at] == u' ' || m_source[at] == u'\t'))
        ++at;
    return at >= m_source.size() || m_source[at] == u'\n' || m_source[at] == u'\r';
}

Token Lexer::make(TokenKind kind, QString text, SourcePos pos) const
{
    return Token{kind, std::move(text), pos};
}

// Every lexing error is a Syntax error reported at the start of the token being read.
void Lexer::fail(const QString& description, SourcePos pos) const
{
    raiseError(ErrorKind::Syntax, ErrorNumber::Syntax, description, pos, m_source);
}

QList<Token> Lexer::tokenize()
{
    QList<Token> tokens;
    while (m_index < m_source.size()) {
        const QChar c = m_source[m_index];
        // Taken before anything is consumed, so a token carries the position of its first
        // character.
        const SourcePos pos = m_pos;
        if (c == u' ' || c == u'\t' || c == QChar(0xA0)) {
            advance();
        } else if (c == u'\n' || c == u'\r') {
            advance();
            // "\r\n" gives one Newline; a lone "\r" or "\n" gives one each.
            if (c == u'\r' && peek() == u'\n')
                advance();
            tokens.append(make(TokenKind::Newline, QString(), pos));
        } else if (c == u'\'') {
            skipToLineEnd();
        } else if (c == u'_' && atLineContinuation()) {
            advance();
            while (m_index < m_source.size() && m_source[m_index] != u'\n')
                advance();
            if (m_index < m_source.size())
                advance();
        } else if (isNameStart(c)) {
            Token token = identifierOrKeyword(pos);
            // The whole name is read first, so "Remark" stays an identifier while "REM" in any
            // case starts a comment.
            if (token.kind == TokenKind::Identifier && token.text == QLatin1String("rem"))
                skipToLineEnd();
            else
                tokens.append(std::move(token));
        } else if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(peek(1))) || startsRadixNumber()) {
            tokens.append(number(pos));
        } else if (c == u'"') {
            tokens.append(string(pos));
        } else if (c == u'#') {
            tokens.append(dateLiteral(pos));
        } else {
            tokens.append(punctuation(pos));
        }
    }
    // Even empty input yields this one token.
    tokens.append(make(TokenKind::EndOfInput, QString(), m_pos));
    return tokens;
}

Token Lexer::identifierOrKeyword(SourcePos pos)
{
    const int start = m_index;
    while (m_index < m_source.size() && isNameChar(m_source[m_index]))
        advance();
    // Identifiers and keywords both carry lower-case text: "Dim" becomes "dim".
    const QString name = m_source.mid(start, m_index - start).toLower();
    const auto keyword = keywords().constFind(name);
    if (keyword != keywords().constEnd())
        return make(*keyword, name, pos);
    return make(TokenKind::Identifier, name, pos);
}

Token Lexer::number(SourcePos pos)
{
    const int start = m_index;
    // The kept text includes the "&H"/"&O" prefix; for "&H1F&" the text is "&H1F" and the trailing
    // "&" is consumed too.
    if (m_source[m_index] == u'&') {
        advance();
        const QChar marker = peek().toLower();
        const bool hex = marker == u'h';
        // Skips the marker letter that startsRadixNumber already checked.
        advance();
        const int digitsStart = m_index;
        while (m_index < m_source.size() && (hex ? isxdigit(m_source[m_index].toLatin1()) != 0
                                                 : (m_source[m_index] >= u'0' && m_source[m_index] <= u'7')))
            advance();
        if (m_index == digitsStart)
            fail(QStringLiteral("Expected a number"), pos);
        const QString text = m_source.mid(start, m_index - start);
        if (peek() == u'&')
            advance();
        return make(TokenKind::Number, text, pos);
    }
    while (isAsciiDigit(peek()))
        advance();
    // A "." joins the number only when a digit or a non-letter follows: "1.5" and "5." are
    // numbers, but in "5.x" the dot is left behind.
    if (peek() == u'.' && isAsciiDigit(peek(1))) {
        advance();
        while (isAsciiDigit(peek()))
            advance();
    } else if (peek() == u'.' && !isNameStart(peek(1))) {
        advance();
    }
    // An exponent needs a digit, optionally after a sign: "1e5" and "2E-3" are whole numbers, but
    // in "1e" the "e" starts a name.
    if (peek().toLower() == u'e' &&
        (isAsciiDigit(peek(1)) || ((peek(1) == u'+' || peek(1) == u'-') && isAsciiDigit(peek(2))))) {
        advance();
        if (peek() == u'+' || peek() == u'-')
            advance();
        while (isAsciiDigit(peek()))
            advance();
    }
    return make(TokenKind::Number, m_source.mid(start, m_index - start), pos);
}

Token Lexer::string(SourcePos pos)
{
    advance();
    QString text;
    for (;;) {
        // A string cannot span lines or run to the end of input.
        if (m_index >= m_source.size() || m_source[m_index] == u'\n' || m_source[m_index] == u'\r')
            fail(QStringLiteral("Unterminated string constant"), pos);
        const QChar c = m_source[m_index];
        advance();
        // A doubled quote stands for one quote: "a""b" yields the text a"b.
        if (c == u'"') {
            if (peek() != u'"')
                break;
            advance();
        }
        text += c;
    }
    return make(TokenKind::String, text, pos);
}

Token Lexer::dateLiteral(SourcePos pos)
{
    advance();
    const int start = m_index;
    // The text between the hashes is kept unparsed.
    while (m_index < m_source.size() && m_source[m_index] != u'#' && m_source[m_index] != u'\n')
        advance();
    if (peek() != u'#')
        fail(QStringLiteral("Expected '#'"), pos);
    const QString text = m_source.mid(start, m_index - start);
    advance();
    return make(TokenKind::DateLiteral, text, pos);
}

Token Lexer::punctuation(SourcePos pos)
{
    struct Spelling
    {
        const char* text;
        TokenKind kind;
    };
    // Two-character operators first, so "<=" is not read as "<" and "=".
    static const Spelling spellings[] = {{"<>", TokenKind::NotEqual},
                                         {"<=", TokenKind::LessEqual},
                                         {">=", TokenKind::GreaterEqual},
#define VBS_SPELLING(kind, text) {text, TokenKind::kind},
                                         VBS_PUNCTUATION(VBS_SPELLING)
#undef VBS_SPELLING
    };
    for (const Spelling& spelling : spellings) {
        const QLatin1StringView text(spelling.text);
        if (QStringView(m_source).mid(m_index).startsWith(text)) {
            for (qsizetype i = 0; i < text.size(); ++i)
                advance();
            return make(spelling.kind, text.toString(), pos);
        }
    }
    // No spelling matched the text at the index.
    fail(QStringLiteral("Invalid character '%1'").arg(m_source[m_index]), pos);
}

} // namespace vbs
