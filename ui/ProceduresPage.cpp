/*
 * Assembles the Procedures page from three parts: a top row with the patient and the print and
 * delete commands, the catalogue area with search, order tabs and two grids, and a detail column
 * for the current catalogue procedure. The search box is driven by the page's event filter: each
 * key release runs the catalogue search again, Enter adds the matching code, and a double-click
 * emits checklistRequested. The catalogue order follows the tab bar, whose tab positions must
 * match CatalogueSearch::Order. The labels follow the patients and catalogue datasets through
 * their dataChange and rowsReset signals, and are filled once at the end of construction.
 */
#include "ui/ProceduresPage.h"

#include "base/RtfText.h"
#include "ui/Captions.h"
#include "ui/DatasetGrid.h"
#include "ui/EntryValidator.h"
#include "workstation/TDM.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <functional>

namespace {
// Headings paired with dataset field names; both grids use this list, so the catalogue and the
// selected procedures share one layout.
QList<DatasetTableModel::Column> procedureColumns()
{
    return {{QStringLiteral("TAVO Code"), QStringLiteral("GENERICCODE")},
            {QStringLiteral("Description"), QStringLiteral("DESCRIPTION")},
            {QStringLiteral("Dept"), QStringLiteral("DEPTNAME")}};
}

QLabel* heading(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    // A dynamic property a style sheet can select with [heading="true"].
    label->setProperty("heading", true);
    return label;
}

DatasetGrid* procedureGrid(Dataset& dataset, const char* name, const QString& caption)
{
    auto* grid = new DatasetGrid(dataset, procedureColumns());
    grid->setObjectName(QString::fromLatin1(name));
    Captions::name(grid, caption);
    // Widths for the code and description columns; the department column keeps its default.
    grid->setColumnWidth(0, 80);
    grid->setColumnWidth(1, 260);
    return grid;
}
} // namespace

