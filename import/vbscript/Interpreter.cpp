/*
 * Runs the syntax trees that the Parser builds for VBScript texts and expressions. The host enters
 * through runGlobal, evaluateGlobal and evaluateText; a RunGuard starts the time limit and memory
 * baseline at the outermost call, and parsed texts are cached by their exact text. Statements run
 * through executeBlock and execute, which pass Flow values upward so Exit For, Exit Do and Exit
 * Function reach the construct that ends them. Expressions run through evaluate, which reads
 * literals and slotted locals directly and hands everything else to evaluateOperation,
 * evaluateName and evaluateCall. Names resolve to the frame's locals first and then the globals.
 * Errors get a position in the text at the innermost expression or statement that has a source;
 * under On Error Resume Next they are recorded into the Err state instead.
 */
#include "import/vbscript/Interpreter.h"

#include "base/StopRequest.h"
#include "import/vbscript/Builtins.h"
#include "import/vbscript/LocalSlots.h"
#include "import/vbscript/Operators.h"
#include "import/vbscript/Parser.h"

#include <QVarLengthArray>
#include <cmath>
#include <malloc.h>

namespace vbs {

namespace {

// The heap is measured after this much in large texts, as measuring it walks the allocator's lists.
constexpr size_t kMeterEvery = size_t(8) << 20;

// Adds glibc's bytes in use by ordinary allocations to those in separately mapped blocks, so large
// strings and arrays count too.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Turns a failed C++ allocation into the script's Out of memory runtime error, so the host sees
// one error type.
[[noreturn]] void raiseOutOfMemory()
{
    raiseRuntime(ErrorNumber::OutOfMemory);
}

// Indexes are zero-based after conversion with toLong. For a 3-item array, index 2 gives the last
// item and index 3 or -1 raises Subscript out of range. A non-array raises Type mismatch. The item
// is returned by value.
Variant elementAt(const Variant& array, const Variant& indexValue)
{
    if (!array.isArray())
        raiseRuntime(ErrorNumber::TypeMismatch);
    const int32_t index = indexValue.toLong();
    if (index < 0 || size_t(index) >= array.items().size())
        raiseRuntime(ErrorNumber::SubscriptOutOfRange);
    return array.items()[size_t(index)];
}

} // namespace

// Bounds the nesting of evaluation, so deep recursion in a script ends in an error, not a crash.
class Interpreter::DepthGuard
{
public:
    // The counter is raised before the check. On failure it is lowered again, because a
    // constructor that throws never runs its destructor and the count would otherwise stay one too
    // high.
    explicit DepthGuard(Interpreter& interpreter) : m_interpreter(interpreter)
    {
        if (++m_interpreter.m_depth > kMaxDepth) {
            --m_interpreter.m_depth;
            raiseRuntime(ErrorNumber::OutOfStackSpace);
        }
    }
    // Runs on every exit from the guarded scope, including exceptions, so the depth always matches
    // the live nesting.
    ~DepthGuard() { --m_interpreter.m_depth; }

private:
    Interpreter& m_interpreter;
};

// One call from the host: the time limit runs from the outermost one.
class Interpreter::RunGuard
{
public:
    // Only the outermost guard (run depth 0 to 1) resets the deadline, current frame and memory
    // counters. A nested entry, such as a native function calling evaluateGlobal, shares the outer
    // call's limits.
    explicit RunGuard(Interpreter& interpreter) : m_interpreter(interpreter)
    {
        if (m_interpreter.m_runDepth++ == 0) {
            m_interpreter.m_deadline = std::chrono::steady_clock::now() + m_interpreter.m_timeLimit;
            m_interpreter.m_currentFrame = &m_interpreter.m_globalFrame;
            m_interpreter.m_heapBaseline = 0;
            m_interpreter.m_unmeteredBytes = 0;
        }
    }
    ~RunGuard()
    {
        // When the outermost call ends, no frame is running any more, so the procedures that
        // defineFunctions set aside while they might still run are released here.
        if (--m_interpreter.m_runDepth == 0) {
            m_interpreter.m_currentFrame = nullptr;
            m_interpreter.m_replacedFunctions.clear();
        }
    }

private:
    Interpreter& m_interpreter;
};

// The Err object's name and member names are interned once in lower case, so evaluateMember
// compares integer ids instead of strings.
Interpreter::Interpreter(Prompter& prompter, const Clock& clock)
    : m_prompter(prompter), m_clock(clock), m_errName(m_names.intern(QStringLiteral("err"))),
      m_errMembers{m_names.intern(QStringLiteral("number")), m_names.intern(QStringLiteral("description")),
                   m_names.intern(QStringLiteral("source")), m_names.intern(QStringLiteral("clear")),
                   m_names.intern(QStringLiteral("raise"))}
{
}

// The parser runs only on a cache miss. If parsing throws, nothing is inserted, so a faulty text
// is parsed, and fails, again each time.
std::shared_ptr<const Program> Interpreter::parseScript(const QString& text)
{
    if (const auto* found = m_scripts.find(text))
        return *found;
    return m_scripts.insert(text, Parser(text, m_names).parseScript());
}

// Cached per procedure, not in m_scripts, because assignLocalSlots binds the text's names to that
// procedure's local slots. The same text run by Execute in another procedure gets its own parse.
std::shared_ptr<const Program> Interpreter::parseScriptIn(const QString& text, const FunctionDef& procedure)
{
    if (const auto* found = procedure.executedTexts.find(text))
        return *found;
    const std::shared_ptr<Program> program = Parser(text, m_names).parseScript();
    assignLocalSlots(*program, procedure);
    return procedure.executedTexts.insert(text, program);
}

// Kept apart from m_scripts because the same text parses differently as an expression than as a
// script.
std::shared_ptr<const Program> Interpreter::parseExpression(const QString& text)
{
    if (const auto* found = m_expressions.find(text))
        return *found;
    return m_expressions.insert(text, Parser(text, m_names).parseExpression());
}

// The global frame's source is set to the parsed text so errors raised while it runs are placed in
// that text. Script errors pass through unchanged.
void Interpreter::runGlobal(const QString& code)
{
    RunGuard run(*this);
    try {
        const std::shared_ptr<const Program> program = parseScript(code);
        m_globalFrame.source = program->source.get();
        executeProgram(*program, m_globalFrame);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory();
    }
}

// Calls the Program overload, whose own RunGuard is nested and so resets nothing.
Variant Interpreter::evaluateGlobal(const QString& expression)
{
    RunGuard run(*this);
    try {
        return evaluateGlobal(*parseExpression(expression));
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory();
    }
}

// Evaluates in the global frame, so names resolve only to globals and procedures.
Variant Interpreter::evaluateGlobal(const Program& expression)
{
    RunGuard run(*this);
    try {
        m_globalFrame.source = expression.source.get();
        return evaluate(*expression.expression, m_globalFrame);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory();
    }
}

// Creates the global when it does not exist yet, and overwrites it when it does.
void Interpreter::setGlobal(const QString& name, const Variant& value)
{
    globalSlot(m_names.internAnyCase(name)) = value;
}

// Wrapped in a one-function Program so defineFunctions applies the same replacement rules as
// script procedures. The parameters are unnamed and by value, and callFunction checks the argument
// count against parameterCount.
void Interpreter::defineNative(const QString& name, int parameterCount, NativeFunction function)
{
    auto definition = std::make_shared<FunctionDef>();
    definition->name = m_names.intern(name.toLower());
    definition->parameters.assign(size_t(parameterCount), Parameter{-1, false});
    definition->native = std::move(function);
    Program program;
    program.functions.push_back(std::move(definition));
    defineFunctions(program);
}

// Interning may add the name to the table, hence the cast. A name never set reads as Empty.
Variant Interpreter::global(const QString& name) const
{
    const int id = const_cast<NameTable&>(m_names).internAnyCase(name);
    if (id < int(m_globalIndex.size()) && m_globalIndex[size_t(id)] >= 0)
        return m_globals[size_t(m_globalIndex[size_t(id)])];
    return Variant();
}

// Uses the frame of the procedure now running, or the global frame outside any call. The frame's
// source is pointed at the expression's text while it is evaluated, so errors are placed inside
// it.
Variant Interpreter::evaluateText(const QString& expression)
{
    Frame& frame = m_currentFrame ? *m_currentFrame : m_globalFrame;
    const std::shared_ptr<const Program> program = parseExpression(expression);
    const QString* outerSource = frame.source;
    frame.source = program->source.get();
    DepthGuard depth(*this);
    Variant result = evaluate(*program->expression, frame);
    frame.source = outerSource;
    return result;
}

// Each call counts one loop iteration or procedure call. A Timeout error has its own kind, which
// executeBlock never swallows under Resume Next.
void Interpreter::tick()
{
    // Reading the clock costs more than the check; every 256th step is often enough.
    if ((++m_ticks & 0xFF) != 0)
        return;
    StopRequest::check();
    if (std::chrono::steady_clock::now() > m_deadline)
        raiseError(ErrorKind::Timeout, ErrorNumber::Timeout,
                   QStringLiteral("Script timed out after %1 ms").arg(m_timeLimit.count()));
}

// Counts 2 bytes per character. A 64K-character text adds 128 KiB, so the heap is measured after
// about 64 such texts. At the first measurement the counted 8 MiB are assumed to be growth: with
// 100 MiB in use the baseline becomes 92 MiB. Later, 350 MiB in use is 258 MiB of growth, which
// exceeds the default 256 MiB limit and raises Out of memory.
void Interpreter::meterText(qsizetype length)
{
    m_unmeteredBytes += size_t(length) * sizeof(QChar);
    if (m_unmeteredBytes < kMeterEvery)
        return;
    m_unmeteredBytes = 0;
    const size_t inUse = heapInUse();
    if (m_heapBaseline == 0)
        m_heapBaseline = inUse > kMeterEvery ? inUse - kMeterEvery : 0;
    else if (inUse > m_heapBaseline && inUse - m_heapBaseline > m_memoryLimit)
        raiseOutOfMemory();
}

// Fills the Err state from a swallowed error. The source text is the same for every error.
void Interpreter::recordError(const ScriptError& error)
{
    m_error.number = error.number();
    m_error.description = error.description();
    m_error.source = QStringLiteral("VBScript runtime error");
}

// Errors that already carry a position, or that arise where the frame has no source text, are
// rethrown untouched, so the innermost expression with a source sets the position. A runtime error
// from a built-in call gets the built-in's name appended to its description.
void Interpreter::rethrowAt(const ScriptError& error, const Expr& expr, const Frame& frame)
{
    if (error.hasPosition() || !frame.source)
        throw error;
    QString description = error.description();
    if (expr.kind == ExprKind::Call && expr.builtin && error.kind() == ErrorKind::Runtime)
        description += QStringLiteral(": '%1'").arg(QLatin1StringView(expr.builtin->name));
    raiseError(error.kind(), error.number(), description, expr.pos, *frame.source);
}

// ---- Statements ----

void Interpreter::defineFunctions(const Program& program)
{
    // m_functions is indexed by name id and grows to fit the largest id.
    for (const std::shared_ptr<FunctionDef>& function : program.functions) {
        if (size_t(function->name) >= m_functions.size())
            m_functions.resize(size_t(function->name) + 1);
        // A later text's procedure takes the place of an earlier one of the same name. The earlier
        // one may be running (it replaced itself through ExecuteGlobal): it lives until the host's
        // call ends.
        std::shared_ptr<FunctionDef>& place = m_functions[size_t(function->name)];
        // Outside a host call nothing can be running the old definition, so it is simply dropped.
        if (place && m_runDepth > 0)
            m_replacedFunctions.push_back(std::move(place));
        place = function;
    }
}

// All procedures of the text are defined before any of its statements run, so code may call a
// procedure defined further down.
void Interpreter::executeProgram(const Program& program, Frame& frame)
{
    defineFunctions(program);
    executeBlock(program.statements, frame);
}

Interpreter::Flow Interpreter::executeBlock(const Block& block, Frame& frame)
{
    // One depth level per block, so nested blocks and recursive procedures count toward kMaxDepth.
    DepthGuard depth(*this);
    for (const StmtPtr& statement : block) {
        Flow flow = Flow::Normal;
        try {
            flow = execute(*statement, frame);
        } catch (const ScriptError& error) {
            // Under Resume Next the failing statement is skipped and the next one runs, with the
            // error left in Err. A timeout always propagates, so an endless loop inside On Error
            // Resume Next still ends.
            if (!frame.resumeNext || error.kind() == ErrorKind::Timeout)
                throw;
            recordError(error);
        }
        // Any Exit flow leaves the block at once and travels up to the loop or procedure that
        // consumes it.
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// Loops and If return the Flow of their body. Any exit kind other than For and Do counts as
// leaving the procedure.
Interpreter::Flow Interpreter::execute(const Stmt& statement, Frame& frame)
{
    try {
        switch (statement.kind) {
        case StmtKind::Assign:
            executeAssign(static_cast<const AssignStmt&>(statement), frame);
            break;
        case StmtKind::Call:
            evaluate(*static_cast<const CallStmt&>(statement).call, frame);
            break;
        case StmtKind::Dim:
            executeDim(static_cast<const DimStmt&>(statement), frame);
            break;
        case StmtKind::If:
            return executeIf(static_cast<const IfStmt&>(statement), frame);
        case StmtKind::For:
            return executeFor(static_cast<const ForStmt&>(statement), frame);
        case StmtKind::ForEach:
            return executeForEach(static_cast<const ForEachStmt&>(statement), frame);
        case StmtKind::Loop:
            return executeLoop(static_cast<const LoopStmt&>(statement), frame);
        case StmtKind::Select:
            return executeSelect(static_cast<const SelectStmt&>(statement), frame);
        case StmtKind::Exit:
            switch (static_cast<const ExitStmt&>(statement).what) {
            case ExitKind::For:
                return Flow::ExitFor;
            case ExitKind::Do:
                return Flow::ExitDo;
            default:
                return Flow::ExitFunction;
            }
        case StmtKind::OnError:
            // Both forms of On Error also clear the Err state.
            frame.resumeNext = static_cast<const OnErrorStmt&>(statement).resumeNext;
            m_error = ErrorState();
            break;
        case StmtKind::Execute:
            executeText(static_cast<const ExecuteStmt&>(statement), frame);
            break;
        }
    } catch (const ScriptError& error) {
        // Places errors that no expression placed, such as those raised by executeDim or a loop's
        // type checks, at the statement's position.
        if (error.hasPosition() || !frame.source)
            throw;
        placeError(error, statement.pos, *frame.source);
    }
    return Flow::Normal;
}

// Execute runs in the current frame and ExecuteGlobal in the global frame. In a procedure's frame
// the text is parsed against that procedure's slots. m_currentFrame is moved to the target so
// evaluateText inside the text sees the right scope. The source and frame are restored on both the
// normal and the exception path.
void Interpreter::executeText(const ExecuteStmt& statement, Frame& frame)
{
    // The text is only read until it is parsed, so a variable holding it is read in place.
    Variant value;
    QString converted;
    const QString& code = textOf(valueOf(*statement.code, frame, value), converted);
    Frame& target = statement.global ? m_globalFrame : frame;
    const std::shared_ptr<const Program> program =
        target.function ? parseScriptIn(code, *target.function) : parseScript(code);
    const QString* outerSource = target.source;
    target.source = program->source.get();
    Frame* outerFrame = m_currentFrame;
    m_currentFrame = &target;
    try {
        executeProgram(*program, target);
    } catch (...) {
        target.source = outerSource;
        m_currentFrame = outerFrame;
        throw;
    }
    target.source = outerSource;
    m_currentFrame = outerFrame;
}

// Conditions are tested in order, and only the first true branch runs. With no true branch the
// else body runs, and an empty one yields Normal.
Interpreter::Flow Interpreter::executeIf(const IfStmt& statement, Frame& frame)
{
    for (const IfStmt::Branch& branch : statement.branches) {
        if (isTrue(evaluate(*branch.condition, frame)))
            return executeBlock(branch.body, frame);
    }
    return executeBlock(statement.elseBody, frame);
}

// The limit and step are evaluated once, before the first iteration. A string start value is
// converted to a number. With a step of zero or more, the loop ends when the counter exceeds the
// limit; with a negative step, when it falls below it.
Interpreter::Flow Interpreter::executeFor(const ForStmt& statement, Frame& frame)
{
    const Variant from = evaluate(*statement.from, frame);
    const double to = evaluate(*statement.to, frame).toDouble();
    const double step = statement.step ? evaluate(*statement.step, frame).toDouble() : 1.0;
    Variant* counter = &declareVariable(statement.variable, frame);
    *counter = from.isString() ? Variant::fromDouble(from.toDouble()) : from;
    for (;;) {
        const double value = counter->toDouble();
        if (step >= 0 ? value > to : value < to)
            return Flow::Normal;
        // Every iteration counts one tick toward the time limit.
        tick();
        const Flow flow = executeBlock(statement.body, frame);
        // Exit For is consumed here; other exits continue upward.
        if (flow == Flow::ExitFor)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
        // The body may have declared variables, so the counter is found again.
        counter = &declareVariable(statement.variable, frame);
        *counter = applyBinary(BinaryOp::Add, *counter,
                               statement.step ? Variant::fromDouble(step) : Variant::fromLong(1));
        // Adding a Double step can turn the counter into a Double. When the step is whole, the
        // start was a Long and the value fits, it goes back to Long: For i = 1 To 5 Step 2 gives
        // the Long 3, not the Double 3.0.
        if (counter->type() == VarType::Double && step == std::trunc(step) && from.type() == VarType::Long &&
            std::abs(counter->realValue()) <= std::numeric_limits<int32_t>::max())
            *counter = Variant::fromLong(int32_t(counter->realValue()));
    }
}

// The collection is evaluated once into a copy, so the body's changes to the array do not alter
// the items iterated. A non-array raises Object required.
Interpreter::Flow Interpreter::executeForEach(const ForEachStmt& statement, Frame& frame)
{
    const Variant collection = evaluate(*statement.collection, frame);
    if (!collection.isArray())
        raiseRuntime(ErrorNumber::ObjectRequired);
    for (const Variant& item : collection.items()) {
        tick();
        // The variable is looked up again for each item, since the body may have added locals and
        // moved the slots.
        declareVariable(statement.variable, frame) = item;
        const Flow flow = executeBlock(statement.body, frame);
        if (flow == Flow::ExitFor)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// goOn is true forever without a condition, and Until inverts the test. A pre-test loop checks
// once before the first run. After every run the test decides whether to go on, which covers both
// the While/Until-at-top and at-bottom forms.
Interpreter::Flow Interpreter::executeLoop(const LoopStmt& statement, Frame& frame)
{
    auto goOn = [&] {
        if (!statement.condition)
            return true;
        const bool holds = isTrue(evaluate(*statement.condition, frame));
        return statement.until ? !holds : holds;
    };
    if (statement.testBefore && !goOn())
        return Flow::Normal;
    for (;;) {
        tick();
        const Flow flow = executeBlock(statement.body, frame);
        // Exit Do is consumed here; Exit For and Exit Function pass through.
        if (flow == Flow::ExitDo)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
        if (!goOn())
            return Flow::Normal;
    }
}

// The subject is evaluated once. Cases and their values are tried in order, and only the body of
// the first match runs. With no match and no Case Else, nothing runs.
Interpreter::Flow Interpreter::executeSelect(const SelectStmt& statement, Frame& frame)
{
    const Variant subject = evaluate(*statement.subject, frame);
    for (const SelectStmt::Case& entry : statement.cases) {
        for (const ExprPtr& value : entry.values) {
            Variant scratch;
            const Variant& candidate = valueOf(*value, frame, scratch);
            // Two texts, the usual case, match when they are equal: no order is needed.
            const bool matches = subject.isString() && candidate.isString()
                                     ? subject.string() == candidate.string()
                                     : compareValues(subject, candidate) == 0;
            if (matches)
                return executeBlock(entry.body, frame);
        }
    }
    return statement.hasElse ? executeBlock(statement.elseBody, frame) : Flow::Normal;
}

// A Dim marked madeWithFrame returns at once.
void Interpreter::executeDim(const DimStmt& statement, Frame& frame)
{
    if (statement.madeWithFrame)
        return;
    for (const DimStmt::Declaration& declaration : statement.declarations) {
        // Only the first upper bound is used. Dim a(9) makes 10 items, and an upper bound of -1
        // makes an empty array. Bounds below -1 raise Subscript out of range, and bounds of a
        // million or more raise Out of memory.
        int64_t size = 0;
        if (!declaration.upperBounds.empty()) {
            const int32_t upper = evaluate(*declaration.upperBounds.front(), frame).toLong();
            if (upper < -1 || upper >= 1000000)
                raiseRuntime(upper < -1 ? ErrorNumber::SubscriptOutOfRange : ErrorNumber::OutOfMemory);
            size = int64_t(upper) + 1;
        }
        // Dim in a procedure makes a local even when a global of that name exists.
        Variant& variable = statement.redim ? declareVariable(declaration.name, frame)
                                            : declareLocal(declaration.name, frame);
        // A Dim of a scalar leaves an existing value as it is, while ReDim of a scalar raises Type
        // mismatch.
        if (!declaration.isArray) {
            if (statement.redim)
                raiseRuntime(ErrorNumber::TypeMismatch);
            continue;
        }
        VariantList items(static_cast<size_t>(size));
        // With Preserve, the first min(old, new) items are copied. Without it, or when the
        // variable was not an array, every item starts Empty.
        if (statement.preserve && variable.isArray()) {
            const VariantList& old = variable.items();
            for (size_t i = 0; i < items.size() && i < old.size(); ++i)
                items[i] = old[i];
        }
        variable = Variant::fromArray(std::move(items));
    }
}

// The value is evaluated before the target is resolved. Assigning to an undeclared name creates
// it: a global in global code, a local in a procedure.
void Interpreter::executeAssign(const AssignStmt& statement, Frame& frame)
{
    Variant value = evaluate(*statement.value, frame);
    const Expr& target = *statement.target;
    if (target.kind == ExprKind::Name) {
        if (target.slot >= 0)
            frame.locals[target.slot].get() = std::move(value);
        else
            declareVariable(target.name, frame) = std::move(value);
        return;
    }
    // name(index) = value: an element of an array variable.
    Variant* array = lookUp(target, frame);
    // Only one index is supported. A name with no variable gives Illegal assignment, and a
    // non-array variable gives Type mismatch.
    if (!array || !array->isArray() || target.children.size() != 1)
        raiseRuntime(array && !array->isArray() ? ErrorNumber::TypeMismatch : ErrorNumber::IllegalAssignment);
    const int32_t index = evaluate(*target.children.front(), frame).toLong();
    // The index may have changed the variables; the array is found again.
    array = lookUp(target, frame);
    if (!array || !array->isArray() || index < 0 || size_t(index) >= array->items().size())
        raiseRuntime(ErrorNumber::SubscriptOutOfRange);
    array->mutableItems()[size_t(index)] = std::move(value);
}

// ---- Variables ----

Variant* Interpreter::findVariable(int name, Frame& frame)
{
    if (frame.function) {
        if (Frame::Slot* local = frame.findLocal(name))
            return &local->get();
    }
    if (name < int(m_globalIndex.size()) && m_globalIndex[size_t(name)] >= 0)
        return &m_globals[size_t(m_globalIndex[size_t(name)])];
    return nullptr;
}

// Unlike declareLocal, an existing global is reused even inside a procedure.
Variant& Interpreter::declareVariable(int name, Frame& frame)
{
    if (Variant* existing = findVariable(name, frame))
        return *existing;
    if (!frame.function)
        return globalSlot(name);
    return frame.addLocal(name).value;
}

// In a procedure, a same-named global is ignored, so a new local is added when none exists.
Variant& Interpreter::declareLocal(int name, Frame& frame)
{
    if (!frame.function)
        return globalSlot(name);
    if (Frame::Slot* local = frame.findLocal(name))
        return local->get();
    return frame.addLocal(name).value;
}

// m_globalIndex maps a name id to a position in m_globals, with -1 meaning absent. New entries
// start Empty.
Variant& Interpreter::globalSlot(int name)
{
    if (name >= int(m_globalIndex.size()))
        m_globalIndex.resize(size_t(name) + 1, -1);
    int& index = m_globalIndex[size_t(name)];
    if (index < 0) {
        index = int(m_globals.size());
        m_globals.emplace_back();
    }
    return m_globals[size_t(index)];
}

// Ids past the table, or with no definition, give null. A negative id converts to a huge size_t
// and also gives null.
const FunctionDef* Interpreter::findFunction(int name) const
{
    return size_t(name) < m_functions.size() ? m_functions[size_t(name)].get() : nullptr;
}

// ---- Expressions ----

Variant Interpreter::evaluate(const Expr& expr, Frame& frame)
{
    switch (expr.kind) {
    case ExprKind::Literal:
        return expr.value;
    case ExprKind::Name:
        // Most names in procedures are their own locals, read without a further call.
        if (expr.slot >= 0)
            return frame.locals[expr.slot].get();
        return evaluateName(expr, frame);
    default:
        return evaluateOperation(expr, frame);
    }
}

const Variant& Interpreter::evaluateInto(const Expr& expr, Frame& frame, Variant& scratch)
{
    scratch = evaluate(expr, frame);
    return scratch;
}

// Kept apart from evaluate, so the leaves, half of all nodes, skip its set-up.
Variant Interpreter::evaluateOperation(const Expr& expr, Frame& frame)
{
    DepthGuard depth(*this);
    try {
        switch (expr.kind) {
        case ExprKind::Call:
            return metered(evaluateCall(expr, frame));
        case ExprKind::Member:
            return evaluateMember(expr, frame);
        case ExprKind::Unary: {
            Variant operand;
            return applyUnary(expr.unary, valueOf(*expr.children[0], frame, operand));
        }
        case ExprKind::Index: {
            // The array value is copied before the index is evaluated, so the element comes from
            // the array as it was.
            const Variant array = evaluate(*expr.children[0], frame);
            return elementAt(array, evaluate(*expr.children[1], frame));
        }
        default: {
            const Expr& right = *expr.children[1];
            Variant leftValue, rightValue;
            const Variant& left = valueOf(*expr.children[0], frame, leftValue, readsInPlace(right));
            return metered(applyBinary(expr.binary, left, valueOf(right, frame, rightValue)));
        }
        }
    } catch (const ScriptError& error) {
        rethrowAt(error, expr, frame);
    }
}

// A variable shadows a procedure or built-in of the same name. A bare procedure or built-in name
// is a call with no arguments.
Variant Interpreter::evaluateName(const Expr& expr, Frame& frame)
{
    if (const Variant* variable = lookUp(expr, frame))
        return *variable;
    if (findFunction(expr.name) || expr.builtin) {
        DepthGuard depth(*this);
        try {
            return evaluateCall(expr, frame);
        } catch (const ScriptError& error) {
            rethrowAt(error, expr, frame);
        }
    }
    // A name never assigned reads as Empty.
    return Variant();
}

// Order of resolution: indexing an array variable, a procedure, a built-in, then a plain variable,
// which is allowed only without arguments. Anything else raises Undefined procedure.
Variant Interpreter::evaluateCall(const Expr& expr, Frame& frame)
{
    const Variant* variable = lookUp(expr, frame);
    if (variable && variable->isArray())
        return indexArray(*variable, expr, frame);
    if (const FunctionDef* function = findFunction(expr.name))
        return callFunction(*function, expr, frame);
    if (expr.builtin)
        return callBuiltin(expr, frame);
    if (variable) {
        if (expr.children.empty())
            return *variable;
        raiseRuntime(ErrorNumber::TypeMismatch,
                     QStringLiteral("Type mismatch: '%1'").arg(m_names.name(expr.name)));
    }
    raiseRuntime(ErrorNumber::UndefinedProcedure,
                 QStringLiteral("Sub or Function not defined: '%1'").arg(m_names.name(expr.name)));
}

// A literal index cannot run code, so the copy is skipped.
Variant Interpreter::indexArray(const Variant& array, const Expr& call, Frame& frame)
{
    if (call.children.size() != 1)
        raiseRuntime(ErrorNumber::SubscriptOutOfRange);
    // Copy first: evaluating the index may change the array; a constant index cannot.
    const Expr& index = *call.children.front();
    if (index.kind == ExprKind::Literal)
        return elementAt(array, index.value);
    const Variant copy = array;
    return elementAt(copy, evaluate(index, frame));
}

// Argument counts must match exactly. Locals are laid out as the parameters, then a local named
// after the function for a Function's result, then the procedure's opening locals. An Exit
// Function flow simply ends executeBlock; the result is whatever the script last assigned to the
// function's name.
Variant Interpreter::callFunction(const FunctionDef& function, const Expr& call, Frame& caller)
{
    const std::vector<Parameter>& parameters = function.parameters;
    if (call.children.size() != parameters.size())
        raiseRuntime(ErrorNumber::WrongArgumentCount,
                     QStringLiteral("Wrong number of arguments: '%1'").arg(m_names.name(function.name)));
    tick();
    if (function.native)
        return callNative(function, call, caller);
    Frame frame;
    frame.function = &function;
    frame.source = function.source.get();
    // A plain variable passed to a ByRef parameter is shared with the procedure. Variables are
    // declared before any reference is taken, as declaring one may move the caller's others.
    auto passesByRef = [&](size_t i) {
        const Expr& argument = *call.children[i];
        return parameters[i].byRef && argument.kind == ExprKind::Name && !argument.parenthesized &&
               !findFunction(argument.name) && !(argument.builtin && !lookUp(argument, caller));
    };
    QVarLengthArray<bool, 8> byRef(qsizetype(parameters.size()));
    for (size_t i = 0; i < parameters.size(); ++i) {
        byRef[qsizetype(i)] = passesByRef(i);
        // A local with a slot is there already.
        if (byRef[qsizetype(i)] && call.children[i]->slot < 0)
            declareVariable(call.children[i]->name, caller);
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (byRef[qsizetype(i)])
            frame.addLocal(parameters[i].name, lookUp(*call.children[i], caller));
        else
            frame.addLocal(parameters[i].name, evaluate(*call.children[i], caller));
    }
    const bool returnsValue = !function.isSub;
    if (returnsValue)
        frame.addLocal(function.name);
    const size_t resultSlot = frame.locals.size() - 1;
    for (const int name : function.openingLocals)
        frame.addLocal(name);
    Frame* outerFrame = m_currentFrame;
    m_currentFrame = &frame;
    try {
        executeBlock(function.body, frame);
    } catch (...) {
        m_currentFrame = outerFrame;
        throw;
    }
    m_currentFrame = outerFrame;
    return returnsValue ? std::move(frame.locals[resultSlot].value) : Variant();
}

// The argument count is checked against the built-in's minimum and maximum.
Variant Interpreter::callBuiltin(const Expr& call, Frame& frame)
{
    const Builtin& builtin = *call.builtin;
    const int count = int(call.children.size());
    if (count < builtin.minArguments || count > builtin.maxArguments)
        raiseRuntime(ErrorNumber::WrongArgumentCount,
                     QStringLiteral("Wrong number of arguments: '%1'").arg(QLatin1StringView(builtin.name)));
    // Constants are lent where they lie; so are the procedure's own variables that no argument
    // evaluated after them can change.
    int lentFrom = count;
    // lentFrom marks the trailing run of arguments that read in place. For f(a + 1, x, "s") with x
    // a slotted local, lentFrom is 1: a + 1 is evaluated, and x and "s" are lent.
    while (lentFrom > 0 && readsInPlace(*call.children[size_t(lentFrom - 1)]))
        --lentFrom;
    QVarLengthArray<Variant, 8> evaluated;
    // Reserving the full count keeps the Variants in evaluated from moving while pointers to them
    // are collected.
    evaluated.reserve(count);
    QVarLengthArray<const Variant*, 8> arguments;
    for (int i = 0; i < count; ++i) {
        const Expr& argument = *call.children[size_t(i)];
        if (i >= lentFrom || argument.kind == ExprKind::Literal) {
            arguments.append(&inPlace(argument, frame));
        } else {
            evaluated.append(evaluate(argument, frame));
            arguments.append(&evaluated.back());
        }
    }
    return builtin.function(*this, Arguments(arguments.data(), size_t(count)));
}

// Native functions always receive copies of every argument, evaluated left to right.
Variant Interpreter::callNative(const FunctionDef& function, const Expr& call, Frame& frame)
{
    QVarLengthArray<Variant, 8> arguments;
    for (const ExprPtr& argument : call.children)
        arguments.append(evaluate(*argument, frame));
    return function.native(*this, std::span<const Variant>(arguments.data(), size_t(arguments.size())));
}

// Only the Err object has members, and a variable named err hides it. Raise takes one to three
// arguments. The number comes from the first, and the description from the third when given,
// otherwise the standard text for the number.
Variant Interpreter::evaluateMember(const Expr& expr, Frame& frame)
{
    const Expr& object = *expr.children.front();
    if (object.name != m_errName || findVariable(object.name, frame))
        raiseRuntime(ErrorNumber::ObjectRequired,
                     QStringLiteral("Object required: '%1'").arg(m_names.name(object.name)));
    const size_t argumentCount = expr.children.size() - 1;
    if (expr.name == m_errMembers.number)
        return Variant::fromLong(m_error.number);
    if (expr.name == m_errMembers.description)
        return Variant::fromString(m_error.description);
    if (expr.name == m_errMembers.source)
        return Variant::fromString(m_error.source);
    if (expr.name == m_errMembers.clear) {
        m_error = ErrorState();
        return Variant();
    }
    if (expr.name == m_errMembers.raise) {
        if (argumentCount < 1 || argumentCount > 3)
            raiseRuntime(ErrorNumber::WrongArgumentCount);
        const int32_t number = evaluate(*expr.children[1], frame).toLong();
        const QString description =
            argumentCount >= 3 ? evaluate(*expr.children[3], frame).toString() : standardDescription(number);
        raiseRuntime(number, description);
    }
    raiseRuntime(ErrorNumber::UnsupportedMember,
                 QStringLiteral("Object doesn't support this property or method: 'Err.%1'")
                     .arg(m_names.name(expr.name)));
}

} // namespace vbs
