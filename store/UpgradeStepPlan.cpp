/*
 * Decides which statements of an upgrade step a database still needs. The constructor walks the
 * step's statements: ALTER TABLE statements are reduced to the ADD clauses whose columns the table
 * lacks. Views are compared by their column list, and procedures by their output list and body,
 * both through SchemaCatalogue. If anything is missing or out of date, the plan holds every other
 * statement plus the reduced ALTER TABLEs; otherwise it stays empty.
 */
#include "store/UpgradeStepPlan.h"

#include "store/SchemaCatalogue.h"

#include <QRegularExpression>

namespace {
// DotMatchesEverything lets ".*" span the line breaks inside multi-line statements.
constexpr auto kOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

const QRegularExpression& alterTablePattern()
{
    static const QRegularExpression re(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+(.*)$"), kOptions);
    return re;
}

const QRegularExpression& viewPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^CREATE\\s+OR\\s+ALTER\\s+VIEW\\s+(\\w+)\\s*\\(([^)]*)\\)"), kOptions);
    return re;
}

// name, parameters text after RETURNS, body after AS
const QRegularExpression& procedurePattern()
{
    // The optional input list allows one level of nested parentheses, as in "(A VARCHAR(10), B
    // INTEGER)"; the RETURNS list is matched lazily up to the first ')' followed by AS, and the
    // body runs to the end.
    static const QRegularExpression re(
        QStringLiteral("^(?:CREATE|ALTER)\\s+PROCEDURE\\s+(\\w+)\\s*(?:\\((?:[^()]|\\([^()]*\\))*\\))?\\s*"
                       "RETURNS\\s*\\((.*?)\\)\\s*AS\\s(.*)$"),
        kOptions);
    return re;
}

// Splits at the commas outside parentheses: "ADD A VARCHAR(5), ADD B INTEGER".
QStringList topLevelItems(const QString& text)
{
    QStringList items;
    // Parentheses are tracked by depth, so "ADD A NUMERIC(5,2), ADD B INTEGER" gives two items,
    // not three.
    int depth = 0;
    QString current;
    for (const QChar c : text) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u',' && depth == 0) {
            items.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        items.append(current.trimmed());
    return items;
}

QString firstWord(const QString& text)
{
    // Leading blanks are skipped, and the word is upper-cased before it is compared with the
    // catalogue's lists.
    return text.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0, QString::SectionSkipEmpty)
        .toUpper();
}

QStringList firstWords(const QStringList& items)
{
    QStringList words;
    for (const QString& item : items)
        words.append(firstWord(item));
    return words;
}

QString collapsed(const QString& text)
{
    // Whitespace is normalised, so a body stored with other line breaks or indentation still
    // compares equal.
    return text.simplified();
}
} // namespace

UpgradeStepPlan::UpgradeStepPlan(Database& db, const QStringList& stepStatements,
                                 const QStringList& baseStatements)
    : m_db(db), m_baseStatements(baseStatements)
{
    QStringList completing;
    bool complete = true;
    for (const QString& statement : stepStatements) {
        // An ALTER TABLE with missing columns marks the step incomplete and is rewritten with
        // those clauses only; one whose columns all exist is dropped from the plan.
        if (alterTablePattern().match(statement).hasMatch()) {
            const QStringList clauses = missingColumnClauses(statement);
            if (!clauses.isEmpty()) {
                complete = false;
                completing.append(QStringLiteral("ALTER TABLE %1 %2")
                                      .arg(alterTablePattern().match(statement).captured(1),
                                           clauses.join(QStringLiteral(", "))));
            }
            continue;
        }
        // Every other statement is kept whether its object is current or not, so an incomplete
        // step defines all its views, grants and procedures again.
        complete = isComplete(statement) && complete;
        completing.append(statement);
    }
    if (!complete)
        m_toRun = completing;
}

bool UpgradeStepPlan::isComplete(const QString& statement)
{
    if (viewPattern().match(statement).hasMatch())
        return viewIsCurrent(statement);
    if (procedurePattern().match(statement).hasMatch())
        return procedureIsCurrent(statement);
    // grants and the like leave nothing to check; they are repeated with the rest of the step
    return true;
}

QStringList UpgradeStepPlan::missingColumnClauses(const QString& statement)
{
    const auto match = alterTablePattern().match(statement);
    const QStringList present = SchemaCatalogue::columnsOf(m_db, match.captured(1).toUpper());
    QStringList missing;
    for (const QString& clause : topLevelItems(match.captured(2))) {
        // The column is the word after the first space: "ADD PHONE4 VARCHAR(20)" gives PHONE4.
        const QString column = firstWord(clause.mid(clause.indexOf(u' ')));
        if (!present.contains(column))
            missing.append(clause);
    }
    return missing;
}

bool UpgradeStepPlan::viewIsCurrent(const QString& statement)
{
    const auto match = viewPattern().match(statement);
    // Compared as ordered lists, so a view with the same columns in another order counts as out of
    // date.
    return SchemaCatalogue::columnsOf(m_db, match.captured(1).toUpper()) ==
           firstWords(topLevelItems(match.captured(2)));
}

bool UpgradeStepPlan::procedureIsCurrent(const QString& statement)
{
    const auto match = procedurePattern().match(statement);
    const QString name = match.captured(1).toUpper();
    if (SchemaCatalogue::outputsOf(m_db, name) != firstWords(topLevelItems(match.captured(2))))
        return false;
    // a procedure the step never altered still has the base schema's body
    const QString source = collapsed(SchemaCatalogue::bodyOf(m_db, name));
    for (const QString& base : m_baseStatements) {
        const auto original = procedurePattern().match(base);
        if (original.hasMatch() && original.captured(1).toUpper() == name)
            return collapsed(original.captured(3)) != source;
    }
    return true;
}
