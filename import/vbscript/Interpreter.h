#pragma once

#include "import/vbscript/Ast.h"
#include "import/vbscript/NameTable.h"
#include "import/vbscript/ScriptError.h"

#include <QHash>
#include <QVarLengthArray>
#include <chrono>
#include <deque>

class Clock;
class Prompter;

namespace vbs {

// The variables of one running procedure; global code has none and uses the globals.
struct Frame
{
    struct Slot
    {
        Slot() = default;
        explicit Slot(int n) : name(n) {}
        Slot(int n, Variant&& v) : name(n), value(std::move(v)) {}
        Slot(int n, Variant* r) : name(n), ref(r) {}
        int name = -1;
        Variant value;
        // A ByRef parameter refers to the caller's variable instead of holding its own value.
        Variant* ref = nullptr;
        Variant& get() { return ref ? *ref : value; }
    };
    const FunctionDef* function = nullptr;
    const QString* source = nullptr;
    // The library's procedures have up to a dozen variables; they stay off the heap, and a
    // deep recursion still fits the stack.
    QVarLengthArray<Slot, 12> locals;
    bool resumeNext = false;

    // The local of that name, or null.
    Slot* findLocal(int name)
    {
        if (!(m_localNames & bitOf(name)))
            return nullptr;
        for (Slot& slot : locals) {
            if (slot.name == name)
                return &slot;
        }
        return nullptr;
    }
    // A new local, built in its place: Empty, holding a value, or referring to a variable.
    template <typename... Value> Slot& addLocal(int name, Value&&... value)
    {
        m_localNames |= bitOf(name);
        return locals.emplace_back(name, std::forward<Value>(value)...);
    }

private:
    static uint64_t bitOf(int name) { return uint64_t(1) << (unsigned(name) & 63); }
    // One bit per name modulo 64 of the locals: most names looked up in a procedure are globals
    // and built-ins, and this answers for them without a scan.
    uint64_t m_localNames = 0;
};

// The Err object.
struct ErrorState
{
    int number = 0;
    QString description;
    QString source;
};

// Runs syntax trees. Holds all state of one engine: names, global variables, procedures, the Err
// object, parsed texts, the time limit; two interpreters never share anything.
class Interpreter
{
public:
    Interpreter(Prompter& prompter, const Clock& clock);

    NameTable& names() { return m_names; }
    Prompter& prompter() { return m_prompter; }
    const Clock& clock() const { return m_clock; }

    // Parsed texts are kept, so a text evaluated again is not parsed again.
    std::shared_ptr<const Program> parseScript(const QString& text);
    std::shared_ptr<const Program> parseExpression(const QString& text);

    // Entry points of the host; each starts the time limit unless one is already running.
    void runGlobal(const QString& code);
    Variant evaluateGlobal(const QString& expression);
    Variant evaluateGlobal(const Program& expression);
    void setGlobal(const QString& name, const Variant& value);
    // A procedure of the host, called like a script's Function; a script's procedure of the same
    // name takes its place, as it takes the place of an earlier script's.
    void defineNative(const QString& name, int parameterCount, NativeFunction function);
    Variant global(const QString& name) const;

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    // How much the heap may grow during one call from the host before the script stops with
    // Out of memory.
    void setMemoryLimit(size_t bytes) { m_memoryLimit = bytes; }

    ErrorState& errorState() { return m_error; }

    // Eval inside a running script, in the scope of the running procedure.
    Variant evaluateText(const QString& expression);

    static constexpr int kMaxDepth = 2000;
    static constexpr size_t kDefaultMemoryLimit = size_t(256) << 20;
    static constexpr int kParseCacheSize = int(kTextsKept);

private:
    enum class Flow { Normal, ExitFunction, ExitFor, ExitDo };
    class DepthGuard;
    class RunGuard;

    // Statements
    Flow executeBlock(const Block& block, Frame& frame);
    Flow execute(const Stmt& statement, Frame& frame);
    Flow executeIf(const IfStmt& statement, Frame& frame);
    Flow executeFor(const ForStmt& statement, Frame& frame);
    Flow executeForEach(const ForEachStmt& statement, Frame& frame);
    Flow executeLoop(const LoopStmt& statement, Frame& frame);
    Flow executeSelect(const SelectStmt& statement, Frame& frame);
    void executeDim(const DimStmt& statement, Frame& frame);
    void executeAssign(const AssignStmt& statement, Frame& frame);
    // Execute and ExecuteGlobal.
    void executeText(const ExecuteStmt& statement, Frame& frame);
    // A text that Execute runs in a frame of the procedure, its locals read by slot.
    std::shared_ptr<const Program> parseScriptIn(const QString& text, const FunctionDef& procedure);

