/*
 * Builds the text of script errors and throws them. raiseError uses the standard description when
 * none is given, quotes the source line at the position, and throws a ScriptError that carries
 * both the bare description and the full message. raiseRuntime throws with no position. placeError
 * throws an existing error again with a node's position and the script text, so an error from a
 * built-in gains its place.
 */
#include "import/vbscript/ScriptError.h"

namespace vbs {
namespace {

QString lineOf(const QString& source, int line)
{
    int start = 0;
    for (int current = 1; current < line; ++current) {
        const int next = source.indexOf(u'\n', start);
        if (next < 0)
            return QString();
        start = next + 1;
    }
    int end = source.indexOf(u'\n', start);
    if (end < 0)
        end = source.size();
    return source.mid(start, end - start).trimmed();
}

QString composeMessage(const QString& description, SourcePos pos, const QString& sourceLine, bool multiLine)
{
    // A line of 0 or less means the place is unknown, so the message is the description alone.
    if (pos.line <= 0)
        return description;
    // Single-line text gives only the column, e.g. "Expected ')' at column 14 in: len(x>1".
    QString where = multiLine ? QStringLiteral(" at line %1, column %2").arg(pos.line).arg(pos.column)
                              : QStringLiteral(" at column %1").arg(pos.column);
    if (!sourceLine.isEmpty())
        where += QLatin1String(" in: ") + sourceLine;
    return description + where;
}

} // namespace

// The composed message goes to the base error; the description is kept apart for Err.Description.
ScriptError::ScriptError(ErrorKind kind, int number, const QString& description, SourcePos pos,
                         const QString& message)
    : FieldpostError(message), m_kind(kind), m_number(number), m_description(description), m_pos(pos)
{
}

void raiseError(ErrorKind kind, int number, const QString& description, SourcePos pos, const QString& source)
{
    const QString text = description.isEmpty() ? standardDescription(number) : description;
    // A script with several lines names the line as well as the column; text on one line, such as
    // a single expression, names the column only.
    const bool multiLine = source.contains(u'\n');
    const QString message =
        composeMessage(text, pos, pos.line > 0 ? lineOf(source, pos.line) : QString(), multiLine);
    throw ScriptError(kind, number, text, pos, message);
}

void raiseRuntime(int number, const QString& description)
{
    raiseError(ErrorKind::Runtime, number, description);
}

void placeError(const ScriptError& error, SourcePos pos, const QString& source)
{
    raiseError(error.kind(), error.number(), error.description(), pos, source);
}

// Any number without an entry here gets "Unknown runtime error".
QString standardDescription(int number)
{
    switch (number) {
    case ErrorNumber::InvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case ErrorNumber::Overflow:
        return QStringLiteral("Overflow");
    case ErrorNumber::OutOfMemory:
        return QStringLiteral("Out of memory");
    case ErrorNumber::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case ErrorNumber::DivisionByZero:
        return QStringLiteral("Division by zero");
    case ErrorNumber::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case ErrorNumber::OutOfStringSpace:
        return QStringLiteral("Out of string space");
    case ErrorNumber::OutOfStackSpace:
        return QStringLiteral("Out of stack space");
    case ErrorNumber::UndefinedProcedure:
        return QStringLiteral("Sub or Function not defined");
    case ErrorNumber::InvalidUseOfNull:
        return QStringLiteral("Invalid use of Null");
    case ErrorNumber::ObjectRequired:
        return QStringLiteral("Object required");
    case ErrorNumber::UnsupportedMember:
        return QStringLiteral("Object doesn't support this property or method");
    case ErrorNumber::WrongArgumentCount:
        return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case ErrorNumber::IllegalAssignment:
        return QStringLiteral("Illegal assignment");
    case ErrorNumber::Syntax:
        return QStringLiteral("Syntax error");
    case ErrorNumber::Timeout:
        return QStringLiteral("Script timed out");
    default:
        return QStringLiteral("Unknown runtime error");
    }
}

} // namespace vbs
