#pragma once

#include <QString>
#include <QStringList>

class Database;

// Runs an SQL script statement by statement, as isql would: "SET TERM" changes the statement
// terminator (for procedure bodies), "COMMIT" commits, comments and quoted text are respected.
// Every statement commits as it completes, so a failing statement stops the script and leaves
// the statements before it done.
class ScriptRunner
{
public:
    explicit ScriptRunner(Database& db) : m_db(db) {}

    // Throws a FieldpostError naming the statement's number and start when one fails.
    void run(const QString& script, const QString& scriptName);
    // Runs the whole script in one transaction: it takes effect completely or not at all, also
    // when the process dies half-way. The script must hold no COMMIT.
    void runAsOneTransaction(const QString& script, const QString& scriptName);
    void runAsOneTransaction(const QStringList& statements, const QString& scriptName);

    // The statements of a script with their terminators removed, "SET TERM" lines consumed.
    static QStringList statements(const QString& script);

private:
    void execute(const QStringList& statements, const QString& scriptName, bool commitsAllowed);

    Database& m_db;
};
