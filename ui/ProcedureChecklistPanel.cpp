/*
 * Builds a fixed-size, initially hidden frame listing procedures as checkable lines, with buttons
 * and a sort box that only emit signals for the owner to act on. showItems fills the list from
 * ProcedureChecklist items, storing each item's code under its own role, and tickedCodes reads
 * those codes back from the checked lines. The patient labels follow the patients dataset: they
 * are filled at construction, on every dataChange and after each showItems. Adding procedures and
 * rebuilding the list in another order are left to whoever handles addRequested and sortChanged.
 */
#include "ui/ProcedureChecklistPanel.h"

#include "store/Dataset.h"
#include "ui/Captions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Qt::UserRole is the first role free for application data, so the code never clashes with the
// line's text or check state.
constexpr int kCodeRole = Qt::UserRole;
}

ProcedureChecklistPanel::ProcedureChecklistPanel(Dataset& patients, QWidget* parent)
    : QFrame(parent), m_patients(patients)
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::Box);
    // Fixed at 600 by 440 pixels; the list takes the height the rows above leave.
    setFixedSize(600, 440);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral(" Select Procedures"));
    caption->setObjectName(QStringLiteral("caption"));
    layout->addWidget(caption);

    auto* patientRow = new QHBoxLayout;
    m_labId = new QLabel;
    m_labId->setObjectName(QStringLiteral("lbPanelRLABID"));
    m_patientName = new QLabel;
    m_patientName->setObjectName(QStringLiteral("lbPanelPatName"));
    patientRow->addWidget(m_labId);
    patientRow->addWidget(m_patientName, 1);
    layout->addLayout(patientRow);

    auto* commands = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add Selected Procedures"));
    add->setObjectName(QStringLiteral("btAddProcs"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btClosePanel1"));
    m_byDescription = new QCheckBox(QStringLiteral("Sort by Description"));
    m_byDescription->setObjectName(QStringLiteral("cbByDesc"));
    commands->addWidget(add);
    commands->addWidget(close);
    commands->addStretch();
    commands->addWidget(m_byDescription);
    layout->addLayout(commands);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("chkProcs"));
    Captions::name(m_list, QStringLiteral("Procedures"));
    layout->addWidget(m_list, 1);

    connect(add, &QPushButton::clicked, this, &ProcedureChecklistPanel::addRequested);
    connect(close, &QPushButton::clicked, this, &ProcedureChecklistPanel::closeRequested);
    // clicked, not toggled: setByDescription changes the box without emitting sortChanged.
    connect(m_byDescription, &QCheckBox::clicked, this, &ProcedureChecklistPanel::sortChanged);
    connect(&m_patients, &Dataset::dataChange, this, &ProcedureChecklistPanel::showPatient);
    showPatient();
    hide();
}

bool ProcedureChecklistPanel::byDescription() const
{
    return m_byDescription->isChecked();
}

void ProcedureChecklistPanel::setByDescription(bool byDescription)
{
    m_byDescription->setChecked(byDescription);
}

void ProcedureChecklistPanel::showItems(const QList<ProcedureChecklist::Item>& items)
{
    // clear() deletes the old lines, so any ticks are lost.
    m_list->clear();
    for (const ProcedureChecklist::Item& item : items) {
        auto* line = new QListWidgetItem(item.line(), m_list);
        line->setData(kCodeRole, item.code);
        // Setting a check state is what makes the box appear; each line starts unchecked.
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        line->setCheckState(Qt::Unchecked);
    }
    showPatient();
}

QStringList ProcedureChecklistPanel::tickedCodes() const
{
    QStringList codes;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem* line = m_list->item(row);
        // The stored code is taken, never the line text.
        if (line->checkState() == Qt::Checked)
            codes.append(line->data(kCodeRole).toString());
    }
    return codes;
}

void ProcedureChecklistPanel::showPatient()
{
    m_labId->setText(m_patients.text(QStringLiteral("RLABID")));
    // With no current record (recNo below 0) the name stays blank; the lab ID is set from whatever
    // text() returns.
    m_patientName->setText(m_patients.recNo() < 0 ? QString() : m_patients.text(QStringLiteral("patname")));
}
