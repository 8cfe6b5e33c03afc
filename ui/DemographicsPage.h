#pragma once

#include "workstation/ProcedureSelection.h"

#include <QWidget>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class RecordForm;
class TDM;

// The Demographics page: the current patient's fields bound to the patient list, the parameter
// grid, the patient's procedures and the buttons that create and save patients.
class DemographicsPage : public QWidget
{
    Q_OBJECT
public:
    explicit DemographicsPage(TDM& dm, QWidget* parent = nullptr);

    // Stores what was typed and not yet stored into the record; false when a field refused it.
    bool commitFields();
    // Stores the typing, then writes the record when it is being edited or inserted; false
    // when a field refused its text (the record stays in editing).
    bool SavePatient();

    void btNewPatClick();
    void btSavePatClick() { SavePatient(); }
    void btEditParamClick();

signals:
    // The title bar " Patient's Demographics" was clicked.
    void titleClicked();
    // "Select": the checklist of often ordered procedures.
    void checklistRequested();
    // "CollectTime": the collection date and time dialog.
    void collectRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPatientBox();
    QWidget* buildHospitalBox();
    QWidget* buildParameterBox();
    QWidget* buildProcedureBox();
    QWidget* buildNotesBox();
    QLineEdit* addLine(const char* name, const QString& column, int maxLength, bool upperCase = true);
    void bindFields();
    void setTabOrder();
    void updateState();
    void showRefusal(const QString& message);
    // Characters above code 127 typed into the last name become "_"; true when it replaced one.
    bool eLastKeyPress(QLineEdit* edit, QKeyEvent* key);
    void eBDateAfterExit();

    TDM& m_dm;
    ProcedureSelection m_selection;
    RecordForm* m_form;
    QList<QLineEdit*> m_lines;
    QLineEdit* m_bdate = nullptr;
    QComboBox* m_insurer = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QTableView* m_params = nullptr;
    QTableView* m_procedures = nullptr;
    QLabel* m_labId = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_hint = nullptr;
};
