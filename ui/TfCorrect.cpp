/*
 * Builds a dialog over RejectedRecords: a read-only grid of its table, read-only fields for the
 * current row, and an insurer box and a member box that are the only editable values. Typing sets
 * m_editing unless m_showing marks the fields as being filled by the code itself. commitEdit
 * writes the typed pair into the row before the row changes, before an upload and on Save.
 * Download and upload run while a BusyIndicator holds the progress bar, then refreshGrid reloads
 * the model and moves to the first row.
 */
#include "ui/TfCorrect.h"

#include "base/ColumnValue.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "ui/BusyIndicator.h"
#include "ui/Captions.h"
#include "ui/EntryValidator.h"
#include "ui/MemoryTableModel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QList<MemoryTableModel::Column> kGrid = {
    {"WDATE", "WDATE"}, {"LABID", "LABID", true}, {"NAME", "NAME"},
    {"BDATE", "BDATE"}, {"SEX", "SEX"},           {"AGE", "AGE", true},
    {"AGEU", "AGEU"},   {"INSID", "INSID"},       {"MEMBERID", "MEMBERID"}};

// Read-only fields of the current row: caption and column.
const std::pair<const char*, const char*> kShown[] = {
    {"LABID", "LABID"}, {"MEDONEID", "MEDONEID"}, {"NAME", "NAME"}, {"BDATE", "BDATE"},
    {"AGE", "AGE"},     {"AGEU", "AGEU"},         {"SEX", "SEX"},   {"PHYSICIAN", "PHYSICIAN"}};

QPushButton* button(const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QString textAt(const MemoryTable& table, int row, const QString& column)
{
    const int index = table.columnIndex(column);
    // A row of -1, meaning no current row, or a column the table lacks gives empty text, so
    // showRow clears the fields.
    if (row < 0 || index < 0)
        return {};
    return ColumnValue::text(table.columns()[index], table.valueAt(row, index));
}
} // namespace

TfCorrect::TfCorrect(RemoteLink& link, Prompter& prompter, const QString& workingFile, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_records(link, prompter, workingFile)
{
    setObjectName(QStringLiteral("TfCorrect"));
    setWindowTitle(QStringLiteral("Correct Information"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("MSO 8.3"));
    heading->setObjectName(QStringLiteral("lbMso"));
    heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #163a6b;"));
    layout->addWidget(heading);

    m_model = new MemoryTableModel(m_records.table(), kGrid, this);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setAccessibleName(QStringLiteral("Rejected records"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Section 2 is NAME in kGrid, so the name column takes the spare width.
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChosen(current.row()); });
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildFields());

    m_pb = new QProgressBar;
    m_pb->setObjectName(QStringLiteral("pb"));
    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    m_pb->setRange(0, 0);
    m_pb->hide();
    layout->addWidget(m_pb);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lbStatus"));
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    auto* download = button(QStringLiteral("Download Rejected"), "btNewBatch");
    auto* upload = button(QStringLiteral("Upload Corrected"), "AdvGlowButton1");
    auto* save = button(QStringLiteral("Save Changes"), "btSavePat");
    auto* close = button(QStringLiteral("Close"), "btClose");
    for (QPushButton* b : {download, upload, save})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(download, &QPushButton::clicked, this, &TfCorrect::btNewBatchClick);
    connect(upload, &QPushButton::clicked, this, &TfCorrect::AdvGlowButton1Click);
    connect(save, &QPushButton::clicked, this, &TfCorrect::btSavePatClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 600);
    // Starts on row -1, which empties the fields and disables both editors until a row exists.
    showRow();
}

QWidget* TfCorrect::buildFields()
{
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    int index = 0;
    for (const auto& [caption, column] : kShown) {
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("e") + QString::fromLatin1(column));
        field->setReadOnly(true);
        m_shown.insert(QString::fromLatin1(column), field);
        // Four fields to a grid row, each caption above its field: index 5 puts its caption at row
        // 2, column 1 and its field at row 3, column 1. The eight entries fill rows 0 to 3, so the
        // editors go in rows 4 and 5.
        grid->addWidget(Captions::captionFor(field, QString::fromLatin1(caption)), index / 4 * 2, index % 4);
        grid->addWidget(field, index / 4 * 2 + 1, index % 4);
        ++index;
    }
    m_insurer = new QComboBox;
    m_insurer->setObjectName(QStringLiteral("InsCombo"));
    m_insurer->setEditable(true);
    // NoInsert keeps typed codes out of the list while the typed text is still kept.
    m_insurer->setInsertPolicy(QComboBox::NoInsert);
    m_insurer->lineEdit()->setMaxLength(RejectedRecords::kValueWidth);
    m_insurer->setValidator(new EntryValidator(EntryValidator::Case::Upper, m_insurer));
    m_member = new QLineEdit;
    m_member->setObjectName(QStringLiteral("eMEMBERID"));
    m_member->setMaxLength(RejectedRecords::kValueWidth);
    m_member->setValidator(new EntryValidator(EntryValidator::Case::Upper, m_member));
    grid->addWidget(Captions::captionFor(m_insurer, QStringLiteral("Insurance")), 4, 0);
    grid->addWidget(m_insurer, 5, 0);
    grid->addWidget(Captions::captionFor(m_member, QStringLiteral("Member ID")), 4, 1);
    grid->addWidget(m_member, 5, 1);
    // Signals fired while showRow or setInsurerCodes fill the boxes are ignored, so only a
    // person's typing marks the row as edited.
    const auto edited = [this] {
        if (!m_showing)
            m_editing = true;
    };
    connect(m_insurer, &QComboBox::currentTextChanged, this, edited);
    connect(m_member, &QLineEdit::textChanged, this, edited);
    return box;
}

