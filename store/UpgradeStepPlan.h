#pragma once

#include <QString>
#include <QStringList>

class Database;

// What of an upgrade step a database still lacks. Every object the step's statements define is
// checked, not only its first column: a database upgraded by an earlier build of this program,
// which committed statement by statement, can hold the first columns of a step without its
// views or procedures when that build was killed half-way.
class UpgradeStepPlan
{
public:
    // stepStatements: the step's script as statements (its column additions written as ADD
    // clauses); baseStatements: the base schema's, to recognise a procedure the step never reached.
    UpgradeStepPlan(Database& db, const QStringList& stepStatements, const QStringList& baseStatements);

    // Empty when the step is complete. Otherwise the statements that complete it, safe to run on
    // what is there: columns already added are left out, the views, grants and procedures are
    // defined again.
    const QStringList& statementsToRun() const { return m_toRun; }

private:
    bool isComplete(const QString& statement);
    QStringList missingColumnClauses(const QString& statement);
    bool viewIsCurrent(const QString& statement);
    bool procedureIsCurrent(const QString& statement);

    Database& m_db;
    QStringList m_baseStatements;
    QStringList m_toRun;
};
