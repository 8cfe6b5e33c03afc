/*
 * Keeps a read-only table view with single-row selection in step with a Dataset cursor in both
 * directions. Picking a row moves the cursor, and a model reset or a whole-record change reported
 * by the dataset selects the cursor's row. m_following stays set while showCursor changes the
 * selection, so that change is not sent back to the dataset.
 */
#include "ui/DatasetGrid.h"

#include "store/Dataset.h"

#include <QHeaderView>

DatasetGrid::DatasetGrid(Dataset& dataset, QList<DatasetTableModel::Column> columns, QWidget* parent)
    : QTableView(parent), m_dataset(dataset),
      m_model(new DatasetTableModel(dataset, std::move(columns), this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The row is sent to the dataset only when it differs from recNo, so selecting the
                // current row does not move the cursor again.
                if (!m_following && current.isValid() && current.row() != m_dataset.recNo())
                    m_dataset.moveTo(current.row());
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DatasetGrid::showCursor);
    connect(&m_dataset, &Dataset::dataChange, this, [this](const QString& column) {
        // Only a change with an empty column name reselects the row; a change to a single field
        // leaves the selection alone.
        if (column.isEmpty())
            showCursor();
    });
}

void DatasetGrid::showCursor()
{
    const int row = m_dataset.recNo();
    // A cursor outside the model's rows, such as -1 on an empty dataset, leaves the selection as
    // it is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_following = true;
    selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(m_model->index(row, 0));
    m_following = false;
}
