#pragma once

#include "store/ProcedureChecklist.h"

#include <QFrame>

class Dataset;
class QCheckBox;
class QLabel;
class QListWidget;

// The checklist panel: the procedures this account orders often, to tick several and add them
// at once. Each line keeps its procedure's code, so what is added never depends on the line text.
class ProcedureChecklistPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ProcedureChecklistPanel(Dataset& patients, QWidget* parent = nullptr);

    bool byDescription() const;
    void setByDescription(bool byDescription);
    // Replaces the lines; none is ticked.
    void showItems(const QList<ProcedureChecklist::Item>& items);
    // The codes of the ticked lines, in list order.
    QStringList tickedCodes() const;
    QListWidget* list() const { return m_list; }

signals:
    void addRequested();
    void closeRequested();
    // The "Sort by Description" box was clicked: the list is rebuilt in the other order.
    void sortChanged();

private:
    void showPatient();

    Dataset& m_patients;
    QLabel* m_labId = nullptr;
    QLabel* m_patientName = nullptr;
    QCheckBox* m_byDescription = nullptr;
    QListWidget* m_list = nullptr;
};
