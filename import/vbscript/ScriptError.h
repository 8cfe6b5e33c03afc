#pragma once

#include "base/Errors.h"
#include "import/vbscript/Token.h"

namespace vbs {

enum class ErrorKind {
    Syntax,  // the text is not valid script
    Runtime, // the script failed while running; On Error Resume Next can catch it
    Timeout, // the time limit of one evaluation ran out; never caught by the script
};

// The script's own error numbers, as rule writers find them in Err.Number.
namespace ErrorNumber {
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int OutOfStackSpace = 28;
inline constexpr int UndefinedProcedure = 35;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int ObjectRequired = 424;
inline constexpr int UnsupportedMember = 438;
inline constexpr int WrongArgumentCount = 450;
inline constexpr int IllegalAssignment = 501;
inline constexpr int Syntax = 1002;
inline constexpr int Timeout = 1003;
} // namespace ErrorNumber

// An error with its kind, number, position and a message a rule writer can act on:
// "Expected ')' at column 14 in: len(x>1 | x |".
class ScriptError : public FieldpostError
{
public:
    ScriptError(ErrorKind kind, int number, const QString& description, SourcePos pos,
                const QString& sourceLine);

    ErrorKind kind() const { return m_kind; }
    int number() const { return m_number; }
    // The message without the position ("Type mismatch: 'CLng'"), as Err.Description shows it.
    const QString& description() const { return m_description; }
    SourcePos pos() const { return m_pos; }
    // Errors raised inside values and built-ins learn their place from the node that ran them.
    bool hasPosition() const { return m_pos.line > 0; }

private:
    ErrorKind m_kind;
    int m_number;
    QString m_description;
    SourcePos m_pos;
};

// The one way errors leave the engine. source is the whole script text; its line at pos is quoted.
[[noreturn]] void raiseError(ErrorKind kind, int number, const QString& description, SourcePos pos = {0, 0},
                             const QString& source = QString());
// A runtime error whose place is filled in by the node that ran into it.
[[noreturn]] void raiseRuntime(int number, const QString& description = QString());
// The same error placed at a node of the script.
[[noreturn]] void placeError(const ScriptError& error, SourcePos pos, const QString& source);

// The standard description of an error number ("Type mismatch").
QString standardDescription(int number);

} // namespace vbs
