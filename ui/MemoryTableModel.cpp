/*
 * Presents a MemoryTable read-only through Qt's table model interface, using the columns the
 * caller chose rather than the table's own. Each shown column is matched to a table column by name
 * on every cell read, so a name the table lacks gives an empty cell instead of an error. The model
 * holds only a reference to the table, which must outlive it, and copies no rows, so refresh()
 * must follow any change to the table before views read it again.
 */
#include "ui/MemoryTableModel.h"

#include "base/ColumnValue.h"
#include "base/MemoryTable.h"

MemoryTableModel::MemoryTableModel(const MemoryTable& table, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns))
{
}

void MemoryTableModel::refresh()
{
    // An empty reset pair is enough: views drop what they cached and ask rowCount and data again.
    beginResetModel();
    endResetModel();
}

int MemoryTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no child rows.
    return parent.isValid() ? 0 : m_table.rowCount();
}

int MemoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString MemoryTableModel::cellText(int row, int column) const
{
    // Looked up by name on each call; the index is negative when the table has no column of that
    // name.
    const int index = m_table.columnIndex(m_columns[column].name);
    if (index < 0)
        return {};
    const ColumnDef& definition = m_table.columns()[index];
    const QVariant value = m_table.valueAt(row, index);
    const int decimals = m_columns[column].decimals;
    // A negative decimals keeps the table's own text for the value; zero or more asks ColumnValue
    // for that many decimals.
    return decimals < 0 ? ColumnValue::text(definition, value)
                        : ColumnValue::text(definition, value, decimals);
}

QVariant MemoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter |
                   (m_columns[index.column()].rightAligned ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

QVariant MemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns[section].heading;
    return QAbstractTableModel::headerData(section, orientation, role);
}
