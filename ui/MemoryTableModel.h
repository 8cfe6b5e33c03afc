#pragma once

#include <QAbstractTableModel>

class MemoryTable;

// A read-only grid model on the visible rows of an in-memory table; columns the table lacks
// show empty cells. Call refresh() after the table changed.
class MemoryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString heading;
        QString name;
        bool rightAligned = false;
        // numbers shown with this many decimals; -1 for the table's own text of the value
        int decimals = -1;
    };

    MemoryTableModel(const MemoryTable& table, QList<Column> columns, QObject* parent = nullptr);

    void refresh();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString cellText(int row, int column) const;

private:
    const MemoryTable& m_table;
    QList<Column> m_columns;
};
