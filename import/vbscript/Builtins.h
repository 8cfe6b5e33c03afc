#pragma once

#include "import/vbscript/Variant.h"

#include <functional>
#include <span>

namespace vbs {

class Interpreter;

// The arguments of a built-in, already counted: values it may read during its call. A constant or
// a variable is lent where it lies instead of being copied, so a built-in keeps no reference to
// an argument past its call and reads no argument after running script code (Eval copies first).
class Arguments
{
public:
    Arguments(const Variant* const* values, size_t count) : m_values(values), m_count(count) {}
    const Variant& operator[](size_t index) const { return *m_values[index]; }
    size_t size() const { return m_count; }

private:
    const Variant* const* m_values;
    size_t m_count;
};

// Every built-in function and constant has this one shape: the running interpreter (for the
// clock, the message box and Eval) and the arguments.
using BuiltinFunction = Variant (*)(Interpreter& interpreter, const Arguments& arguments);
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
inline const Variant& argumentOr(const Arguments& arguments, size_t index, const Variant& fallback)
{
    return index < arguments.size() ? arguments[index] : fallback;
}
bool anyNull(const Arguments& arguments);

} // namespace vbs
