#pragma once

#include "import/vbscript/Builtins.h"
#include "import/vbscript/TextCache.h"
#include "import/vbscript/Token.h"
#include "import/vbscript/Variant.h"

#include <memory>
#include <vector>

namespace vbs {

struct Builtin;

enum class UnaryOp { Negate, Plus, Not };
enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Modulo,
    Power,
    Concat,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
};

enum class ExprKind {
    Literal, // value
    Name,    // name: a variable, a procedure called without arguments, or a constant
    Call,    // name(children...): a procedure call or an array element
    Member,  // children[0].name(children[1...]): a property or method of the Err object
    Index,   // children[0](children[1]): an element of the array a call returns
    Unary,   // unary children[0]
    Binary,  // children[0] binary children[1]
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr
{
    ExprKind kind;
    SourcePos pos;
    Variant value;
    int name = -1;
    // Inside a procedure, a name that is always one of its locals: the place of that local in the
    // procedure's frame; -1 for a name looked up while running.
    int slot = -1;
    // The built-in of that name, found while parsing; a script's own procedure takes its place.
    const Builtin* builtin = nullptr;
    UnaryOp unary = UnaryOp::Plus;
    BinaryOp binary = BinaryOp::Add;
    // Written in parentheses: an argument then passes by value even to a ByRef parameter.
    bool parenthesized = false;
    // Longest path to a leaf, bounded by the parser.
    int height = 1;
    std::vector<ExprPtr> children;
};

enum class StmtKind { Assign, Call, Dim, If, For, ForEach, Loop, Select, Exit, OnError, Execute };
enum class ExitKind { Function, Sub, For, Do };

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct Stmt
{
    explicit Stmt(StmtKind k, SourcePos p) : kind(k), pos(p) {}
    virtual ~Stmt() = default;
    StmtKind kind;
    SourcePos pos;
};

struct AssignStmt : Stmt
{
    using Stmt::Stmt;
    ExprPtr target; // a Name, or a Call naming an array element
    ExprPtr value;
};

struct CallStmt : Stmt
{
    using Stmt::Stmt;
    ExprPtr call;
};

struct DimStmt : Stmt
{
    using Stmt::Stmt;
    struct Declaration
    {
        int name;
        bool isArray = false;
        std::vector<ExprPtr> upperBounds; // one bound: the engine's arrays have one dimension
    };
    std::vector<Declaration> declarations;
    // Opens a procedure's body: its locals are made with the frame, so running it changes nothing.
    bool madeWithFrame = false;
    bool redim = false;
    bool preserve = false;
};

struct IfStmt : Stmt
{
    using Stmt::Stmt;
    struct Branch
    {
        ExprPtr condition;
        Block body;
    };
    std::vector<Branch> branches;
    Block elseBody;
};

struct ForStmt : Stmt
{
    using Stmt::Stmt;
    int variable = -1;
    ExprPtr from, to, step;
    Block body;
};

struct ForEachStmt : Stmt
{
    using Stmt::Stmt;
    int variable = -1;
    ExprPtr collection;
    Block body;
};

// Do ... Loop in every form, and While ... Wend.
struct LoopStmt : Stmt
{
    using Stmt::Stmt;
    ExprPtr condition; // none: loops until Exit Do
    bool testBefore = true;
    bool until = false;
    Block body;
};

struct SelectStmt : Stmt
{
    using Stmt::Stmt;
    struct Case
    {
        std::vector<ExprPtr> values;
        Block body;
    };
    ExprPtr subject;
    std::vector<Case> cases;
    bool hasElse = false;
    Block elseBody;
};

struct ExitStmt : Stmt
{
    using Stmt::Stmt;
    ExitKind what = ExitKind::Function;
};

struct OnErrorStmt : Stmt
{
    using Stmt::Stmt;
    bool resumeNext = false;
};

struct ExecuteStmt : Stmt
{
    using Stmt::Stmt;
    ExprPtr code;
    bool global = false;
};

struct Program;

struct Parameter
{
    int name;
    bool byRef = true;
};

struct FunctionDef
{
    int name = -1;
    bool isSub = false;
    std::vector<Parameter> parameters;
    // Names of the Dim statements that open the body, made locals when the frame is made: they run
    // before anything else, so their locals have fixed places after the parameters and the result.
    std::vector<int> openingLocals;
    Block body;
    std::shared_ptr<const QString> source;
    // A procedure of the host: it runs this instead of a body, with every argument by value.
    NativeFunction native;
    // Texts Execute ran in a frame of this procedure, parsed with its locals as slots.
    mutable TextCache<std::shared_ptr<const Program>> executedTexts;
};

// A parsed script text: statements and the procedures it declares, or one expression.
struct Program
{
    std::shared_ptr<const QString> source;
    Block statements;
    std::vector<std::shared_ptr<FunctionDef>> functions;
    ExprPtr expression;
};

} // namespace vbs
