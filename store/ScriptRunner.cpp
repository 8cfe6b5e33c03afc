/*
 * Splits isql-style SQL scripts into statements and executes them through a Database. statements()
 * scans the text one character at a time: it keeps quoted text intact, drops comments and honours
 * SET TERM. run() executes the list with each statement committing on its own, while
 * runAsOneTransaction() wraps the list in an explicit transaction and refuses COMMIT inside it.
 * execute() prefixes each failure with the script name, the statement's 1-based number and its
 * first 60 characters.
 */
#include "store/ScriptRunner.h"

#include "base/Errors.h"
#include "store/Database.h"

#include <QRegularExpression>
#include <QSqlError>

namespace {
// "SET TERM x" with the new terminator captured.
const QRegularExpression& setTermPattern()
{
    // Matched against a whole trimmed statement, so "set term ^" yields "^"; the match ignores
    // case.
    static const QRegularExpression re(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isCommit(const QString& statement)
{
    static const QRegularExpression re(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}
} // namespace

QStringList ScriptRunner::statements(const QString& script)
{
    QStringList result;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    // Closes the text gathered so far: blank pieces are dropped, and a SET TERM statement only
    // changes the terminator and is never returned.
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        const auto term = setTermPattern().match(statement);
        if (term.hasMatch())
            terminator = term.captured(1);
        else
            result.append(statement);
    };
    while (i < n) {
        const QChar c = script[i];
        // Quoted text is copied as it stands, so a terminator inside it ends nothing; in 'it''s;'
        // the doubled quote is stepped over as a pair and the scan stops at the last quote.
        if (c == u'\'' || c == u'"') {
            // quoted text or identifier, with the quote doubled inside
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j reaches n, and the rest of the script is taken as quoted
            // text.
            current += script.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            // A block comment becomes one space so the words on either side stay apart; an
            // unclosed one runs to the end of the script.
            current += u' ';
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype end = script.indexOf(u'\n', i);
            // The newline is left in place so it still separates the words around the comment.
            i = end < 0 ? n : end;
        } else if (script.mid(i, terminator.size()) == terminator) {
            i += terminator.size();
            finish();
        } else {
            current += c;
            ++i;
        }
    }
    // A last statement without a terminator is still returned.
    finish();
    return result;
}

void ScriptRunner::run(const QString& script, const QString& scriptName)
{
    execute(statements(script), scriptName, true);
}

void ScriptRunner::runAsOneTransaction(const QString& script, const QString& scriptName)
{
    runAsOneTransaction(statements(script), scriptName);
}

void ScriptRunner::runAsOneTransaction(const QStringList& list, const QString& scriptName)
{
    QSqlDatabase& connection = m_db.connection();
    if (!connection.transaction())
        throw FieldpostError(QStringLiteral("%1: no transaction could be started: %2")
                                 .arg(scriptName, connection.lastError().text()));
    try {
        execute(list, scriptName, false);
    } catch (const FieldpostError&) {
        // A failing statement rolls back the whole list before the error goes on to the caller.
        connection.rollback();
        throw;
    }
    if (!connection.commit())
        throw FieldpostError(
            QStringLiteral("%1 could not be committed: %2").arg(scriptName, connection.lastError().text()));
}

void ScriptRunner::execute(const QStringList& list, const QString& scriptName, bool commitsAllowed)
{
    for (int i = 0; i < list.size(); ++i) {
        const QString& statement = list[i];
        if (isCommit(statement)) {
            if (!commitsAllowed)
                throw FieldpostError(QStringLiteral("%1, statement %2: COMMIT would split its transaction")
                                         .arg(scriptName)
                                         .arg(i + 1));
            // each statement has committed already; COMMIT only closes what an explicit
            // transaction may hold
            m_db.connection().commit();
            continue;
        }
        try {
            m_db.exec(statement);
        } catch (const FieldpostError& e) {
            // Gives e.g. "upgrade step 1 of x, statement 3 (ALTER TABLE ...): message", with
            // whitespace collapsed and the statement cut at 60 characters.
            throw FieldpostError(QStringLiteral("%1, statement %2 (%3...): %4")
                                     .arg(scriptName)
                                     .arg(i + 1)
                                     .arg(statement.simplified().left(60), e.message()));
        }
    }
}
