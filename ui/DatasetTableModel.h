#pragma once

#include <QAbstractTableModel>

class Dataset;

// A read-only grid model on the rows of a dataset: one grid column per dataset column, with
// its heading. Cells that contain the highlight text are marked.
class DatasetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString heading;
        QString name;
    };

    DatasetTableModel(Dataset& dataset, QList<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString cellText(int row, int column) const;
    // The next row (after from, or before it when backwards) with a cell containing text,
    // ignoring letter case and wrapping round; -1 when none.
    int findRow(const QString& text, int from, bool forward) const;
    void setHighlight(const QString& text);

private:
    bool rowContains(int row, const QString& text) const;

    Dataset& m_dataset;
    QList<Column> m_columns;
    QString m_highlight;
};
