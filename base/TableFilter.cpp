/*
 * Parses a one-condition filter (column, operator, value) and tests rows against it. The
 * constructor drives Scanner through the three parts in order, finds the column by name, and
 * converts the operand once into m_number, m_moment or m_text according to the column type.
 * accepts then compares each row's value with that prepared operand, through compareResult for the
 * ordering operators or likeMatches for like. Any parse or conversion problem throws
 * FieldpostError quoting the whole expression.
 */
#include "base/TableFilter.h"

#include "base/ColumnValue.h"
#include "base/Errors.h"

namespace {

[[noreturn]] void malformed(const QString& expression, const QString& why)
{
    throw FieldpostError(QStringLiteral("Filter \"%1\": %2").arg(expression, why));
}

// A name starts with a letter (any Unicode letter) or an underscore, and may go on with letters,
// digits, underscore or $.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

// Reads the three parts of an expression from left to right.
class TableFilter::Scanner
{
public:
    explicit Scanner(const QString& expression) : m_s(expression) {}

    [[noreturn]] void fail(const QString& why) const { malformed(m_s, why); }

    // Stops at the first character that cannot be in a name, so 'Age>40' gives 'Age' with no blank
    // needed.
    QString columnName()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        if (atEnd() || !isNameStart(m_s[m_pos]))
            fail(QStringLiteral("it must begin with a column name"));
        while (!atEnd() && isNameChar(m_s[m_pos]))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    Op op()
    {
        skipBlanks();
        // like is matched without regard to case and only as a whole word. In 'Name likes', the s
        // follows, so it is not like, and the symbol search then fails.
        if (QStringView(m_s).mid(m_pos, 4).compare(QLatin1String("like"), Qt::CaseInsensitive) == 0 &&
            (m_pos + 4 >= m_s.size() || !isNameChar(m_s[m_pos + 4]))) {
            m_pos += 4;
            return Op::Like;
        }
        // Two-character symbols first, so "<=" is not read as "<".
        static const QList<QPair<QString, Op>> operators = {{QStringLiteral("<>"), Op::NotEqual},
                                                            {QStringLiteral("<="), Op::LessOrEqual},
                                                            {QStringLiteral(">="), Op::GreaterOrEqual},
                                                            {QStringLiteral("="), Op::Equal},
                                                            {QStringLiteral("<"), Op::Less},
                                                            {QStringLiteral(">"), Op::Greater}};
        for (const auto& [symbol, op] : operators) {
            if (QStringView(m_s).mid(m_pos).startsWith(symbol)) {
                m_pos += symbol.size();
                return op;
            }
        }
        fail(QStringLiteral("expected like, =, <>, <, <=, > or >= after the column name"));
    }

    // Skips blanks, so afterwards m_pos stands on the operand's first character.
    bool operandIsQuoted()
    {
        skipBlanks();
        return !atEnd() && m_s[m_pos] == QLatin1Char('\'');
    }

    // The rest of the expression, unquoted; a doubled quote inside quotes stands for one.
    QString operand()
    {
        if (!operandIsQuoted()) {
            // An unquoted value is everything that is left, trimmed: 'Age > 40 ' gives '40', and
            // blanks inside are kept.
            const QString bare = m_s.mid(m_pos).trimmed();
            if (bare.isEmpty())
                fail(QStringLiteral("a value must follow the operator"));
            return bare;
        }
        const QString quoted = quotedText();
        skipBlanks();
        if (!atEnd())
            fail(QStringLiteral("unexpected text after the value"));
        return quoted;
    }

private:
    bool atEnd() const { return m_pos >= m_s.size(); }

    void skipBlanks()
    {
        while (!atEnd() && m_s[m_pos].isSpace())
            ++m_pos;
    }

    // Entered on the opening quote. Example: 'it''s' gives it's and leaves m_pos after the closing
    // quote.
    QString quotedText()
    {
        QString text;
        ++m_pos;
        while (!atEnd()) {
            if (m_s[m_pos] != QLatin1Char('\'')) {
                text += m_s[m_pos++];
            } else if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == QLatin1Char('\'')) {
                text += QLatin1Char('\'');
                m_pos += 2;
            } else {
                ++m_pos;
                return text;
            }
        }
        fail(QStringLiteral("the quoted value has no closing quote"));
    }

    // A reference, so the expression must outlive the Scanner, as it does in the constructor.
    const QString& m_s;
    qsizetype m_pos = 0;
};

