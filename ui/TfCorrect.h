#pragma once

#include "sync/RejectedRecords.h"

#include <QDialog>
#include <QMap>

class MemoryTableModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

// "Correct Information": the account's rejected records, their insurer code and member number
// entered row by row, and the corrections sent back. The table outlives the window's closing.
class TfCorrect : public QDialog
{
    Q_OBJECT
public:
    TfCorrect(RemoteLink& link, Prompter& prompter, const QString& workingFile, QWidget* parent = nullptr);

    // The insurer box offers these codes, in this order, and takes a typed one.
    void setInsurerCodes(const QStringList& codes);
    void btNewBatchClick();
    void btSavePatClick();
    void AdvGlowButton1Click();
    const RejectedRecords& records() const { return m_records; }
    // The row the fields show; -1 when none.
    int currentRow() const { return m_row; }

private:
    QWidget* buildFields();
    void goToRow(int row);
    void rowChosen(int row);
    void showRow();
    // Writes the typed insurer code and member number into the row; false, after a notice,
    // when the row refuses them (the typing stays).
    bool commitEdit();
    void refreshGrid(int row);

    Prompter& m_prompter;
    RejectedRecords m_records;
    MemoryTableModel* m_model;
    QTableView* m_grid;
    QMap<QString, QLineEdit*> m_shown;
    QComboBox* m_insurer;
    QLineEdit* m_member;
    QProgressBar* m_pb;
    QLabel* m_status;
    int m_row = -1;
    bool m_editing = false;
    bool m_showing = false;
};
