/*
 * Decides for each parameter row what a cell accepts and how its text is normalized, and words the
 * refusal shown for a number row.
 */
#include "ui/ParameterCells.h"

#include "store/ParameterGrid.h"

#include <QRegularExpression>

namespace ParameterCells {
namespace {
constexpr int kLastNumberRow = 5;

bool isDecimalNumber(const QString& text)
{
    // Matches "12", "-3.", ".5" and "1.2e-3"; a lone "." or "e5" fails.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}
} // namespace

bool ParamsCellValidate(int row, QString& value)
{
    const QString trimmed = value.trimmed();
    // Rows up to 5 take numbers; an empty text passes and clears the cell.
    if (row <= kLastNumberRow) {
        if (!trimmed.isEmpty() && !isDecimalNumber(trimmed))
            return false;
        value = trimmed;
        return true;
    }
    const QString answer = trimmed.toUpper();
    // Only the first letter counts: "yep" becomes "YES", "maybe" clears the cell, and no text is
    // ever refused.
    if (answer.startsWith(u'Y'))
        value = QStringLiteral("YES");
    else if (answer.startsWith(u'N'))
        value = QStringLiteral("NO");
    else
        value.clear();
    return true;
}

QString refusal(int row)
{
    // row counts from 1 while the header list counts from 0; value() gives an empty name for a row
    // out of range.
    return QStringLiteral("%1 takes a number, such as 12.5, or nothing.")
        .arg(ParameterGrid::headers().value(row - 1));
}
} // namespace ParameterCells
