#pragma once

#include <QFrame>

class Dataset;
class DatasetTableModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The " Search" panel: the patient list in a grid with a search bar; choosing a row makes that
// patient current.
class SearchPanel : public QFrame
{
    Q_OBJECT
public:
    explicit SearchPanel(Dataset& patients, QWidget* parent = nullptr);

    QTableView* grid() const { return m_grid; }
    // Moves to the next (or previous) patient with a cell containing the search text.
    void findNext();
    void findPrevious();

signals:
    void closeRequested();

private:
    void find(bool forward);
    void showCurrent();

    Dataset& m_patients;
    DatasetTableModel* m_model;
    QTableView* m_grid;
    QLineEdit* m_searchText;
    QCheckBox* m_highlight;
    QLabel* m_result;
    bool m_following = false;
};
