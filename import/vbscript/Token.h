#pragma once

#include "import/vbscript/TokenKinds.h"

#include <QString>

namespace vbs {

enum class TokenKind {
    Identifier,
    Number,
    String,
    DateLiteral,
    Newline,
    EndOfInput,
#define VBS_TOKEN_ENUM(kind, text) kind,
    VBS_PUNCTUATION(VBS_TOKEN_ENUM) VBS_KEYWORDS(VBS_TOKEN_ENUM)
#undef VBS_TOKEN_ENUM
};

// Where a token or node starts: 1-based line and column of the script text.
struct SourcePos
{
    int line = 1;
    int column = 1;
};

struct Token
{
    TokenKind kind = TokenKind::EndOfInput;
    // Identifiers in lower case; strings without quotes; numbers and dates as written.
    QString text;
    SourcePos pos;
};

// The text a token kind is written as, for messages ("Expected ')'").
QString describe(TokenKind kind);

} // namespace vbs
