/*
 * Turns script text into a syntax tree. The constructor runs the lexer once over a shared copy of
 * the text. The parse methods then walk the token list with one cursor, m_index, looking ahead
 * with peek and advancing with match and expect. Statements are parsed by recursive descent, one
 * method per leading keyword, and expressions climb the kLevels operator table one level per
 * parseLevel call. Blocks, parentheses, argument lists and prefix operators are counted by
 * NestingGuard, and node builders track tree height, so input nested too deeply fails with a
 * syntax error before the recursion grows further.
 */
#include "import/vbscript/Parser.h"

#include "import/vbscript/Builtins.h"
#include "import/vbscript/DateText.h"
#include "import/vbscript/Lexer.h"
#include "import/vbscript/LocalSlots.h"
#include "import/vbscript/ScriptError.h"

#include <array>
#include <cmath>

namespace vbs {
namespace {

// One precedence level: the tokens that may join two operands at this level, each paired with the
// operator node it builds. An empty list marks a level that parseLevel handles as a prefix
// operator instead.
struct BinaryLevel
{
    std::initializer_list<std::pair<TokenKind, BinaryOp>> operators;
};

// Binary operators from the loosest to the tightest binding; Not and the signs sit between.
const BinaryLevel kLevels[] = {
    {{{TokenKind::Imp, BinaryOp::Imp}}},
    {{{TokenKind::Eqv, BinaryOp::Eqv}}},
    {{{TokenKind::Xor, BinaryOp::Xor}}},
    {{{TokenKind::Or, BinaryOp::Or}}},
    {{{TokenKind::And, BinaryOp::And}}},
    {{}}, // Not
    {{{TokenKind::Equal, BinaryOp::Equal},
      {TokenKind::NotEqual, BinaryOp::NotEqual},
      {TokenKind::Less, BinaryOp::Less},
      {TokenKind::Greater, BinaryOp::Greater},
      {TokenKind::LessEqual, BinaryOp::LessEqual},
      {TokenKind::GreaterEqual, BinaryOp::GreaterEqual}}},
    {{{TokenKind::Ampersand, BinaryOp::Concat}}},
    {{{TokenKind::Plus, BinaryOp::Add}, {TokenKind::Minus, BinaryOp::Subtract}}},
    {{{TokenKind::Mod, BinaryOp::Modulo}}},
    {{{TokenKind::Backslash, BinaryOp::IntDivide}}},
    {{{TokenKind::Star, BinaryOp::Multiply}, {TokenKind::Slash, BinaryOp::Divide}}},
    {{}}, // signs
    {{{TokenKind::Caret, BinaryOp::Power}}},
};
// Indexes into kLevels of the two empty rows and of the power row; they must be moved along with
// the table if rows are added or reordered.
constexpr int kNotLevel = 5;
constexpr int kSignLevel = 12;
constexpr int kPowerLevel = 13;
// parseLevel treats this index, one past the last row, as the step down to primaries.
constexpr int kLevelCount = int(std::size(kLevels));

} // namespace

// Scope counter for recursive parsing: each live guard adds one to the parser's m_nesting, and the
// parse fails once more than kMaxNesting guards are alive at the same time, e.g. at the 65th open
// parenthesis.
class Parser::NestingGuard
{
public:
    NestingGuard(Parser& parser) : m_parser(parser)
    {
        // The count is raised before the check, so depth 64 is accepted and depth 65 fails at the
        // token about to be read.
        if (++m_parser.m_nesting > kMaxNesting)
            m_parser.fail(QStringLiteral("Nested too deeply"), m_parser.peek().pos);
    }
    // Lowers the count when the guarded parse step returns or unwinds.
    ~NestingGuard() { --m_parser.m_nesting; }

private:
    Parser& m_parser;
};

// The text is copied into a shared string so that Program and FunctionDef nodes can keep it for
// quoting lines in later errors; all tokens are produced here, before any parse method runs.
Parser::Parser(const QString& source, NameTable& names)
    : m_source(std::make_shared<const QString>(source)), m_names(names)
{
    m_tokens = Lexer(*m_source).tokenize();
}

// Clamps the index to the last token, so look-ahead past the end, such as peek(1) on the final
// token, returns that token again rather than reading out of range.
const Token& Parser::peek(int ahead) const
{
    const int at = std::min(m_index + ahead, int(m_tokens.size()) - 1);
    return m_tokens[at];
}

// Consumes the token only when it has the given kind; used for optional words such as ByVal, Step
// or Preserve.
bool Parser::match(TokenKind kind)
{
    if (!check(kind))
        return false;
    ++m_index;
    return true;
}

// Like match, but a missing token is a syntax error naming what was expected. The consumed token
// is returned so callers can read its text or position.
const Token& Parser::expect(TokenKind kind)
{
    if (!check(kind))
        failExpected(describe(kind));
    return m_tokens[m_index++];
}

// A statement ends at a line break, a colon or the end of the input; the separator itself is left
// for skipSeparators.
bool Parser::atStatementEnd() const
{
    const TokenKind kind = peek().kind;
    return kind == TokenKind::Newline || kind == TokenKind::Colon || kind == TokenKind::EndOfInput;
}

// Checks without consuming, so the following skipSeparators or the one-line If handling still sees
// the separator.
void Parser::endStatement()
{
    if (!atStatementEnd())
        failExpected(QStringLiteral("end of statement"));
}

// Skips any run of line breaks and colons, e.g. blank lines or "::" between statements.
void Parser::skipSeparators()
{
    while (check(TokenKind::Newline) || check(TokenKind::Colon))
        ++m_index;
}

// Every parse error is numbered ErrorNumber::Syntax, and the line at pos is quoted from the whole
// source.
void Parser::fail(const QString& description, SourcePos pos) const
{
    raiseError(ErrorKind::Syntax, ErrorNumber::Syntax, description, pos, *m_source);
}

// Prefixes "Expected" to what was wanted and places the error at the token that was found instead.
void Parser::failExpected(const QString& what) const
{
    fail(QStringLiteral("Expected %1").arg(what), peek().pos);
}

std::shared_ptr<Program> Parser::parseScript()
{
    auto program = std::make_shared<Program>();
    program->source = m_source;
    parseTopLevel(*program);
    return program;
}

// Accepts separators before the expression and line breaks after it, nothing else. E.g. "1 + 2 :
// 3" stops at the colon, which is neither a line break nor the end, and fails with "Expected end
// of expression".
std::shared_ptr<Program> Parser::parseExpression()
{
    auto program = std::make_shared<Program>();
    program->source = m_source;
    skipSeparators();
    program->expression = parseExpr();
    while (match(TokenKind::Newline)) {
    }
    if (!check(TokenKind::EndOfInput))
        failExpected(QStringLiteral("end of expression"));
    return program;
}

// Top-level statements and procedure definitions may interleave; procedures go to
// program.functions and everything else to program.statements, each in source order.
void Parser::parseTopLevel(Program& program)
{
    for (;;) {
        skipSeparators();
        if (check(TokenKind::EndOfInput))
            return;
        // Looks past a Public or Private modifier to tell "Public Sub" from "Public x". The
        // modifier is consumed here only for a procedure; otherwise parseSimpleStatement reads it
        // as a declaration keyword.
        const int modifier = check(TokenKind::Public) || check(TokenKind::Private) ? 1 : 0;
        const TokenKind next = peek(modifier).kind;
        if (next == TokenKind::Function || next == TokenKind::Sub) {
            m_index += modifier;
            program.functions.push_back(parseProcedure());
            continue;
        }
        program.statements.push_back(parseStatement());
    }
}

// Parses a Function or Sub through its End line; the cursor must be on the Function or Sub
// keyword.
std::shared_ptr<FunctionDef> Parser::parseProcedure()
{
    auto function = std::make_shared<FunctionDef>();
    function->isSub = peek().kind == TokenKind::Sub;
    // Kept so that expectEnd demands the matching closing word: a Sub must close with End Sub.
    const TokenKind kind = peek().kind;
    ++m_index;
    function->name = expectName();
    function->source = m_source;
    // A missing list and an empty "()" both leave parameters empty.
    if (match(TokenKind::LeftParen) && !match(TokenKind::RightParen)) {
        do {
            Parameter parameter;
            // ByVal clears byRef; an explicit ByRef is consumed and leaves the Parameter's
            // default.
            if (match(TokenKind::ByVal))
                parameter.byRef = false;
            else
                match(TokenKind::ByRef);
            parameter.name = expectName();
            // An array parameter written "a()" is accepted, but the brackets leave no trace in the
            // Parameter.
            if (match(TokenKind::LeftParen))
                expect(TokenKind::RightParen);
            function->parameters.push_back(parameter);
        } while (match(TokenKind::Comma));
        expect(TokenKind::RightParen);
    }
    endStatement();
    m_inProcedure = true;
    // The body runs up to any End; expectEnd then rejects an End that closes something else, such
    // as End If.
    function->body = parseBlock({TokenKind::End});
    m_inProcedure = false;
    expectEnd(kind);
    // Called after the parameters and the whole body are complete.
    assignLocalSlots(*function);
    return function;
}

// Collects statements until one of the terminators or the end of input, and leaves the terminator
// unconsumed for the caller to expect. When the input ends first, the caller's expect reports what
// was missing. Each block counts as one nesting level.
Block Parser::parseBlock(std::initializer_list<TokenKind> terminators)
{
    NestingGuard guard(*this);
    Block block;
    for (;;) {
        skipSeparators();
        if (check(TokenKind::EndOfInput))
            return block;
        for (TokenKind terminator : terminators) {
            if (check(terminator))
                return block;
        }
        block.push_back(parseStatement());
    }
}

// Consumes "End" and the closing word, e.g. "End Function", and requires the line to finish there.
void Parser::expectEnd(TokenKind what)
{
    expect(TokenKind::End);
    expect(what);
    endStatement();
}

// Interns the identifier text in the shared NameTable, so each occurrence of a name maps to the
// same integer.
int Parser::expectName()
{
    return m_names.intern(expect(TokenKind::Identifier).text);
}

// One-line If bodies call parseSimpleStatement directly instead, because there a colon or Else may
// follow a statement.
StmtPtr Parser::parseStatement()
{
    StmtPtr statement = parseSimpleStatement();
    endStatement();
    return statement;
}

StmtPtr Parser::parseSimpleStatement()
{
    const Token& token = peek();
    switch (token.kind) {
    // Dim, Public and Private inside a statement all declare variables. The keyword is consumed
    // first, because parseDim takes its position from the previous token.
    case TokenKind::Dim:
    case TokenKind::Public:
    case TokenKind::Private:
        ++m_index;
        return parseDim(false);
    case TokenKind::ReDim:
        ++m_index;
        return parseDim(true);
    case TokenKind::Const:
        ++m_index;
        return parseConst();
    case TokenKind::If:
        return parseIf();
    case TokenKind::For:
        return parseFor();
    case TokenKind::Do:
        return parseDo();
    case TokenKind::While:
        return parseWhile();
    case TokenKind::Select:
        return parseSelect();
    case TokenKind::Exit:
        return parseExit();
    case TokenKind::On:
        return parseOnError();
    case TokenKind::Execute:
        return parseExecute(false);
    case TokenKind::ExecuteGlobal:
        return parseExecute(true);
    case TokenKind::Call:
        ++m_index;
        return parseCallStatement(true);
    case TokenKind::Option: {
        ++m_index;
        expect(TokenKind::Explicit);
        // Option Explicit is accepted and becomes a Dim with no declarations, so it declares
        // nothing.
        return std::make_unique<DimStmt>(StmtKind::Dim, token.pos);
    }
    case TokenKind::Identifier:
        // "Set a = b" assigns as "a = b" does: the engine has no objects to set.
        if (token.text == QLatin1String("set") && peek(1).kind == TokenKind::Identifier)
            ++m_index;
        return parseCallStatement(false);
    case TokenKind::Function:
    case TokenKind::Sub:
        // Top-level procedures are taken by parseTopLevel before parseStatement, so reaching this
        // case means a procedure inside a block or inside another procedure.
        fail(QStringLiteral("A procedure cannot be declared inside another one or a block"), token.pos);
    default:
        failExpected(QStringLiteral("statement"));
    }
}

// Reads the names after Dim, Public, Private or ReDim; the statement position is that of the
// keyword already consumed.
StmtPtr Parser::parseDim(bool redim)
{
    auto dim = std::make_unique<DimStmt>(StmtKind::Dim, m_tokens[m_index - 1].pos);
    dim->redim = redim;
    // Preserve is looked for only after ReDim; after Dim the word is left in place and the
    // following expectName fails on it.
    dim->preserve = redim && match(TokenKind::Preserve);
    do {
        DimStmt::Declaration declaration;
        declaration.name = expectName();
        // "a()" declares an array with no bound, "a(10)" records one upper bound, and "a(1, 2)"
        // fails at the comma.
        if (match(TokenKind::LeftParen)) {
            declaration.isArray = true;
            if (!check(TokenKind::RightParen))
                declaration.upperBounds.push_back(parseExpr());
            if (check(TokenKind::Comma))
                fail(QStringLiteral("Arrays have one dimension"), peek().pos);
            expect(TokenKind::RightParen);
        }
        // ReDim needs a bound for each name, so "ReDim a" and "ReDim a()" both fail.
        if (redim && declaration.upperBounds.empty())
            failExpected(QStringLiteral("array bound"));
        dim->declarations.push_back(std::move(declaration));
    } while (match(TokenKind::Comma));
    return dim;
}

StmtPtr Parser::parseConst()
{
    // Constants behave as variables set once; a list becomes a block of assignments.
    auto block = std::make_unique<IfStmt>(StmtKind::If, peek().pos);
    // The branch condition is the literal True, so the IfStmt always runs its single branch; e.g.
    // "Const a = 1, b = 2" becomes If True with the body a = 1 and b = 2.
    IfStmt::Branch always;
    always.condition = makeNode(ExprKind::Literal, peek().pos);
    always.condition->value = Variant::fromBool(true);
    do {
        const SourcePos pos = peek().pos;
        auto assign = std::make_unique<AssignStmt>(StmtKind::Assign, pos);
        assign->target = makeNode(ExprKind::Name, pos);
        assign->target->name = expectName();
        expect(TokenKind::Equal);
        assign->value = parseExpr();
        always.body.push_back(std::move(assign));
    } while (match(TokenKind::Comma));
    block->branches.push_back(std::move(always));
    return block;
}

StmtPtr Parser::parseIf()
{
    auto statement = std::make_unique<IfStmt>(StmtKind::If, peek().pos);
    ++m_index;
    IfStmt::Branch first;
    first.condition = parseExpr();
    expect(TokenKind::Then);
    // Anything after Then on the same line, other than the end of input, makes this a one-line If.
    if (!check(TokenKind::Newline) && !check(TokenKind::EndOfInput)) {
        // One line: statements joined by ":" up to Else or the line end.
        NestingGuard guard(*this);
        // Stops after a statement with no colon after it, or when the colon leads to a line end,
        // the end of input or Else. E.g. "If x Then a = 1: b = 2 Else c = 3" puts two statements
        // in the branch and one in elseBody.
        auto oneLine = [this](Block& body) {
            for (;;) {
                body.push_back(parseSimpleStatement());
                if (!match(TokenKind::Colon) || check(TokenKind::Newline) || check(TokenKind::EndOfInput))
                    break;
                if (check(TokenKind::Else))
                    break;
            }
        };
        oneLine(first.body);
        statement->branches.push_back(std::move(first));
        if (match(TokenKind::Else))
            oneLine(statement->elseBody);
        // A one-line If may close with "End If" on the same line.
        if (check(TokenKind::End) && peek(1).kind == TokenKind::If)
            m_index += 2;
        return statement;
    }
    // Multi-line form: each block stops at ElseIf, Else or End, and those words are consumed
    // below. Anything after End If on its line is checked by parseStatement's endStatement.
    first.body = parseBlock({TokenKind::ElseIf, TokenKind::Else, TokenKind::End});
    statement->branches.push_back(std::move(first));
    while (match(TokenKind::ElseIf)) {
        IfStmt::Branch branch;
        branch.condition = parseExpr();
        expect(TokenKind::Then);
        branch.body = parseBlock({TokenKind::ElseIf, TokenKind::Else, TokenKind::End});
        statement->branches.push_back(std::move(branch));
    }
    if (match(TokenKind::Else))
        statement->elseBody = parseBlock({TokenKind::End});
    expect(TokenKind::End);
    expect(TokenKind::If);
    return statement;
}

// For Each and the counted For share the leading keyword. An identifier after Next is skipped
// without being compared to the loop variable.
StmtPtr Parser::parseFor()
{
    const SourcePos pos = peek().pos;
    ++m_index;
    if (match(TokenKind::Each)) {
        auto statement = std::make_unique<ForEachStmt>(StmtKind::ForEach, pos);
        statement->variable = expectName();
        expect(TokenKind::In);
        statement->collection = parseExpr();
        statement->body = parseBlock({TokenKind::Next});
        expect(TokenKind::Next);
        if (check(TokenKind::Identifier))
            ++m_index;
        return statement;
    }
    auto statement = std::make_unique<ForStmt>(StmtKind::For, pos);
    statement->variable = expectName();
    expect(TokenKind::Equal);
    statement->from = parseExpr();
    expect(TokenKind::To);
    statement->to = parseExpr();
    // Step is optional; without it the step field is left unset.
    if (match(TokenKind::Step))
        statement->step = parseExpr();
    statement->body = parseBlock({TokenKind::Next});
    expect(TokenKind::Next);
    if (check(TokenKind::Identifier))
        ++m_index;
    return statement;
}

// A condition may follow Do or Loop. After Loop it sets testBefore to false, so the body runs
// before the first test. A condition after Loop is read only when none followed Do, so in "Do
// While a ... Loop Until b" the Until remains unread and endStatement rejects it.
StmtPtr Parser::parseDo()
{
    auto statement = std::make_unique<LoopStmt>(StmtKind::Loop, peek().pos);
    ++m_index;
    if (check(TokenKind::While) || check(TokenKind::Until)) {
        statement->until = peek().kind == TokenKind::Until;
        ++m_index;
        statement->condition = parseExpr();
    }
    statement->body = parseBlock({TokenKind::Loop});
    expect(TokenKind::Loop);
    if (!statement->condition && (check(TokenKind::While) || check(TokenKind::Until))) {
        statement->until = peek().kind == TokenKind::Until;
        ++m_index;
        statement->condition = parseExpr();
        statement->testBefore = false;
    }
    return statement;
}

// Builds the same LoopStmt as Do While, leaving until and testBefore at their defaults.
StmtPtr Parser::parseWhile()
{
    auto statement = std::make_unique<LoopStmt>(StmtKind::Loop, peek().pos);
    ++m_index;
    statement->condition = parseExpr();
    statement->body = parseBlock({TokenKind::Wend});
    expect(TokenKind::Wend);
    return statement;
}

StmtPtr Parser::parseSelect()
{
    auto statement = std::make_unique<SelectStmt>(StmtKind::Select, peek().pos);
    ++m_index;
    expect(TokenKind::Case);
    statement->subject = parseExpr();
    // Line breaks between the subject and the first Case are skipped. Any other statement there
    // ends the loop, and expect(End) then fails.
    skipSeparators();
    while (match(TokenKind::Case)) {
        // Case Else closes the list: its block runs to End, so a later Case is read as a statement
        // inside that block and fails.
        if (match(TokenKind::Else)) {
            statement->hasElse = true;
            statement->elseBody = parseBlock({TokenKind::End});
            break;
        }
        SelectStmt::Case entry;
        do {
            // Each Case may list several expressions separated by commas, e.g. "Case 1, 2, 3".
            entry.values.push_back(parseExpr());
        } while (match(TokenKind::Comma));
        entry.body = parseBlock({TokenKind::Case, TokenKind::End});
        statement->cases.push_back(std::move(entry));
    }
    expect(TokenKind::End);
    expect(TokenKind::Select);
    return statement;
}

StmtPtr Parser::parseExit()
{
    auto statement = std::make_unique<ExitStmt>(StmtKind::Exit, peek().pos);
    ++m_index;
    switch (peek().kind) {
    case TokenKind::Function:
        statement->what = ExitKind::Function;
        break;
    case TokenKind::Sub:
        statement->what = ExitKind::Sub;
        break;
    case TokenKind::For:
        statement->what = ExitKind::For;
        break;
    case TokenKind::Do:
        statement->what = ExitKind::Do;
        break;
    default:
        failExpected(QStringLiteral("'Function', 'Sub', 'For' or 'Do'"));
    }
    // The word after Exit is consumed only once the switch has chosen a kind; any other word has
    // already failed.
    ++m_index;
    return statement;
}

// Two forms pass: On Error Resume Next, and On Error GoTo 0, which leaves resumeNext unset. Any
// other label text, even "00", fails at the number.
StmtPtr Parser::parseOnError()
{
    auto statement = std::make_unique<OnErrorStmt>(StmtKind::OnError, peek().pos);
    ++m_index;
    expect(TokenKind::Error);
    if (match(TokenKind::Resume)) {
        expect(TokenKind::Next);
        statement->resumeNext = true;
    } else {
        expect(TokenKind::GoTo);
        const Token& target = expect(TokenKind::Number);
        if (target.text != QLatin1String("0"))
            fail(QStringLiteral("Only On Error GoTo 0 is supported"), target.pos);
    }
    return statement;
}

// The code to run is kept as an expression for later evaluation; Execute and ExecuteGlobal differ
// only in the global flag.
StmtPtr Parser::parseExecute(bool global)
{
    auto statement = std::make_unique<ExecuteStmt>(StmtKind::Execute, peek().pos);
    ++m_index;
    statement->global = global;
    statement->code = parseExpr();
    return statement;
}

// Handles a statement that starts with a name: an assignment, a call with a parenthesized list, or
// a call with bare arguments. It parses a postfix expression first. If the line does not end
// there, it rewinds to start and parses again as a name followed by comma-separated arguments, so
// "Foo (1) + 2, 3" is Foo with the arguments (1) + 2 and 3.
StmtPtr Parser::parseCallStatement(bool explicitCall)
{
    const SourcePos pos = peek().pos;
    const int start = m_index;
    ExprPtr target = parsePostfix();
    // Assignment is possible only without Call. Targets with a dot or a second parenthesis are
    // refused, so "a.b = 1" and "a(1)(2) = 3" fail.
    if (!explicitCall && match(TokenKind::Equal)) {
        if (target->kind == ExprKind::Member || target->kind == ExprKind::Index)
            fail(QStringLiteral("Illegal assignment"), pos);
        auto assign = std::make_unique<AssignStmt>(StmtKind::Assign, pos);
        assign->target = std::move(target);
        assign->value = parseExpr();
        return assign;
    }
    auto statement = std::make_unique<CallStmt>(StmtKind::Call, pos);
    // Either the line ends after the postfix expression, or Else follows it in a one-line If.
    if (atStatementEnd() || (check(TokenKind::Else) && !explicitCall)) {
        // "Name (a)" as a statement passes a by value, as the parentheses make it an expression.
        if (!explicitCall && target->kind == ExprKind::Call && target->children.size() == 1)
            target->children.front()->parenthesized = true;
        // A bare name such as "Foo" becomes a call with no arguments.
        if (target->kind == ExprKind::Name)
            target->kind = ExprKind::Call;
        statement->call = std::move(target);
        return statement;
    }
    // Call needs its arguments in parentheses, so "Call Foo 1" fails here.
    if (explicitCall)
        failExpected(QStringLiteral("end of statement"));
    // "Name a, b": arguments without parentheses.
    m_index = start;
    ExprPtr call = parseNameReference();
    if (call->kind == ExprKind::Name)
        call->kind = ExprKind::Call;
    do {
        call->children.push_back(parseExpr());
    } while (match(TokenKind::Comma));
    statement->call = std::move(call);
    return statement;
}

// Only kind and position are set; height and the other fields keep the Expr defaults.
ExprPtr Parser::makeNode(ExprKind kind, SourcePos pos)
{
    auto node = std::make_unique<Expr>();
    node->kind = kind;
    node->pos = pos;
    return node;
}

// A unary node sits one level above its operand, so "- - - x" is three above x; past
// kMaxExpressionHeight the parse fails.
ExprPtr Parser::makeUnary(UnaryOp op, SourcePos pos, ExprPtr operand)
{
    ExprPtr node = makeNode(ExprKind::Unary, pos);
    node->unary = op;
    node->height = operand->height + 1;
    node->children.push_back(std::move(operand));
    if (node->height > kMaxExpressionHeight)
        fail(QStringLiteral("Expression too complex"), pos);
    return node;
}

// A binary node sits one level above its taller child. A long left-associative chain such as 1 + 1
// + ... + 1 grows by one per operator, so a chain of more than about kMaxExpressionHeight
// operators fails.
ExprPtr Parser::makeBinary(BinaryOp op, SourcePos pos, ExprPtr left, ExprPtr right)
{
    ExprPtr node = makeNode(ExprKind::Binary, pos);
    node->binary = op;
    node->height = std::max(left->height, right->height) + 1;
    node->children.push_back(std::move(left));
    node->children.push_back(std::move(right));
    if (node->height > kMaxExpressionHeight)
        fail(QStringLiteral("Expression too complex"), pos);
    return node;
}

ExprPtr Parser::parseExpr()
{
    return parseLevel(0);
}

// Each level parses its operands at the next tighter level and then loops, so operators of one
// level associate to the left: 8 - 2 - 1 is (8 - 2) - 1, and 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2.
ExprPtr Parser::parseLevel(int level)
{
    if (level == kLevelCount)
        return parsePrimary();
    // The two empty rows hold prefix operators. Not binds looser than comparisons, so "Not a = b"
    // is Not (a = b). A sign binds tighter than * but looser than ^, so -2 ^ 2 is -(2 ^ 2), which
    // is -4.
    if (level == kNotLevel || level == kSignLevel) {
        const SourcePos pos = peek().pos;
        if (level == kNotLevel && match(TokenKind::Not)) {
            NestingGuard guard(*this);
            // Repeated prefixes recurse at the same level, as in "Not Not x", each under its own
            // guard.
            return makeUnary(UnaryOp::Not, pos, parseLevel(level));
        }
        if (level == kSignLevel && (check(TokenKind::Minus) || check(TokenKind::Plus))) {
            const UnaryOp op = peek().kind == TokenKind::Minus ? UnaryOp::Negate : UnaryOp::Plus;
            ++m_index;
            NestingGuard guard(*this);
            return makeUnary(op, pos, parseLevel(level));
        }
        return parseLevel(level + 1);
    }
    ExprPtr left = parseLevel(level + 1);
    for (;;) {
        const Token& token = peek();
        const auto& operators = kLevels[level].operators;
        const auto found = std::find_if(operators.begin(), operators.end(),
                                        [&](const auto& entry) { return entry.first == token.kind; });
        if (found == operators.end())
            return left;
        ++m_index;
        // The exponent may carry a sign: 2 ^ -1.
        const int rightLevel = level == kPowerLevel && (check(TokenKind::Minus) || check(TokenKind::Plus))
                                   ? kSignLevel
                                   : level + 1;
        ExprPtr right = parseLevel(rightLevel);
        // The node's position is that of the operator token.
        left = makeBinary(found->second, token.pos, std::move(left), std::move(right));
    }
}

ExprPtr Parser::literal(const Token& token)
{
    ExprPtr node = makeNode(ExprKind::Literal, token.pos);
    switch (token.kind) {
    case TokenKind::Number: {
        const std::optional<double> number = parseNumber(token.text);
        if (!number)
            fail(QStringLiteral("Invalid number"), token.pos);
        // Text without '.' or an exponent letter is a whole number and must stay below 2^63 in
        // magnitude; 9223372036854775808 reports Overflow as a syntax error.
        const bool whole = !token.text.contains(u'.') && !token.text.contains(u'e', Qt::CaseInsensitive);
        // A whole number constant is held in 64 bits while it is read; past them it cannot be.
        if (whole && !(std::abs(*number) < 0x1p63))
            raiseError(ErrorKind::Syntax, ErrorNumber::Overflow, standardDescription(ErrorNumber::Overflow),
                       token.pos, *m_source);
        // Text starting with '&' is always stored as a whole number; other text only when it is
        // whole.
        node->value = whole || token.text.startsWith(u'&') ? Variant::fromWhole(int64_t(*number))
                                                           : Variant::fromDouble(*number);
        break;
    }
    case TokenKind::String:
        node->value = Variant::fromString(token.text);
        break;
    case TokenKind::DateLiteral: {
        // parseDate yields a date serial; unreadable date text is a syntax error.
        const std::optional<double> serial = parseDate(token.text);
        if (!serial)
            fail(QStringLiteral("Invalid date"), token.pos);
        node->value = Variant::fromDate(*serial);
        break;
    }
    case TokenKind::True:
        node->value = Variant::fromBool(true);
        break;
    case TokenKind::False:
        node->value = Variant::fromBool(false);
        break;
    case TokenKind::Null:
        node->value = Variant::null();
        break;
    default:
        // Empty keeps the default Variant of the node.
        break; // Empty
    }
    return node;
}

ExprPtr Parser::parsePrimary()
{
    const Token& token = peek();
    switch (token.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::DateLiteral:
    case TokenKind::True:
    case TokenKind::False:
    case TokenKind::Null:
    case TokenKind::Empty:
        ++m_index;
        return literal(token);
    // Parentheses count as a nesting level. The parenthesized flag lets later code tell (a) from
    // a, as parseCallStatement does for by-value arguments.
    case TokenKind::LeftParen: {
        ++m_index;
        NestingGuard guard(*this);
        ExprPtr inner = parseExpr();
        expect(TokenKind::RightParen);
        inner->parenthesized = true;
        return inner;
    }
    case TokenKind::Identifier:
        return parsePostfix();
    default:
        failExpected(QStringLiteral("expression"));
    }
}

// Reads a name with at most one dotted member: "a.b" gives a Member node over the Name a, and in
// "a.b.c" the second dot is left unread.
ExprPtr Parser::parseNameReference()
{
    const Token& token = expect(TokenKind::Identifier);
    ExprPtr node = makeNode(ExprKind::Name, token.pos);
    node->name = m_names.intern(token.text);
    // Each name node records the built-in with the same text, looked up once here.
    node->builtin = findBuiltin(token.text);
    if (!match(TokenKind::Dot))
        return node;
    ExprPtr member = makeNode(ExprKind::Member, token.pos);
    member->name = expectName();
    member->children.push_back(std::move(node));
    return member;
}

// The first parenthesized list holds the arguments of a call; a Member keeps its kind and takes
// the arguments as extra children. Each later list indexes the result and must hold one
// expression, so "f(1)(2)" is an Index over the call f(1) with the argument 2, and "f(1)(2, 3)"
// fails.
ExprPtr Parser::parsePostfix()
{
    ExprPtr node = parseNameReference();
    if (check(TokenKind::LeftParen)) {
        if (node->kind == ExprKind::Name)
            node->kind = ExprKind::Call;
        parseArguments(*node);
    }
    while (check(TokenKind::LeftParen)) {
        const SourcePos pos = peek().pos;
        ExprPtr index = makeNode(ExprKind::Index, pos);
        parseArguments(*index);
        if (index->children.size() != 1)
            fail(QStringLiteral("Arrays have one dimension"), pos);
        // The indexed expression becomes child 0, ahead of the index argument, and the height
        // counts it as well.
        index->height = std::max(index->height, node->height + 1);
        index->children.insert(index->children.begin(), std::move(node));
        node = std::move(index);
    }
    return node;
}

// Adds each argument as a child and keeps call.height one above its tallest argument; empty
// parentheses add no children. The list counts as one nesting level.
void Parser::parseArguments(Expr& call)
{
    NestingGuard guard(*this);
    expect(TokenKind::LeftParen);
    if (match(TokenKind::RightParen))
        return;
    do {
        ExprPtr argument = parseExpr();
        call.height = std::max(call.height, argument->height + 1);
        call.children.push_back(std::move(argument));
    } while (match(TokenKind::Comma));
    expect(TokenKind::RightParen);
    if (call.height > kMaxExpressionHeight)
        fail(QStringLiteral("Expression too complex"), call.pos);
}

} // namespace vbs