    void executeProgram(const Program& program, Frame& frame);
    void defineFunctions(const Program& program);

    // Expressions
    Variant evaluate(const Expr& expr, Frame& frame);
    // The value of an expression where it lies when it is a constant or, with variableInPlace, a
    // procedure's own variable; anything else is evaluated into scratch. Texts read in place are
    // not counted up and down. A variable may be read in place only when nothing evaluated while
    // its value is in use can change it.
    const Variant& valueOf(const Expr& expr, Frame& frame, Variant& scratch, bool variableInPlace = true)
    {
        if (expr.kind == ExprKind::Literal || (variableInPlace && readsInPlace(expr)))
            return inPlace(expr, frame);
        return evaluateInto(expr, frame, scratch);
    }
    const Variant& evaluateInto(const Expr& expr, Frame& frame, Variant& scratch);
    static bool readsInPlace(const Expr& expr)
    {
        return expr.kind == ExprKind::Literal || (expr.slot >= 0 && expr.kind == ExprKind::Name);
    }
    // The constant or the local of an expression that readsInPlace.
    static const Variant& inPlace(const Expr& expr, Frame& frame)
    {
        return expr.kind == ExprKind::Literal ? expr.value : frame.locals[expr.slot].get();
    }
    [[gnu::noinline]] Variant evaluateOperation(const Expr& expr, Frame& frame);
    Variant evaluateName(const Expr& expr, Frame& frame);
    Variant evaluateCall(const Expr& expr, Frame& frame);
    Variant evaluateMember(const Expr& expr, Frame& frame);
    Variant callFunction(const FunctionDef& function, const Expr& call, Frame& caller);
    Variant callBuiltin(const Expr& call, Frame& frame);
    Variant callNative(const FunctionDef& function, const Expr& call, Frame& frame);
    Variant indexArray(const Variant& array, const Expr& call, Frame& frame);

    // Variables
    // The variable a name expression reads: its local's place when the parser knew it.
    Variant* lookUp(const Expr& expr, Frame& frame)
    {
        return expr.slot >= 0 ? &frame.locals[expr.slot].get() : findVariable(expr.name, frame);
    }
    Variant* findVariable(int name, Frame& frame);
    Variant& declareVariable(int name, Frame& frame);
    Variant& declareLocal(int name, Frame& frame);
    Variant& globalSlot(int name);
    const FunctionDef* findFunction(int name) const;

    void tick();
    // Counts a text a call or an operator built; past a few megabytes of large texts the heap is
    // measured. Smaller texts cannot add up to much before the depth and time limits end a script.
    Variant metered(Variant value)
    {
        if (value.isString() && value.string().size() >= kLargeText) [[unlikely]]
            meterText(value.string().size());
        return value;
    }
    void meterText(qsizetype length);
    static constexpr qsizetype kLargeText = 64 * 1024;
    void recordError(const ScriptError& error);
    [[noreturn]] void rethrowAt(const ScriptError& error, const Expr& expr, const Frame& frame);

    Prompter& m_prompter;
    const Clock& m_clock;
    NameTable m_names;
    const int m_errName;
    // The names of the Err object's members, compared as numbers.
    const struct
    {
        int number, description, source, clear, raise;
    } m_errMembers;
    // Globals live in a deque, so a reference to one stays valid while others are added.
    std::deque<Variant> m_globals;
    std::vector<int> m_globalIndex;
    std::vector<std::shared_ptr<FunctionDef>> m_functions;
    std::vector<std::shared_ptr<FunctionDef>> m_replacedFunctions;
    ErrorState m_error;
    Frame m_globalFrame;
    Frame* m_currentFrame = nullptr;
    TextCache<std::shared_ptr<const Program>> m_scripts;
    TextCache<std::shared_ptr<const Program>> m_expressions;

    std::chrono::milliseconds m_timeLimit{10000};
    std::chrono::steady_clock::time_point m_deadline;
    size_t m_memoryLimit = kDefaultMemoryLimit;
    // Heap in use when the running call first built large texts; 0 until then.
    size_t m_heapBaseline = 0;
    size_t m_unmeteredBytes = 0;
    int m_runDepth = 0;
    int m_depth = 0;
    unsigned m_ticks = 0;
};

} // namespace vbs