void TfCorrect::setInsurerCodes(const QStringList& codes)
{
    m_showing = true;
    // clear() would drop the typed text, so it is saved and put back once the list has been
    // replaced.
    const QString typed = m_insurer->currentText();
    m_insurer->clear();
    m_insurer->addItems(codes);
    m_insurer->setEditText(typed);
    m_showing = false;
}

void TfCorrect::btNewBatchClick()
{
    bool replaced = false;
    {
        // The block ends the indicator's lifetime before the status and the grid are updated.
        const BusyIndicator busy(m_pb);
        replaced = m_records.download();
    }
    // When nothing was replaced, pending typing and the grid stay as they were.
    if (!replaced)
        return;
    m_editing = false;
    m_status->setText(QStringLiteral("Rejected records: %1").arg(m_records.table().rowCount()));
    refreshGrid(0);
}

void TfCorrect::btSavePatClick()
{
    commitEdit();
}

void TfCorrect::AdvGlowButton1Click()
{
    // A correction the row refuses stops here, before anything is sent.
    if (!commitEdit())
        return;
    RejectedRecords::UploadResult result;
    {
        const BusyIndicator busy(m_pb);
        result = m_records.upload();
    }
    // When nothing was sent, the grid, the typing and the status are left untouched.
    if (result.sent == 0)
        return;
    m_editing = false;
    refreshGrid(0);
    // A negative stillRejected means the laboratory could not be asked what is still rejected; the
    // count sent is shown anyway.
    if (result.stillRejected < 0) {
        m_status->setText(
            QStringLiteral("Corrections sent: %1; the laboratory could not be asked what is still "
                           "rejected")
                .arg(result.sent));
        return;
    }
    m_status->setText(QStringLiteral("Corrections sent: %1; still rejected: %2")
                          .arg(result.sent)
                          .arg(result.stillRejected));
    if (result.notTaken > 0)
        m_prompter.ShowNotice(
            QStringLiteral("Corrections not taken"),
            QStringLiteral("%1 of the %2 corrected records are still rejected by the laboratory.")
                .arg(result.notTaken)
                .arg(result.sent));
}

bool TfCorrect::commitEdit()
{
    // With nothing typed since the last show, or with no row, there is nothing to write, so the
    // caller may go on.
    if (!m_editing || m_row < 0)
        return true;
    try {
        // A FieldpostError leaves m_editing set, so the typing stays and is tried again at the
        // next commit.
        m_records.setCorrection(m_row, m_insurer->currentText(), m_member->text());
    } catch (const FieldpostError& error) {
        m_prompter.ShowNotice(QStringLiteral("Correction not saved"), error.message());
        return false;
    }
    m_editing = false;
    m_model->refresh();
    // Selects the row again after the refresh; goToRow blocks signals, so this does not call
    // rowChosen.
    goToRow(m_row);
    return true;
}

void TfCorrect::rowChosen(int row)
{
    // Choosing the row already shown keeps its typing untouched.
    if (row == m_row)
        return;
    // moving to another row keeps what was typed in the row left
    if (!commitEdit()) {
        // Puts the selection back on the row whose typing was refused.
        goToRow(m_row);
        return;
    }
    m_row = row;
    showRow();
}

void TfCorrect::goToRow(int row)
{
    // Blocking the selection model's signals keeps these changes from calling rowChosen.
    const QSignalBlocker blocker(m_grid->selectionModel());
    if (row < 0 || row >= m_model->rowCount()) {
        m_grid->clearSelection();
        return;
    }
    m_grid->selectRow(row);
    // NoUpdate moves the current index without disturbing the selection that selectRow just made.
    m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
}

void TfCorrect::refreshGrid(int row)
{
    m_model->refresh();
    // An empty table gives -1, which clears the selection and the fields.
    m_row = m_model->rowCount() > 0 ? row : -1;
    goToRow(m_row);
    showRow();
}

void TfCorrect::showRow()
{
    // m_showing keeps the setText calls below from marking the row as edited.
    m_showing = true;
    const MemoryTable& table = m_records.table();
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it)
        it.value()->setText(textAt(table, m_row, it.key()));
    m_insurer->setEditText(textAt(table, m_row, QStringLiteral("INSID")));
    m_member->setText(textAt(table, m_row, QStringLiteral("MEMBERID")));
    // With no row, both editors are disabled, so nothing can be typed for it.
    m_insurer->setEnabled(m_row >= 0);
    m_member->setEnabled(m_row >= 0);
    m_showing = false;
}
