/*
 * Token.h expands both lists into enum class TokenKind after its six fixed kinds, punctuation
 * first and then keywords. An entry's position therefore sets its enumerator value, and adding,
 * removing or reordering one renumbers every later kind. A macro passed to either list must take
 * two arguments: the enumerator name, and the text as a string literal. Backslash's "\\" is the
 * one-character text of a single backslash. Because the names live inside a scoped enum, words
 * such as True, Null, Error or Empty can be kind names without clashing with other identifiers.
 */
#pragma once

// Every token of the language, listed once. PUNCT(kind, text) are operators and punctuation;
// KEYWORD(kind, text) are reserved words, matched without regard to letter case.
#define VBS_PUNCTUATION(PUNCT)                                                                               \
    PUNCT(Plus, "+")                                                                                         \
    PUNCT(Minus, "-")                                                                                        \
    PUNCT(Star, "*")                                                                                         \
    PUNCT(Slash, "/")                                                                                        \
    PUNCT(Backslash, "\\")                                                                                   \
    PUNCT(Caret, "^")                                                                                        \
    PUNCT(Ampersand, "&")                                                                                    \
    PUNCT(Equal, "=")                                                                                        \
    PUNCT(NotEqual, "<>")                                                                                    \
    PUNCT(Less, "<")                                                                                         \
    PUNCT(Greater, ">")                                                                                      \
    PUNCT(LessEqual, "<=")                                                                                   \
    PUNCT(GreaterEqual, ">=")                                                                                \
    PUNCT(LeftParen, "(")                                                                                    \
    PUNCT(RightParen, ")")                                                                                   \
    PUNCT(Comma, ",")                                                                                        \
    PUNCT(Dot, ".")                                                                                          \
    PUNCT(Colon, ":")

// Each keyword's text is its spelling in lower case, the same case Token::text keeps identifiers
// in. The entries are in alphabetical order of that text. Like the punctuation list, this one only
// takes effect where a caller expands it with its own two-argument macro, as Token.h does to build
// the enum.
#define VBS_KEYWORDS(KEYWORD)                                                                                \
    KEYWORD(And, "and")                                                                                      \
    KEYWORD(ByRef, "byref")                                                                                  \
    KEYWORD(ByVal, "byval")                                                                                  \
    KEYWORD(Call, "call")                                                                                    \
    KEYWORD(Case, "case")                                                                                    \
    KEYWORD(Const, "const")                                                                                  \
    KEYWORD(Dim, "dim")                                                                                      \
    KEYWORD(Do, "do")                                                                                        \
    KEYWORD(Each, "each")                                                                                    \
    KEYWORD(Else, "else")                                                                                    \
    KEYWORD(ElseIf, "elseif")                                                                                \
    KEYWORD(Empty, "empty")                                                                                  \
    KEYWORD(End, "end")                                                                                      \
    KEYWORD(Eqv, "eqv")                                                                                      \
    KEYWORD(Error, "error")                                                                                  \
    KEYWORD(Execute, "execute")                                                                              \
    KEYWORD(ExecuteGlobal, "executeglobal")                                                                  \
    KEYWORD(Exit, "exit")                                                                                    \
    KEYWORD(Explicit, "explicit")                                                                            \
    KEYWORD(False, "false")                                                                                  \
    KEYWORD(For, "for")                                                                                      \
    KEYWORD(Function, "function")                                                                            \
    KEYWORD(GoTo, "goto")                                                                                    \
    KEYWORD(If, "if")                                                                                        \
    KEYWORD(Imp, "imp")                                                                                      \
    KEYWORD(In, "in")                                                                                        \
    KEYWORD(Loop, "loop")                                                                                    \
    KEYWORD(Mod, "mod")                                                                                      \
    KEYWORD(Next, "next")                                                                                    \
    KEYWORD(Not, "not")                                                                                      \
    KEYWORD(Null, "null")                                                                                    \
    KEYWORD(On, "on")                                                                                        \
    KEYWORD(Option, "option")                                                                                \
    KEYWORD(Or, "or")                                                                                        \
    KEYWORD(Preserve, "preserve")                                                                            \
    KEYWORD(Private, "private")                                                                              \
    KEYWORD(Public, "public")                                                                                \
    KEYWORD(ReDim, "redim")                                                                                  \
    KEYWORD(Resume, "resume")                                                                                \
    KEYWORD(Select, "select")                                                                                \
    KEYWORD(Step, "step")                                                                                    \
    KEYWORD(Sub, "sub")                                                                                      \
    KEYWORD(Then, "then")                                                                                    \
    KEYWORD(To, "to")                                                                                        \
    KEYWORD(True, "true")                                                                                    \
    KEYWORD(Until, "until")                                                                                  \
    KEYWORD(Wend, "wend")                                                                                    \
    KEYWORD(While, "while")                                                                                  \
    KEYWORD(Xor, "xor")
