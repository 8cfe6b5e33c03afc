/*
 * Shows chosen columns of a Dataset as a flat table model, reading each cell by row and column
 * name through valueAt, and formats dates as MM/dd/yyyy. A dataset reset becomes a model reset,
 * and a change to one field of the current record repaints that record's row. A highlight text
 * colours matching cells, and findRow searches the shown columns cyclically from a start row.
 */
#include "ui/DatasetTableModel.h"

#include "store/Dataset.h"

#include <QColor>
#include <QDate>

namespace {
QString displayText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    return value.toString();
}
} // namespace

DatasetTableModel::DatasetTableModel(Dataset& dataset, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns))
{
    // the dataset reports after the fact: a reset is the only honest signal
    connect(&m_dataset, &Dataset::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&m_dataset, &Dataset::dataChange, this, [this](const QString& column) {
        // An empty column name is left to the reset path; a cursor outside the rows is ignored.
        if (column.isEmpty() || m_dataset.recNo() < 0 || m_dataset.recNo() >= rowCount())
            return;
        emit dataChanged(index(m_dataset.recNo(), 0), index(m_dataset.recNo(), columnCount() - 1));
    });
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a child of a cell, which this flat table does not have, so it gets 0
    // rows; a closed dataset also shows no rows.
    return parent.isValid() || !m_dataset.isOpen() ? 0 : m_dataset.recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DatasetTableModel::cellText(int row, int column) const
{
    return displayText(m_dataset.valueAt(row, m_columns[column].name));
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    // Matching uses the displayed text ignoring case, so dates match in their MM/dd/yyyy form.
    if (role == Qt::BackgroundRole && !m_highlight.isEmpty() &&
        cellText(index.row(), index.column()).contains(m_highlight, Qt::CaseInsensitive))
        return QColor(255, 236, 140);
    return QVariant();
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].heading;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DatasetTableModel::rowContains(int row, const QString& text) const
{
    for (int column = 0; column < m_columns.size(); ++column) {
        if (cellText(row, column).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int DatasetTableModel::findRow(const QString& text, int from, bool forward) const
{
    const int rows = rowCount();
    if (text.isEmpty() || rows == 0)
        return -1;
    for (int step = 1; step <= rows; ++step) {
        // The double modulo wraps negative values. Example: with 5 rows, from 0 and searching
        // backward, step 1 gives ((-1 % 5) + 5) % 5 = 4, the last row. The row from itself is
        // tested last, at step == rows.
        const int row = ((from + (forward ? step : -step)) % rows + rows) % rows;
        if (rowContains(row, text))
            return row;
    }
    return -1;
}

void DatasetTableModel::setHighlight(const QString& text)
{
    if (m_highlight == text)
        return;
    m_highlight = text;
    // Only the background role is refreshed, but over every cell, because any cell may start or
    // stop matching.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}
