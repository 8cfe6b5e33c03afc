#include "base/TableFilter.h"

#include "base/ColumnValue.h"
#include "base/Errors.h"

namespace {

[[noreturn]] void malformed(const QString& expression, const QString& why)
{
    throw FieldpostError(QStringLiteral("Filter \"%1\": %2").arg(expression, why));
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

TableFilter::TableFilter(const QString& expression, const QList<ColumnDef>& columns)
{
    const QString& s = expression;
    qsizetype pos = 0;
    auto skipBlanks = [&] {
        while (pos < s.size() && s[pos].isSpace())
            ++pos;
    };

    skipBlanks();
    const qsizetype nameStart = pos;
    if (pos >= s.size() || !isNameStart(s[pos]))
        malformed(expression, QStringLiteral("it must begin with a column name"));
    while (pos < s.size() && isNameChar(s[pos]))
        ++pos;
    const QString name = s.mid(nameStart, pos - nameStart);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            m_columnIndex = int(i);
            m_column = columns[i];
            break;
        }
    }
    if (m_columnIndex < 0)
        malformed(expression, QStringLiteral("the table has no column %1").arg(name));

    skipBlanks();
    static const QList<QPair<QString, Op>> operators = {{QStringLiteral("<>"), Op::NotEqual},
                                                        {QStringLiteral("<="), Op::LessOrEqual},
                                                        {QStringLiteral(">="), Op::GreaterOrEqual},
                                                        {QStringLiteral("="), Op::Equal},
                                                        {QStringLiteral("<"), Op::Less},
                                                        {QStringLiteral(">"), Op::Greater}};
    bool found = false;
    if (QStringView(s).mid(pos, 4).compare(QLatin1String("like"), Qt::CaseInsensitive) == 0 &&
        (pos + 4 >= s.size() || !isNameChar(s[pos + 4]))) {
        m_op = Op::Like;
        pos += 4;
        found = true;
    }
    for (const auto& [symbol, op] : operators) {
        if (!found && QStringView(s).mid(pos).startsWith(symbol)) {
            m_op = op;
            pos += symbol.size();
            found = true;
        }
    }
    if (!found)
        malformed(expression, QStringLiteral("expected like, =, <>, <, <=, > or >= after the column name"));

    skipBlanks();
    QString operand;
    const bool quoted = pos < s.size() && s[pos] == QLatin1Char('\'');
    if (quoted) {
        ++pos;
        bool closed = false;
        while (pos < s.size()) {
            if (s[pos] == QLatin1Char('\'')) {
                if (pos + 1 < s.size() && s[pos + 1] == QLatin1Char('\'')) {
                    operand += QLatin1Char('\'');
                    pos += 2;
                    continue;
                }
                ++pos;
                closed = true;
                break;
            }
            operand += s[pos++];
        }
        if (!closed)
            malformed(expression, QStringLiteral("the quoted value has no closing quote"));
        skipBlanks();
        if (pos < s.size())
            malformed(expression, QStringLiteral("unexpected text after the value"));
    } else {
        operand = s.mid(pos).trimmed();
        if (operand.isEmpty())
            malformed(expression, QStringLiteral("a value must follow the operator"));
    }
    if (m_op == Op::Like && !quoted)
        malformed(expression, QStringLiteral("the pattern of like must be quoted"));

    if (m_op == Op::Like) {
        m_text = operand.toCaseFolded();
        return;
    }
    switch (m_column.type) {
    case ColumnType::Integer:
    case ColumnType::Float: {
        bool ok = false;
        m_number = operand.trimmed().toDouble(&ok);
        if (!ok)
            malformed(expression, QStringLiteral("%1 is not a number").arg(operand));
        break;
    }
    case ColumnType::Date:
    case ColumnType::Timestamp:
        try {
            m_moment = ColumnValue::convert(ColumnDef{name, ColumnType::Timestamp}, operand).toDateTime();
        } catch (const FieldpostError&) {
            malformed(expression, QStringLiteral("%1 is not a date").arg(operand));
        }
        break;
    case ColumnType::Text:
    case ColumnType::Blob:
        m_text = operand;
        break;
    }
}

bool TableFilter::accepts(const QList<QVariant>& row) const
{
    const QVariant& value = row[m_columnIndex];
    if (ColumnValue::isNull(value))
        return false;
    if (m_op == Op::Like)
        return likeMatches(ColumnValue::text(m_column, value).toCaseFolded());
    switch (m_column.type) {
    case ColumnType::Integer:
    case ColumnType::Float: {
        const double number = value.toDouble();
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
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}
