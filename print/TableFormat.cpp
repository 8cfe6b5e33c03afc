/*
 * Parses a "|"-separated column format into alignment and width pairs, sums those widths, and
 * splits a table line into cells, taking off each cell's weight mark.
 */
#include "print/TableFormat.h"

#include "base/Errors.h"

TableFormat TableFormat::parse(const QString& format)
{
    TableFormat result;
    // Each piece between bars is one column. An empty format still yields one empty piece, and
    // that piece fails the check below.
    for (const QString& spec : format.split(u'|')) {
        const QString trimmed = spec.trimmed();
        bool ok = false;
        const double width = trimmed.mid(1).toDouble(&ok);
        const QChar mark = trimmed.isEmpty() ? QChar() : trimmed.front();
        const int alignment = mark == u'<'   ? int(Qt::AlignLeft)
                              : mark == u'^' ? int(Qt::AlignHCenter)
                              : mark == u'>' ? int(Qt::AlignRight)
                                             : -1;
        if (alignment < 0 || !ok || width <= 0)
            throw FieldpostError(QStringLiteral("The table format \"%1\" has a column \"%2\" that is not an "
                                                "alignment mark (<, ^, >) followed by a width in inches.")
                                     .arg(format, spec));
        result.m_columns.append({alignment, width});
    }
    return result;
}

double TableFormat::totalWidth() const
{
    double total = 0;
    for (const Column& column : m_columns)
        total += column.width;
    return total;
}

QList<TableCell> TableCell::split(const QString& line)
{
    QList<TableCell> cells;
    for (const QString& part : line.split(u'|')) {
        TableCell cell{part};
        // Only a leading "~" or "#" counts as a mark, so "#Total" becomes a bold "Total". A part
        // without a mark keeps Weight::Current.
        if (part.startsWith(u'~')) {
            cell = {part.mid(1), Weight::Plain};
        } else if (part.startsWith(u'#')) {
            cell = {part.mid(1), Weight::Bold};
        }
        cells.append(cell);
    }
    return cells;
}
