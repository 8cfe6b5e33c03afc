#pragma once

#include "base/ColumnDef.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// A filter on one column of an in-memory table, parsed from an expression such as
// "GCODE like 'AB%'", "description like '%X%'" or "MODIFIED>='05/01/2024'".
//   COLUMN like 'pattern'   % any run of characters, _ one character
//   COLUMN op 'value'       op one of = <> < <= > >=; the value a text, a number, or for date
//   COLUMN op number        columns a date "mm/dd/yyyy" (time optional)
// Keywords and column names in any letter case; a quote inside a quoted value is doubled.
// Texts compare without regard to letter case; a null value never passes.
class TableFilter
{
public:
    // Throws FieldpostError for a malformed expression, an unknown column or a value that does
    // not suit the column's type.
    TableFilter(const QString& expression, const QList<ColumnDef>& columns);

    bool accepts(const QList<QVariant>& row) const;

private:
    enum class Op { Like, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    class Scanner;

    void findColumn(const Scanner& scanner, const QString& name, const QList<ColumnDef>& columns);
    void setOperand(const Scanner& scanner, const QString& operand);

    bool likeMatches(const QString& value) const;
    bool compareResult(int order) const;

    ColumnDef m_column;
    int m_columnIndex = -1;
    Op m_op = Op::Equal;
    QString m_text;
    double m_number = 0;
    QDateTime m_moment;
};
