#pragma once

#include <QList>
#include <QString>

// Columns of a table line: "|"-separated specifications, each an alignment mark ("<" left,
// "^" centred, ">" right) followed by the column width in inches, as in "<1.5|^0.25|>1".
class TableFormat
{
public:
    struct Column
    {
        int alignment; // Qt::Alignment flags
        double width;
    };

    TableFormat() = default;
    // Throws a FieldpostError quoting the format when a column is not mark + width.
    static TableFormat parse(const QString& format);

    const QList<Column>& columns() const { return m_columns; }
    double totalWidth() const;

private:
    QList<Column> m_columns;
};

// One cell of a table line: its text, with its style mark ("~" plain, "#" bold) taken off.
struct TableCell
{
    enum class Weight { Current, Plain, Bold };
    QString text;
    Weight weight = Weight::Current;

    static QList<TableCell> split(const QString& line);
};
