#pragma once

#include "import/vbscript/Token.h"

#include <QList>

namespace vbs {

// Turns script text into tokens: names without regard to letter case, "" inside strings, #date#
// literals, &H and &O numbers, ' and Rem comments, and " _" continuing a line.
class Lexer
{
public:
    explicit Lexer(const QString& source) : m_source(source) {}
    // All tokens, ending in EndOfInput; a character that starts no token raises a syntax error.
    QList<Token> tokenize();

private:
    QChar peek(int ahead = 0) const;
    void advance();
    void skipToLineEnd();
    bool atLineContinuation() const;
    bool startsRadixNumber() const;
    Token make(TokenKind kind, QString text, SourcePos pos) const;
    Token identifierOrKeyword(SourcePos pos);
    Token number(SourcePos pos);
    Token string(SourcePos pos);
    Token dateLiteral(SourcePos pos);
    Token punctuation(SourcePos pos);
    [[noreturn]] void fail(const QString& description, SourcePos pos) const;

    const QString& m_source;
    int m_index = 0;
    SourcePos m_pos;
};

} // namespace vbs
