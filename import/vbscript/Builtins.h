#pragma once

#include "import/vbscript/Variant.h"

#include <functional>
#include <span>

namespace vbs {

class Interpreter;

// Every built-in function and constant has this one shape: the running interpreter (for the
// clock, the message box and Eval) and the evaluated arguments, already counted.
using BuiltinFunction = Variant (*)(Interpreter& interpreter, std::span<const Variant> arguments);
// A procedure of the host has the same shape and may keep state of its own.
using NativeFunction = std::function<Variant(Interpreter& interpreter, std::span<const Variant> arguments)>;

struct Builtin
{
    const char* name; // as rule writers spell it, for messages
    int minArguments;
    int maxArguments;
    BuiltinFunction function;
};

// The built-in of that lower-case name, or null.
const Builtin* findBuiltin(const QString& lowerCaseName);

// The groups, one per file.
std::span<const Builtin> textBuiltins();
std::span<const Builtin> conversionBuiltins();
std::span<const Builtin> dateBuiltins();
std::span<const Builtin> miscBuiltins();

// Shared by the groups: an optional argument, and the text of an argument.
inline const Variant& argumentOr(std::span<const Variant> arguments, size_t index, const Variant& fallback)
{
    return index < arguments.size() ? arguments[index] : fallback;
}
bool anyNull(std::span<const Variant> arguments);

} // namespace vbs
