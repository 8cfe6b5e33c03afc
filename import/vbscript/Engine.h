#pragma once

#include "import/vbscript/Interpreter.h"
#include "import/vbscript/Variant.h"

#include <chrono>

class Clock;
class Prompter;

namespace vbs {

// The script engine the rules run on. Message boxes go to the prompter; Date and Now read the
// clock. Everything it knows lives in this one object.
class Engine
{
public:
    Engine(Prompter& prompter, const Clock& clock) : m_interpreter(prompter, clock) {}

    // Defines the procedures of the text, replacing earlier ones of the same name and keeping the
    // others, then runs its statements.
    void addCode(const QString& code) { m_interpreter.runGlobal(code); }
    // The value of one expression; a ScriptError when it cannot be evaluated.
    Variant eval(const QString& expression) { return m_interpreter.evaluateGlobal(expression); }
    // An expression parsed once, for a host that evaluates the same text again and again; a
    // ScriptError when it is no expression.
    std::shared_ptr<const Program> prepare(const QString& expression)
    {
        return m_interpreter.parseExpression(expression);
    }
    Variant eval(const Program& prepared) { return m_interpreter.evaluateGlobal(prepared); }

    // A procedure of the host that scripts call like their own Function, every argument by value;
    // a procedure of a later text with that name takes its place.
    void defineNative(const QString& name, int parameterCount, NativeFunction function)
    {
        m_interpreter.defineNative(name, parameterCount, std::move(function));
    }

    void setVariable(const QString& name, const Variant& value) { m_interpreter.setGlobal(name, value); }
    Variant variable(const QString& name) const { return m_interpreter.global(name); }

    // One call of addCode or eval stops with a Timeout error past this limit (10000 ms unless set).
    void setTimeLimit(std::chrono::milliseconds limit) { m_interpreter.setTimeLimit(limit); }
    // One call of addCode or eval stops with Out of memory when the heap grows past this limit
    // (256 MB unless set) while it builds texts.
    void setMemoryLimit(size_t bytes) { m_interpreter.setMemoryLimit(bytes); }

private:
    Interpreter m_interpreter;
};

} // namespace vbs
