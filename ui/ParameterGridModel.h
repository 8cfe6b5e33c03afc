#pragma once

#include <QAbstractTableModel>

class ParameterGrid;

// The parameter grid of the demographics page: a "Parameter" column of row headers and an
// editable "Value" column over the nine values the records layer keeps.
class ParameterGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ParameterGridModel(ParameterGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ParameterGrid& m_grid;
};
