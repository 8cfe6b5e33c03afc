/*
 * Declares the parser that turns script text into a Program: either a whole script with its
 * statements and procedures, or one standalone expression. A caller builds it from the text and
 * the NameTable that will number its identifiers, then calls parseScript or parseExpression. The
 * tokens, the read position and the nesting depth are all kept in the instance.
 */
#pragma once

#include "import/vbscript/Ast.h"
#include "import/vbscript/NameTable.h"

#include <QList>
#include <initializer_list>

namespace vbs {

// Builds the syntax tree of a script (statements and procedures) or of one expression.
// Nesting is bounded, so no text can exhaust the stack of the parser or the interpreter.
class Parser
{
public:
    Parser(const QString& source, NameTable& names);

    std::shared_ptr<Program> parseScript();
    std::shared_ptr<Program> parseExpression();

    // Limit on blocks, parentheses, argument lists and prefix operators open at the same time,
    // counted together.
    static constexpr int kMaxNesting = 64;
    // Limit on the height of one expression tree, checked as each node is built.
    static constexpr int kMaxExpressionHeight = 256;

private:
    // Tokens
    const Token& peek(int ahead = 0) const;
    bool check(TokenKind kind) const { return peek().kind == kind; }
    bool match(TokenKind kind);
    const Token& expect(TokenKind kind);
    bool atStatementEnd() const;
    void endStatement();
    void skipSeparators();
    [[noreturn]] void fail(const QString& description, SourcePos pos) const;
    [[noreturn]] void failExpected(const QString& what) const;

    // Statements
    void parseTopLevel(Program& program);
    std::shared_ptr<FunctionDef> parseProcedure();
    Block parseBlock(std::initializer_list<TokenKind> terminators);
    StmtPtr parseStatement();
    StmtPtr parseSimpleStatement();
    StmtPtr parseDim(bool redim);
    StmtPtr parseConst();
    StmtPtr parseIf();
    StmtPtr parseFor();
    StmtPtr parseDo();
    StmtPtr parseWhile();
    StmtPtr parseSelect();
    StmtPtr parseExit();
    StmtPtr parseOnError();
    StmtPtr parseExecute(bool global);
    StmtPtr parseCallStatement(bool explicitCall);
    void expectEnd(TokenKind what);
    int expectName();

    // Expressions
    ExprPtr parseExpr();
    ExprPtr parseLevel(int level);
    ExprPtr parsePrimary();
    ExprPtr parsePostfix();
    ExprPtr parseNameReference();
    void parseArguments(Expr& call);
    ExprPtr makeNode(ExprKind kind, SourcePos pos);
    ExprPtr makeUnary(UnaryOp op, SourcePos pos, ExprPtr operand);
    ExprPtr makeBinary(BinaryOp op, SourcePos pos, ExprPtr left, ExprPtr right);
    ExprPtr literal(const Token& token);

    class NestingGuard;

    std::shared_ptr<const QString> m_source;
    // Held by reference, so the NameTable must outlive the parser.
    NameTable& m_names;
    QList<Token> m_tokens;
    // Index of the next unread token in m_tokens.
    int m_index = 0;
    // Number of NestingGuard objects currently alive.
    int m_nesting = 0;
    bool m_inProcedure = false;
};

} // namespace vbs