// m_catalogue and m_selection follow m_dm in the header, so they are built after it and may use it
// here.
ProceduresPage::ProceduresPage(TDM& dm, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_catalogue(dm.records()), m_selection(dm)
{
    setObjectName(QStringLiteral("p2"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(buildTop());
    auto* body = new QHBoxLayout;
    body->addWidget(buildCatalogue(), 3);
    body->addWidget(buildDetail(), 1);
    layout->addLayout(body, 1);

    // tbPats and tbProcs are reached through the records reference, so these connections last as
    // long as dm's records.
    PatientRecords& records = m_dm.records();
    connect(&records.tbPats, &Dataset::dataChange, this, &ProceduresPage::showPatient);
    connect(&records.tbPats, &Dataset::rowsReset, this, &ProceduresPage::showPatient);
    connect(&records.tbProcs, &Dataset::dataChange, this, &ProceduresPage::showProcedure);
    connect(&records.tbProcs, &Dataset::rowsReset, this, &ProceduresPage::showProcedure);
    // Filled now, since the datasets may not signal before the page is first shown.
    showPatient();
    showProcedure();
}

QWidget* ProceduresPage::buildTop()
{
    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = heading(QStringLiteral(" Select Procedures"), "lbSelectProcedures");
    m_labId = new QLabel;
    m_labId->setObjectName(QStringLiteral("lbProcsRLABID"));
    m_patientName = new QLabel;
    m_patientName->setObjectName(QStringLiteral("lbProcsPatName"));
    row->addWidget(title);
    row->addWidget(m_labId);
    row->addWidget(m_patientName, 1);
    // Each entry pairs a caption and object name with its action; the lambdas capture this, so a
    // click calls the page's members.
    const struct
    {
        const char* caption;
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Print All", "btPrintAll", [this] { m_selection.printAll(); }},
        {"Print One", "btPrintOne", [this] { m_selection.printOne(); }},
        {"Delete One", "btDeleteOne", [this] { m_dm.records().DeleteProcedure(); }},
        {"Delete All", "btDeleteAll", [this] { m_dm.records().DeleteProcedure(QStringLiteral("ALL")); }},
    };
    for (const auto& command : commands) {
        auto* button = new QPushButton(QString::fromLatin1(command.caption));
        button->setObjectName(QString::fromLatin1(command.name));
        // The functor is copied into the connection, so the array may go out of scope.
        connect(button, &QPushButton::clicked, this, command.run);
        row->addWidget(button);
    }
    return top;
}

QWidget* ProceduresPage::buildCatalogue()
{
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setMaxLength(50);
    m_search->setValidator(new EntryValidator(EntryValidator::Case::Upper, m_search));
    m_search->setToolTip(
        QStringLiteral("Type to find, Enter to add; double-click for the procedures ordered often"));
    // The page watches the box's events instead of subclassing it; eventFilter below handles them.
    m_search->installEventFilter(this);
    searchRow->addWidget(Captions::captionFor(m_search, QStringLiteral("Search")));
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // The tab positions 0, 1 and 2 are cast straight to CatalogueSearch::Order in tabsChanging, so
    // this order must match that enum.
    for (const char* tab : {"by Description", "by Frequency", "by Code"})
        m_tabs->addTab(QString::fromLatin1(tab));
    m_tabs->setCurrentIndex(CatalogueSearch::ByDescription);
    connect(m_tabs, &QTabBar::currentChanged, this, &ProceduresPage::tabsChanging);
    layout->addWidget(m_tabs);

    PatientRecords& records = m_dm.records();
    // Built on tbProcs, the same dataset whose current record showProcedure reads.
    m_catalogueGrid = procedureGrid(records.tbProcs, "DBAdvGrid2", QStringLiteral("Catalogue"));
    connect(m_catalogueGrid, &QTableView::doubleClicked, this, &ProceduresPage::DBAdvGrid2DblClick);
    layout->addWidget(m_catalogueGrid, 3);
    layout->addWidget(heading(QStringLiteral(" Selected Procedures"), "lbSelected"));
    // The selected procedures grid is on tbPatProcs; the page keeps no pointer to it.
    layout->addWidget(procedureGrid(records.tbPatProcs, "DBAdvGrid3", QStringLiteral("Selected Procedures")),
                      2);
    // Tab moves from the search box to the order tabs.
    QWidget::setTabOrder(m_search, m_tabs);
    return area;
}

QWidget* ProceduresPage::buildDetail()
{
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("procedureDetail"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(6, 0, 0, 0);
    const auto detail = [layout](const char* name, const QString& caption) {
        auto* value = new QLabel;
        value->setObjectName(QString::fromLatin1(name));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(Captions::captionFor(value, caption));
        layout->addWidget(value);
        return value;
    };
    m_code = detail("lbCode", QStringLiteral("Code"));
    m_description = detail("lbDescription", QStringLiteral("Description"));
    m_handling = detail("lbHandling", QStringLiteral("Handling Code"));
    m_notes = new QTextBrowser;
    m_notes->setObjectName(QStringLiteral("reNotes"));
    m_notes->setReadOnly(true);
    // Clicking a link in the notes does not load it into the browser.
    m_notes->setOpenLinks(false);
    layout->addWidget(Captions::captionFor(m_notes, QStringLiteral("Notes")));
    layout->addWidget(m_notes, 1);
    return area;
}

void ProceduresPage::showPatient()
{
    const Dataset& patients = m_dm.records().tbPats;
    m_labId->setText(patients.text(QStringLiteral("RLABID")));
    m_patientName->setText(patients.recNo() < 0 ? QString() : patients.text(QStringLiteral("patname")));
}

void ProceduresPage::showProcedure()
{
    const Dataset& catalogue = m_dm.records().tbProcs;
    m_code->setText(catalogue.text(QStringLiteral("GENERICCODE")));
    m_description->setText(catalogue.text(QStringLiteral("DESCRIPTION")));
    // The handling code is the catalogue's PARAM1 field.
    m_handling->setText(catalogue.text(QStringLiteral("PARAM1")));
    // notes come from the laboratory: their text is shown, never markup or links they carry
    m_notes->setPlainText(RtfText::plainText(catalogue.text(QStringLiteral("NOTES"))));
}

void ProceduresPage::Edit1KeyUp()
{
    // Runs on every key release, including arrows and modifiers, with the box's full text.
    m_catalogue.find(m_search->text());
}

void ProceduresPage::Edit1KeyPress()
{
    // An empty code means no match, so nothing is added.
    const QString code = m_catalogue.codeFor(m_search->text());
    if (!code.isEmpty())
        m_dm.records().AddProcedure(code);
    // Runs whether or not a code was added, so the next typing replaces the text.
    m_search->selectAll();
}

void ProceduresPage::tabsChanging(int index)
{
    // The tab index is cast directly, relying on the tab order built in buildCatalogue.
    m_catalogue.setOrder(CatalogueSearch::Order(index));
}

void ProceduresPage::DBAdvGrid2DblClick()
{
    // Takes the catalogue's current record rather than the clicked index.
    const QString code = m_dm.records().tbProcs.text(QStringLiteral("GENERICCODE"));
    if (!code.isEmpty())
        m_dm.records().AddProcedure(code);
}

bool ProceduresPage::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other object get the default handling.
    if (watched != m_search)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1KeyPress();
            // Consumed, so the line edit itself never sees Enter.
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        // Not consumed: the release still reaches the box after the search runs.
        Edit1KeyUp();
        break;
    case QEvent::MouseButtonDblClick:
        emit checklistRequested();
        // Consumed, so the box does not also select a word.
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ProceduresPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the page is shown, typing goes straight into the search box.
    m_search->setFocus(Qt::OtherFocusReason);
}
