/*
 * Binds the names in a procedure body to frame positions once, before the body runs. The frame
 * layout lists the parameters, then the Function's own name for its result, then the variables of
 * the plain Dim statements that open the body. SlotAssigner walks every statement and expression
 * and writes into each Name or Call expression the index of its name in that layout. The first
 * overload also records the opening Dim variables in openingLocals, which the second overload
 * reuses to lay out text that Execute runs in that frame, so the first must run first.
 */
#include "import/vbscript/LocalSlots.h"

#include <algorithm>

namespace vbs {
namespace {

class SlotAssigner
{
public:
    explicit SlotAssigner(std::vector<int> layout) : m_layout(std::move(layout)) {}

    void block(const Block& statements)
    {
        for (const StmtPtr& statement : statements)
            this->statement(*statement);
    }

private:
    // Visits every sub-expression and nested block of each statement kind; Exit and OnError carry
    // none.
    void statement(Stmt& s)
    {
        switch (s.kind) {
        case StmtKind::Assign: {
            auto& assign = static_cast<AssignStmt&>(s);
            expression(*assign.target);
            expression(*assign.value);
            break;
        }
        case StmtKind::Call:
            expression(*static_cast<CallStmt&>(s).call);
            break;
        case StmtKind::Dim:
            // Only the bounds are expressions; the declared names themselves get no slot here.
            for (DimStmt::Declaration& declaration : static_cast<DimStmt&>(s).declarations)
                expressions(declaration.upperBounds);
            break;
        case StmtKind::If: {
            auto& ifStatement = static_cast<IfStmt&>(s);
            for (IfStmt::Branch& branch : ifStatement.branches) {
                expression(*branch.condition);
                block(branch.body);
            }
            block(ifStatement.elseBody);
            break;
        }
        case StmtKind::For: {
            auto& forStatement = static_cast<ForStmt&>(s);
            expression(*forStatement.from);
            expression(*forStatement.to);
            if (forStatement.step)
                expression(*forStatement.step);
            block(forStatement.body);
            break;
        }
        case StmtKind::ForEach: {
            auto& forEach = static_cast<ForEachStmt&>(s);
            expression(*forEach.collection);
            block(forEach.body);
            break;
        }
        case StmtKind::Loop: {
            auto& loop = static_cast<LoopStmt&>(s);
            if (loop.condition)
                expression(*loop.condition);
            block(loop.body);
            break;
        }
        case StmtKind::Select: {
            auto& select = static_cast<SelectStmt&>(s);
            expression(*select.subject);
            for (SelectStmt::Case& entry : select.cases) {
                expressions(entry.values);
                block(entry.body);
            }
            block(select.elseBody);
            break;
        }
        case StmtKind::Execute:
            expression(*static_cast<ExecuteStmt&>(s).code);
            break;
        case StmtKind::Exit:
        case StmtKind::OnError:
            break;
        }
    }

    void expressions(const std::vector<ExprPtr>& list)
    {
        for (const ExprPtr& e : list)
            expression(*e);
    }

    // Names are interned ids. The first matching position becomes the slot, names outside the
    // layout keep the slot they already had, and children are always walked so names nested
    // anywhere get slots.
    void expression(Expr& e)
    {
        if (e.kind == ExprKind::Name || e.kind == ExprKind::Call) {
            const auto found = std::find(m_layout.begin(), m_layout.end(), e.name);
            if (found != m_layout.end())
                e.slot = int(found - m_layout.begin());
        }
        expressions(e.children);
    }

    std::vector<int> m_layout;
};

// ReDim and any array declaration end the run of opening Dims.
bool isPlainDim(const Stmt& statement)
{
    if (statement.kind != StmtKind::Dim)
        return false;
    const auto& dim = static_cast<const DimStmt&>(statement);
    return !dim.redim && std::none_of(dim.declarations.begin(), dim.declarations.end(),
                                      [](const DimStmt::Declaration& d) { return d.isArray; });
}

// The frame's first locals, in the order a call makes them.
std::vector<int> frameLayout(const FunctionDef& function)
{
    // For Function f(a, b) opened by Dim x the layout is [a, b, f, x], giving slots 0 to 3; a Sub
    // leaves out its own name.
    std::vector<int> layout;
    for (const Parameter& parameter : function.parameters)
        layout.push_back(parameter.name);
    if (!function.isSub)
        layout.push_back(function.name);
    layout.insert(layout.end(), function.openingLocals.begin(), function.openingLocals.end());
    return layout;
}

} // namespace

void assignLocalSlots(FunctionDef& function)
{
    // frameLayout appends openingLocals, so stale entries from an earlier run would be listed
    // twice.
    function.openingLocals.clear();
    std::vector<int> layout = frameLayout(function);
    for (const StmtPtr& statement : function.body) {
        // A later Dim does not count as an opening local, so its names are left to run-time
        // look-up.
        if (!isPlainDim(*statement))
            break;
        auto& dim = static_cast<DimStmt&>(*statement);
        dim.madeWithFrame = true;
        for (const DimStmt::Declaration& declaration : dim.declarations) {
            // A name already in the layout keeps its first slot, as with Dim of a parameter or the
            // same name in two opening Dims.
            if (std::find(layout.begin(), layout.end(), declaration.name) != layout.end())
                continue;
            layout.push_back(declaration.name);
            function.openingLocals.push_back(declaration.name);
        }
    }
    SlotAssigner(std::move(layout)).block(function.body);
}

void assignLocalSlots(Program& program, const FunctionDef& function)
{
    // The layout is not extended, so names the Execute text declares itself keep run-time look-up.
    SlotAssigner(frameLayout(function)).block(program.statements);
}

} // namespace vbs
