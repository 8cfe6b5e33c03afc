/*
 * Shows ParameterGrid as two columns, fixed headers beside the stored values, and writes edits of
 * the value column back to the grid. The model keeps no data of its own: every read goes to the
 * grid, and the grid's changed signal becomes one dataChanged over the whole value column,
 * whatever row changed.
 */
#include "ui/ParameterGridModel.h"

#include "store/ParameterGrid.h"

ParameterGridModel::ParameterGridModel(ParameterGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid)
{
    // Only column 1, rows 0 to kRows - 1; the headers never change, so column 0 is left out.
    connect(&m_grid, &ParameterGrid::changed, this,
            [this] { emit dataChanged(index(0, 1), index(ParameterGrid::kRows - 1, 1)); });
}

int ParameterGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ParameterGrid::kRows;
}

int ParameterGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ParameterGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // Display and edit roles give the same text, so an editor starts from the stored value.
    return index.column() == 0 ? ParameterGrid::headers().value(index.row()) : m_grid.value(index.row());
}

bool ParameterGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the value column takes edits, and only through the edit role.
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole)
        return false;
    // No dataChanged is emitted here; views update only through the grid's changed signal.
    // Checking the text is left to the caller, and any string is reported as stored.
    m_grid.setValue(index.row(), value.toString());
    return true;
}

QVariant ParameterGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Parameter") : QStringLiteral("Value");
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ParameterGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Column 0 keeps the default flags, so the headers cannot be edited.
    if (index.column() == 1)
        flags |= Qt::ItemIsEditable;
    return flags;
}