TableFilter::TableFilter(const QString& expression, const QList<ColumnDef>& columns)
{
    Scanner scanner(expression);
    findColumn(scanner, scanner.columnName(), columns);
    m_op = scanner.op();
    // Checked before operand() strips the quotes. A like pattern must be quoted, so an unquoted
    // pattern is rejected.
    const bool quoted = scanner.operandIsQuoted();
    const QString operand = scanner.operand();
    if (m_op == Op::Like && !quoted)
        scanner.fail(QStringLiteral("the pattern of like must be quoted"));
    setOperand(scanner, operand);
}

void TableFilter::findColumn(const Scanner& scanner, const QString& name, const QList<ColumnDef>& columns)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Case-insensitive. If two columns differ only in case, the first one wins.
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            m_columnIndex = int(i);
            m_column = columns[i];
            return;
        }
    }
    scanner.fail(QStringLiteral("the table has no column %1").arg(name));
}

// Converts the operand once to what the column's values are compared with.
void TableFilter::setOperand(const Scanner& scanner, const QString& operand)
{
    if (m_op == Op::Like) {
        // like compares case-folded text on both sides. The pattern keeps % and _ as wildcards.
        m_text = operand.toCaseFolded();
        return;
    }
    switch (m_column.type) {
    case ColumnType::Integer:
    case ColumnType::Float: {
        bool ok = false;
        // Integer and float columns both compare as double. Trimming allows blanks inside a quoted
        // number such as ' 40 '.
        m_number = operand.trimmed().toDouble(&ok);
        if (!ok)
            scanner.fail(QStringLiteral("%1 is not a number").arg(operand));
        break;
    }
    case ColumnType::Date:
    case ColumnType::Timestamp:
        try {
            // Parsed as a timestamp even for a date column. accepts then compares a date column's
            // values, taken at midnight UTC, against it.
            m_moment =
                ColumnValue::convert(ColumnDef{m_column.name, ColumnType::Timestamp}, operand).toDateTime();
        } catch (const FieldpostError&) {
            scanner.fail(QStringLiteral("%1 is not a date").arg(operand));
        }
        break;
    case ColumnType::Text:
    case ColumnType::Blob:
        // Text and blob operands are kept as written. The comparison ignores case.
        m_text = operand;
        break;
    }
}

bool TableFilter::accepts(const QList<QVariant>& row) const
{
    const QVariant& value = row[m_columnIndex];
    // A null never passes, not even for <>.
    if (ColumnValue::isNull(value))
        return false;
    if (m_op == Op::Like)
        return likeMatches(ColumnValue::text(m_column, value).toCaseFolded());
    switch (m_column.type) {
    case ColumnType::Integer:
    case ColumnType::Float: {
        const double number = value.toDouble();
        // The three-way order goes to compareResult: a value of 5 against the operand 40 gives -1,
        // which passes < and <> but not >=.
        return compareResult(number < m_number ? -1 : (number > m_number ? 1 : 0));
    }
    case ColumnType::Date:
    case ColumnType::Timestamp: {
        const QDateTime moment = m_column.type == ColumnType::Date
                                     ? QDateTime(value.toDate(), QTime(0, 0), Qt::UTC)
                                     : value.toDateTime();
        return compareResult(moment < m_moment ? -1 : (moment > m_moment ? 1 : 0));
    }
    case ColumnType::Text:
    case ColumnType::Blob:
        // QString::compare gives the order without regard to case, so = 'abc' matches 'ABC'.
        return compareResult(ColumnValue::text(m_column, value).compare(m_text, Qt::CaseInsensitive));
    }
    return false;
}

bool TableFilter::compareResult(int order) const
{
    switch (m_op) {
    case Op::Equal:
        return order == 0;
    case Op::NotEqual:
        return order != 0;
    case Op::Less:
        return order < 0;
    case Op::LessOrEqual:
        return order <= 0;
    case Op::Greater:
        return order > 0;
    case Op::GreaterOrEqual:
        return order >= 0;
    // like never reaches this switch; the case is listed so that every Op is covered.
    case Op::Like:
        break;
    }
    return false;
}

// Wildcard match with backtracking to the last %: linear in practice, never recursive.
bool TableFilter::likeMatches(const QString& value) const
{
    const QString& pattern = m_text;
    qsizetype p = 0;
    qsizetype v = 0;
    qsizetype starP = -1;
    qsizetype starV = 0;
    // Example: the pattern a%c against abbc. a matches; % records starP 1 and starV 1. c fails on
    // b twice, each time restarting after % one character later. Then c matches c, and the pattern
    // ends with p at 3, so it matches.
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            starP = p++;
            starV = v;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || pattern[p] == value[v])) {
            ++p;
            ++v;
        } else if (starP >= 0) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    // Trailing % match the empty rest, so a% matches a.
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}
