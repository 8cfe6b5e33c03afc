#pragma once

#include "ui/DatasetTableModel.h"

#include <QTableView>

// A read-only grid on a dataset whose selected row is the dataset's cursor: choosing a row moves
// the cursor, and moving the cursor (or fetching the rows again) selects its row.
class DatasetGrid : public QTableView
{
    Q_OBJECT
public:
    DatasetGrid(Dataset& dataset, QList<DatasetTableModel::Column> columns, QWidget* parent = nullptr);

    DatasetTableModel* datasetModel() const { return m_model; }

private:
    void showCursor();

    Dataset& m_dataset;
    DatasetTableModel* m_model;
    bool m_following = false;
};
