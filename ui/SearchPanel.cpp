/*
 * Shows the patient dataset in a read-only table through DatasetTableModel, with find, highlight
 * and close controls. The grid and the dataset follow each other. Picking a row moves the dataset,
 * and a model reset or a whole-record dataChange selects the dataset's current row again.
 * m_following breaks the loop between those two directions while showCurrent moves the selection.
 * The find controls ask the model for a matching row, starting from the current record, and move
 * the dataset there. Close only emits closeRequested.
 */
#include "ui/SearchPanel.h"

#include "store/Dataset.h"
#include "ui/DatasetTableModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QList<DatasetTableModel::Column> searchColumns()
{
    // Each pair is a header caption followed by the dataset column it reads.
    return {{QStringLiteral("LabID"), QStringLiteral("RLABID")},
            {QStringLiteral("Patient Name"), QStringLiteral("patname")},
            {QStringLiteral("BDate"), QStringLiteral("BDATE")},
            {QStringLiteral("Sex"), QStringLiteral("SEX")},
            {QStringLiteral("Age"), QStringLiteral("AGE")},
            {QStringLiteral("AgeU"), QStringLiteral("AGEU")},
            {QStringLiteral("Physician"), QStringLiteral("PHYSICIAN")},
            {QStringLiteral("External ID"), QStringLiteral("EXLABID")},
            {QStringLiteral("Location"), QStringLiteral("LOCATION")},
            {QStringLiteral("Room"), QStringLiteral("ROOM")}};
}
} // namespace

SearchPanel::SearchPanel(Dataset& patients, QWidget* parent)
    : QFrame(parent), m_patients(patients), m_model(new DatasetTableModel(patients, searchColumns(), this))
{
    setObjectName(QStringLiteral("pSearch"));
    setFrameShape(QFrame::Box);
    setFixedSize(780, 440);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral(" Search"));
    caption->setObjectName(QStringLiteral("caption"));
    layout->addWidget(caption);

    m_grid = new QTableView;
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Column 1 is Patient Name in the list above.
    m_grid->setColumnWidth(1, 200);
    layout->addWidget(m_grid, 1);

    auto* bar = new QHBoxLayout;
    m_searchText = new QLineEdit;
    m_searchText->setObjectName(QStringLiteral("searchText"));
    m_searchText->setPlaceholderText(QStringLiteral("Find..."));
    auto* next = new QPushButton(QStringLiteral("Find Next"));
    next->setObjectName(QStringLiteral("findNext"));
    auto* previous = new QPushButton(QStringLiteral("Find Previous"));
    previous->setObjectName(QStringLiteral("findPrevious"));
    m_highlight = new QCheckBox(QStringLiteral("Highlight"));
    m_highlight->setObjectName(QStringLiteral("highlight"));
    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("searchResult"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btCloseSearch"));
    bar->addWidget(m_searchText, 1);
    bar->addWidget(next);
    bar->addWidget(previous);
    bar->addWidget(m_highlight);
    bar->addWidget(m_result);
    bar->addStretch();
    bar->addWidget(close);
    layout->addLayout(bar);

    connect(next, &QPushButton::clicked, this, &SearchPanel::findNext);
    connect(previous, &QPushButton::clicked, this, &SearchPanel::findPrevious);
    connect(m_searchText, &QLineEdit::returnPressed, this, &SearchPanel::findNext);
    // Highlighting uses the search text only while the box is checked; an empty string turns it
    // off. The handler runs on both toggling and typing.
    auto highlight = [this] {
        m_model->setHighlight(m_highlight->isChecked() ? m_searchText->text() : QString());
    };
    connect(m_highlight, &QCheckBox::toggled, this, highlight);
    connect(m_searchText, &QLineEdit::textChanged, this, highlight);
    connect(close, &QPushButton::clicked, this, &SearchPanel::closeRequested);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Moving only on a real change of row avoids a moveTo on the same record, and
                // m_following skips moves caused by showCurrent itself.
                if (!m_following && current.isValid() && current.row() != m_patients.recNo())
                    m_patients.moveTo(current.row());
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, &SearchPanel::showCurrent);
    connect(&m_patients, &Dataset::dataChange, this, [this](const QString& column) {
        // Only an empty column name, which means the whole record changed, re-syncs the selection;
        // single-field edits leave it alone.
        if (column.isEmpty())
            showCurrent();
    });
    hide();
}

void SearchPanel::showCurrent()
{
    const int row = m_patients.recNo();
    // Rows outside the model, including −1 when there is no current record, leave the selection
    // unchanged.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_following = true;
    m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
    m_grid->scrollTo(m_model->index(row, 0));
    m_following = false;
}

void SearchPanel::findNext()
{
    find(true);
}

void SearchPanel::findPrevious()
{
    find(false);
}

void SearchPanel::find(bool forward)
{
    const int row = m_model->findRow(m_searchText->text(), m_patients.recNo(), forward);
    // A hit clears any earlier "Not found" message.
    m_result->setText(row < 0 ? QStringLiteral("Not found") : QString());
    if (row >= 0)
        m_patients.moveTo(row);
}
