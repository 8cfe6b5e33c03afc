/*
 * Builds the frameless main window. It has a title area that also drags the window, a side bar of
 * commands, three pages in a stacked widget switched by checkable buttons, a record navigator, and
 * floating panels (search, procedure checklist, status, proxy, maintenance, new version) placed
 * over the central widget outside any layout. Most commands first save or commit the demographics
 * fields and stop when that is refused. The maintenance panel and the price list open only after
 * the pass key prompt accepts. After the login in FormShow, a single-shot timer starts the startup
 * synchronisation cycle. Wait hooks on the two web clients keep the status panel painting during
 * blocking requests, and the destructor removes those hooks.
 */
#include "ui/TfRemoteForm.h"

#include "sync/MaintenanceUpdates.h"
#include "sync/ProgramVersion.h"
#include "sync/StartupCycle.h"
#include "ui/ClickableLabel.h"
#include "ui/DemographicsPage.h"
#include "ui/ExternalOrdersPage.h"
#include "ui/FocusHighlighter.h"
#include "ui/NewVersionPanel.h"
#include "ui/NoticePageWindow.h"
#include "ui/ProcedureChecklistPanel.h"
#include "ui/ProceduresPage.h"
#include "ui/ProxyPanel.h"
#include "ui/ReportCommands.h"
#include "ui/SearchPanel.h"
#include "ui/SendButtonProgress.h"
#include "ui/StatusPanel.h"
#include "ui/SyncWindowView.h"
#include "ui/TfCorrect.h"
#include "ui/TfHelp.h"
#include "ui/TfPass.h"
#include "ui/TfPassKey.h"
#include "ui/Tfcollect.h"
#include "ui/Tfprices.h"
#include "workstation/ProcedureSelection.h"
#include "workstation/TDM.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Tooltip text for commands that are shown but disabled.
const QString kNotAvailable = QStringLiteral("Not available yet");

// One side bar button. Its name becomes the object name that buildSideBar and
// connectReportCommands use to find and connect it.
struct SideCommand
{
    const char* caption;
    const char* name;
    // The commands that work in this version; the others are shown disabled.
    bool available;
    // A separator line follows the command.
    bool groupEnds;
};

// The order here is the top-to-bottom order of the side bar. Every entry is marked available, so
// buildSideBar disables none. A name changed here must be changed in the findChild lookups as
// well.
const SideCommand kSideBar[] = {
    {"Correct MSO", "btCorrect", true, true},
    {"New Order List", "btNewBatch", true, false},
    {"Preliminary Order List", "btOrders", true, false},
    {"Barcode Order", "btOrderBC", true, true},
    {" Send Final List", "btSendBatch", true, true},
    {"Sample Bags", "btSampleBag", true, false},
    {"Find", "btFind", true, true},
    {"Barcode Printer", "brBarcode", true, false},
    {"Report Printer", "brPrinter", true, false},
    {"Proxy  Settings", "btSettings", true, true},
    {"Help", "btHelp", true, true},
    {"Close", "btClose", true, false},
};

// Style sheet for the main window. Its selectors match object names set in this file and by the
// pages and panels. The frameShape="4" rule matches the QFrame::HLine separators that buildSideBar
// adds.
const char* const kTheme = R"(
#central { background: #eef2f7; }
#titleArea { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #163a6b, stop:1 #2d6cb5); }
#titleArea QLabel { color: white; }
#LMDNImage1 { font-size: 20pt; font-weight: bold; }
#lbName { font-size: 12pt; font-weight: bold; }
#sideBar { background: #1f4e8c; }
#sideBar QPushButton { color: white; background: transparent; border: none; text-align: left;
                       padding: 6px 10px; }
#sideBar QPushButton:hover { background: #2d6cb5; }
#sideBar QPushButton:disabled { color: #8fa8c8; }
#sideBar QFrame[frameShape="4"] { color: #6f8fb8; }
#pageButtons QPushButton { padding: 5px 14px; }
#pageButtons QPushButton:checked { background: #2d6cb5; color: white; border: 1px solid #163a6b; }
#Label1 { background: #2d6cb5; color: white; font-weight: bold; padding: 4px; }
#lbRLABID, #lbProcsRLABID, #lbPanelRLABID { color: #c00000; font-weight: bold; font-size: 13pt; padding: 0 8px; }
#lbProcsPatName, #lbPanelPatName { font-weight: bold; font-size: 11pt; }
#p2 QLabel[heading="true"] { background: #2d6cb5; color: white; font-weight: bold; padding: 4px; }
#lbHandling { color: #163a6b; font-size: 22pt; font-weight: bold; }
#lbCode, #lbDescription { font-weight: bold; color: #163a6b; }
#pSearch, #ComPanel, #pnProxy, #Panel1 { background: #f8fbff; border: 2px solid #1f4e8c; border-radius: 6px; }
#pSearch #caption, #ComPanel #caption, #pnProxy #caption, #Panel1 #caption { background: #1f4e8c; color: white;
                       font-weight: bold; padding: 4px; }
#Panel2 { background: #f8fbff; border: 1px solid #1f4e8c; }
#NewVersion { background: #fff8e6; border: 2px solid #b07800; border-radius: 6px; }
#NewVersion #caption { font-weight: bold; color: #7a4f00; }
)";
} // namespace

// The order of the build steps matters. The side bar and title area must exist before
// connectReportCommands and buildSynchronisation look up their widgets. The notebook must exist
// before the FocusHighlighter that watches it, and the highlighter before ReportCommands. The
// resize comes before placePanels and the centring, because both use the window size.
TfRemoteForm::TfRemoteForm(TDM& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    // Without the system frame there is no native title bar, so eventFilter and the two glyph
    // labels provide moving, minimising and closing.
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("CorvaneSystems Fieldpost"));
    m_central = new QWidget;
    m_central->setObjectName(QStringLiteral("central"));
    setCentralWidget(m_central);
    setStyleSheet(QString::fromLatin1(kTheme));

    auto* layout = new QVBoxLayout(m_central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleArea());
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(buildSideBar());
    auto* pageArea = new QVBoxLayout;
    pageArea->setContentsMargins(6, 6, 6, 6);
    pageArea->addWidget(buildPageButtons());
    pageArea->addWidget(buildPages(), 1);
    body->addLayout(pageArea, 1);
    layout->addLayout(body, 1);

    // These panels are children of the central widget but are not added to any layout. They float
    // at the positions set in placePanels and stay hidden until a command shows them.
    m_search = new SearchPanel(m_dm.records().tbPats, m_central);
    connect(m_search, &SearchPanel::closeRequested, this, &TfRemoteForm::btCloseSearchClick);
    m_checklist = new ProcedureChecklistPanel(m_dm.records().tbPats, m_central);
    // Only the stored text "T" selects sorting by description; the default "F" and any other value
    // do not.
    m_checklist->setByDescription(m_dm.settings().GetSetting(QStringLiteral("PROCEDURES.SORT"),
                                                             QStringLiteral("F")) == QLatin1String("T"));
    connect(m_checklist, &ProcedureChecklistPanel::addRequested, this, &TfRemoteForm::btAddProcsClick);
    connect(m_checklist, &ProcedureChecklistPanel::closeRequested, this, &TfRemoteForm::btClosePanel1Click);
    // Sort changes reopen the checklist through Edit1DblClick, which asks openChecklist for the
    // items again with the new byDescription value.
    connect(m_checklist, &ProcedureChecklistPanel::sortChanged, this, &TfRemoteForm::Edit1DblClick);
    m_collect = new Tfcollect(m_dm, this);
    m_passKey = new TfPassKey(m_dm.priceAccess(), this);
    m_prices = new Tfprices(m_dm.link(), this);
    m_correct = new TfCorrect(m_dm.link(), m_dm.prompter(),
                              m_dm.programFolder().filePath(QStringLiteral("RCV.DAT")), this);
    m_helpText = m_dm.settings().GetSettingText(QStringLiteral("HELP.URL"));
    m_comPanel = new StatusPanel(m_dm.clock(), m_central);
    m_proxyPanel = new ProxyPanel(m_dm.link().proxy(), m_central);
    m_maintenance = buildMaintenancePanel();
    buildSynchronisation();
    m_focus = std::make_unique<FocusHighlighter>(m_notebook);
    m_reports = new ReportCommands(m_dm, m_central, *m_focus);
    connectReportCommands();

    resize(kWidth, kHeight);
    placePanels();
    // screen() can be null; the window is then left where resize put it.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // requests block the event loop; the status panel still shows its clock turning
    const auto repaint = [panel = m_comPanel] { panel->refreshWhileBlocked(); };
    // Both hooks hold the status panel pointer. The destructor clears them so the link objects,
    // which outlive this window, never call into a deleted panel.
    m_dm.link().web2().setWaitHook(repaint);
    m_dm.link().download().client().setWaitHook(repaint);
    showPage(0);
}

TfRemoteForm::~TfRemoteForm()
{
    m_dm.link().web2().setWaitHook({});
    m_dm.link().download().client().setWaitHook({});
}

QWidget* TfRemoteForm::buildTitleArea()
{
    m_titleArea = new QWidget;
    m_titleArea->setObjectName(QStringLiteral("titleArea"));
    // A plain QWidget paints no style sheet background without this attribute, so the title
    // gradient would not show.
    m_titleArea->setAttribute(Qt::WA_StyledBackground);
    m_titleArea->setFixedHeight(84);
    // The title area's mouse events go to eventFilter, which drags the frameless window.
    m_titleArea->installEventFilter(this);
    auto* layout = new QHBoxLayout(m_titleArea);
    auto* logo = new ClickableLabel(QStringLiteral("Fieldpost"));
    logo->setObjectName(QStringLiteral("LMDNImage1"));
    logo->setCursor(Qt::ArrowCursor);
    connect(logo, &ClickableLabel::doubleClicked, this, &TfRemoteForm::LMDNImage1DblClick);
    layout->addWidget(logo);
    layout->addStretch(1);

    auto* right = new QVBoxLayout;
    auto* glyphs = new QHBoxLayout;
    glyphs->addStretch();
    auto* minimise = new ClickableLabel;
    minimise->setObjectName(QStringLiteral("Label13"));
    minimise->setPixmap(style()->standardIcon(QStyle::SP_TitleBarMinButton).pixmap(16, 16));
    minimise->setToolTip(QStringLiteral("Minimise"));
    auto* close = new ClickableLabel;
    close->setObjectName(QStringLiteral("Label11"));
    close->setPixmap(style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16, 16));
    close->setToolTip(QStringLiteral("Close"));
    connect(minimise, &ClickableLabel::clicked, this, &QWidget::showMinimized);
    connect(close, &ClickableLabel::clicked, this, &QWidget::close);
    glyphs->addWidget(minimise);
    glyphs->addWidget(close);
    right->addLayout(glyphs);
    auto* name = new QLabel(m_dm.account().name);
    name->setObjectName(QStringLiteral("lbName"));
    name->setAlignment(Qt::AlignRight);
    right->addWidget(name);
    m_webUrl = new ClickableLabel;
    m_webUrl->setObjectName(QStringLiteral("WebURL"));
    m_webUrl->setAlignment(Qt::AlignRight);
    // The label starts hidden and is toggled by double-clicking the logo. buildSynchronisation
    // replaces this tooltip and connects its double-click.
    m_webUrl->setToolTip(QStringLiteral("Full catalogue update: ") + kNotAvailable);
    m_webUrl->hide();
    right->addWidget(m_webUrl);
    auto* version = new QLabel;
    version->setObjectName(QStringLiteral("lbVersion"));
    version->setAlignment(Qt::AlignRight);
    right->addWidget(version);
    layout->addLayout(right);
    return m_titleArea;
}

// Only "Get LabID's" is connected here. The four update buttons start disabled, and
// buildSynchronisation finds them by name to enable and connect them, so this panel must be built
// first. adjustSize gives the free-floating frame its size, since no layout sizes it.
QWidget* TfRemoteForm::buildMaintenancePanel()
{
    auto* panel = new QFrame(m_central);
    panel->setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QHBoxLayout(panel);
    const struct
    {
        const char* caption;
        const char* name;
    } buttons[] = {{"Update Procedure Info", "btUpdateProcs"},
                   {"Update New Lab Count", "btUpdateNewAcc"},
                   {"Update Old Lab Count", "btUpdateOldAcc"},
                   {"Update Depts Information", "btUpdateDepts"},
                   {"Get LabID's", "btGetLabID"}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption));
        button->setObjectName(QString::fromLatin1(b.name));
        layout->addWidget(button);
        if (button->objectName() == QLatin1String("btGetLabID")) {
            connect(button, &QPushButton::clicked, this, &TfRemoteForm::btGetLabIDClick);
        } else {
            button->setEnabled(false);
            button->setToolTip(kNotAvailable);
        }
    }
    panel->adjustSize();
    panel->hide();
    return panel;
}

QWidget* TfRemoteForm::buildSideBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("sideBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedWidth(164);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(4, 10, 4, 10);
    layout->setSpacing(2);
    for (const SideCommand& command : kSideBar) {
        auto* button = new QPushButton(QString::fromLatin1(command.caption));
        button->setObjectName(QString::fromLatin1(command.name));
        button->setEnabled(command.available);
        if (!command.available)
            button->setToolTip(kNotAvailable);
        layout->addWidget(button);
        // A horizontal line is added after each command whose groupEnds is set, splitting the bar
        // into groups.
        if (command.groupEnds) {
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            layout->addWidget(line);
        }
    }
    layout->addStretch();
    // The orders, barcode-order and both printer buttons are not connected here;
    // connectReportCommands connects them to ReportCommands.
    connect(bar->findChild<QPushButton*>(QStringLiteral("btFind")), &QPushButton::clicked, this,
            &TfRemoteForm::btFindClick);
    connect(bar->findChild<QPushButton*>(QStringLiteral("btSendBatch")), &QPushButton::clicked, this,
            &TfRemoteForm::btSendBatchClick);
    connect(bar->findChild<QPushButton*>(QStringLiteral("btNewBatch")), &QPushButton::clicked, this,
            &TfRemoteForm::btNewBatchClick);
    connect(bar->findChild<QPushButton*>(QStringLiteral("btSampleBag")), &QPushButton::clicked, this,
            &TfRemoteForm::btSampleBagClick);
    connect(bar->findChild<QPushButton*>(QStringLiteral("btSettings")), &QPushButton::clicked, this,
            [this] { m_proxyPanel->btSettingsClick(); });
    connect(bar->findChild<QPushButton*>(QStringLiteral("btClose")), &QPushButton::clicked, this,
            &QWidget::close);
    connect(bar->findChild<QPushButton*>(QStringLiteral("btCorrect")), &QPushButton::clicked, this,
            &TfRemoteForm::btCorrectClick);
    connect(bar->findChild<QPushButton*>(QStringLiteral("btHelp")), &QPushButton::clicked, this,
            &TfRemoteForm::btHelpClick);
    return bar;
}

// findChild searches the whole window, so the side bar must already be attached under the central
// widget. Both the barcode printer and report printer buttons go to the same brPrinterClick
// handler.
void TfRemoteForm::connectReportCommands()
{
    const std::pair<const char*, void (ReportCommands::*)()> commands[] = {
        {"btOrders", &ReportCommands::btOrdersClick},
        {"btOrderBC", &ReportCommands::btOrderBCClick},
        {"brBarcode", &ReportCommands::brPrinterClick},
        {"brPrinter", &ReportCommands::brPrinterClick},
    };
    for (const auto& [name, handler] : commands)
        connect(findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, m_reports,
                handler);
}

// The buttons are auto-exclusive with their checkable siblings in the row, so checking one
// unchecks the others. The page numbers 0 to 2 must match the order in which buildPages adds the
// pages and the name list in markPageButton.
QPushButton* TfRemoteForm::pageButton(const QString& caption, const char* name, int page)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    // a screen reader toggles the button instead of clicking it; both show the page
    connect(button, &QPushButton::toggled, this, [this, page](bool checked) {
        // Only the button becoming checked acts; the one losing its check also emits
        // toggled(false), which is ignored.
        if (checked)
            showPage(page);
    });
    // clicking the shown page's button still saves the typing
    connect(button, &QPushButton::clicked, this, [this, page] {
        if (m_notebook->currentIndex() == page)
            showPage(page);
    });
    return button;
}

QWidget* TfRemoteForm::buildPageButtons()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pageButtons"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(pageButton(QStringLiteral("Demographics"), "btDemo", 0));
    layout->addWidget(pageButton(QStringLiteral("Procedures"), "btProcs", 1));
    layout->addWidget(pageButton(QStringLiteral("External Orders"), "btImport", 2));
    auto* prices = new QPushButton(QStringLiteral("Procs Prices"));
    prices->setObjectName(QStringLiteral("btnPrices"));
    prices->hide();
    connect(prices, &QPushButton::clicked, this, &TfRemoteForm::btnPricesClick);
    layout->addWidget(prices);
    layout->addStretch();
    m_navigator = new RecordNavigator(m_dm.records().tbPats);
    connect(m_navigator, &RecordNavigator::clicked, this, &TfRemoteForm::dbNavClick);
    layout->addWidget(m_navigator);
    return row;
}

// Page indexes follow the addWidget order: 0 demographics, 1 procedures, 2 external orders.
QWidget* TfRemoteForm::buildPages()
{
    m_notebook = new QStackedWidget;
    m_notebook->setObjectName(QStringLiteral("Notebook"));
    m_demographics = new DemographicsPage(m_dm);
    connect(m_demographics, &DemographicsPage::titleClicked, this, [this] { m_dm.BuildOrderDocument(); });
    connect(m_demographics, &DemographicsPage::checklistRequested, this, &TfRemoteForm::Edit1DblClick);
    connect(m_demographics, &DemographicsPage::collectRequested, this, &TfRemoteForm::btCollectClick);
    m_notebook->addWidget(m_demographics);
    m_procedures = new ProceduresPage(m_dm);
    connect(m_procedures, &ProceduresPage::checklistRequested, this, &TfRemoteForm::Edit1DblClick);
    m_notebook->addWidget(m_procedures);
    m_notebook->addWidget(new ExternalOrdersPage(m_dm));
    return m_notebook;
}

// The search and checklist panels sit at fixed spots. The status and proxy panels are centred on
// the current window size; for example, a 1024-wide window and a 400-wide panel give x = 312.
void TfRemoteForm::placePanels()
{
    m_search->move(120, 150);
    m_checklist->move(120, 150);
    for (QWidget* panel : {static_cast<QWidget*>(m_comPanel), static_cast<QWidget*>(m_proxyPanel)})
        panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
    m_maintenance->move(200, 4);
}

void TfRemoteForm::showPage(int index)
{
    // a page change saves what is being typed first; a field that refuses its text keeps the page
    if (!m_demographics->SavePatient()) {
        // Resets the checked button to the page still shown, undoing the check the user's click
        // made.
        markPageButton(m_notebook->currentIndex());
        return;
    }
    m_notebook->setCurrentIndex(index);
    markPageButton(index);
}

// Signals of all three buttons are blocked while one is checked, so the auto-exclusive unchecking
// and the new check cannot call showPage again. index must be 0, 1 or 2.
void TfRemoteForm::markPageButton(int index)
{
    const char* names[] = {"btDemo", "btProcs", "btImport"};
    QList<QPushButton*> buttons;
    for (const char* name : names)
        buttons.append(findChild<QPushButton*>(QString::fromLatin1(name)));
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QPushButton* button : buttons)
        blockers.push_back(std::make_unique<QSignalBlocker>(button));
    buttons[index]->setChecked(true);
}

// A refused commit or an empty result from openChecklist leaves the panel closed. Focus
// highlighting is turned off while the checklist is open, and btAddProcsClick turns it back on.
void TfRemoteForm::Edit1DblClick()
{
    if (!m_demographics->commitFields())
        return;
    const auto items = ProcedureSelection(m_dm).openChecklist(m_checklist->byDescription());
    if (!items)
        return;
    m_checklist->showItems(*items);
    m_focus->setEnabled(false);
    m_checklist->show();
    m_checklist->raise();
    m_checklist->list()->setFocus(Qt::OtherFocusReason);
}

// Adds the ticked codes, closes the checklist, and returns to the demographics page; that page
// change saves the record again.
void TfRemoteForm::btAddProcsClick()
{
    ProcedureSelection(m_dm).addSelected(m_checklist->tickedCodes());
    m_checklist->hide();
    m_focus->setEnabled(true);
    showPage(0);
}

void TfRemoteForm::btClosePanel1Click()
{
    m_checklist->hide();
}

// The collect dialog opens only when the patient saves and the dialog's FormShow also returns
// true.
void TfRemoteForm::btCollectClick()
{
    if (!m_demographics->SavePatient() || !m_collect->FormShow())
        return;
    m_collect->exec();
}

void TfRemoteForm::btSampleBagClick()
{
    if (!m_demographics->SavePatient())
        return;
    ProcedureSelection(m_dm).printSampleBags();
}

void TfRemoteForm::btFindClick()
{
    m_demographics->commitFields();
    m_focus->setEnabled(false);
    m_search->show();
    m_search->raise();
}

void TfRemoteForm::btCloseSearchClick()
{
    m_search->hide();
    m_focus->setEnabled(true);
}

// Search opens the search panel without committing. Every other button commits the typed fields
// first and does nothing if the commit is refused. After any handled button, the patient
// procedures are refreshed so they follow the current record.
void TfRemoteForm::dbNavClick(RecordNavigator::Button button)
{
    Dataset& patients = m_dm.records().tbPats;
    if (button == RecordNavigator::Button::Search) {
        btFindClick();
        return;
    }
    if (!m_demographics->commitFields())
        return;
    switch (button) {
    case RecordNavigator::Button::First:
        patients.First();
        break;
    case RecordNavigator::Button::Prior:
        patients.Prior();
        break;
    case RecordNavigator::Button::Next:
        patients.Next();
        break;
    case RecordNavigator::Button::Last:
        patients.Last();
        break;
    case RecordNavigator::Button::Insert:
        patients.Append();
        break;
    case RecordNavigator::Button::Delete:
        // A record still being inserted is dropped without asking; a saved patient is deleted only
        // after a yes to the prompt naming them and their RLABID.
        if (patients.state() == Dataset::State::Insert ||
            m_dm.prompter().askYesNo(
                QStringLiteral("Delete Patient"),
                QStringLiteral("Delete the patient %1 (%2) from the list?")
                    .arg(patients.text(QStringLiteral("patname")), patients.text(QStringLiteral("RLABID")))))
            patients.Delete();
        break;
    case RecordNavigator::Button::Search:
        break;
    }
    m_dm.records().RefreshPatientProcedures();
}

// Shows the pass key prompt on every call, so the price list and the maintenance panel each ask
// again at each opening.
bool TfRemoteForm::passKeyAccepted()
{
    return m_passKey->ask();
}

void TfRemoteForm::btnPricesClick()
{
    if (passKeyAccepted())
        m_prices->exec();
}

// The insurer list is copied again each time, so later changes in the combo box show up. If the
// combo box is not found, an empty list is passed.
void TfRemoteForm::btCorrectClick()
{
    // the same insurer codes, in the same order, as the demographics page offers
    QStringList codes;
    if (auto* insurers = m_demographics->findChild<QComboBox*>(QStringLiteral("InsCombo"))) {
        for (int i = 0; i < insurers->count(); ++i)
            codes.append(insurers->itemText(i));
    }
    m_correct->setInsurerCodes(codes);
    m_correct->exec();
}

// The help dialog is created on first use, then reused and maximised at each opening.
void TfRemoteForm::btHelpClick()
{
    if (!m_help)
        m_help = new TfHelp(m_helpText, this);
    m_help->setWindowState(Qt::WindowMaximized);
    m_help->exec();
}

// Each double-click toggles the service URL label without any prompt. A visible maintenance panel
// is hidden with no key needed, and showing it again needs the pass key.
void TfRemoteForm::LMDNImage1DblClick()
{
    m_webUrl->setVisible(!m_webUrl->isVisible());
    if (m_maintenance->isVisible()) {
        m_maintenance->hide();
        return;
    }
    if (passKeyAccepted()) {
        m_maintenance->show();
        m_maintenance->raise();
    }
}

void TfRemoteForm::btSendBatchClick()
{
    // typed values join the record, which the send saves before it builds the list
    if (!m_demographics->commitFields())
        return;
    // The progress object ties the send to its button and the status panel, and it lives until the
    // function returns. findChild is dereferenced here, so the side bar must hold a button named
    // btSendBatch.
    SendButtonProgress progress(*findChild<QPushButton*>(QStringLiteral("btSendBatch")), *m_comPanel);
    m_dm.SendFinalList(progress, m_dm.prompter(), m_dm.listPrintouts());
}

void TfRemoteForm::btNewBatchClick()
{
    m_dm.NewOrderList(m_dm.prompter());
}

void TfRemoteForm::btGetLabIDClick()
{
    // The URL appears only while the label is toggled visible by the logo double-click.
    m_webUrl->setText(m_dm.link().ServiceUrl());
}

// Reached from the close glyph, the side bar Close button and the new version panel's quit
// callback. A refused save keeps the window open.
void TfRemoteForm::closeEvent(QCloseEvent* event)
{
    // closing keeps what was typed, as a page change does
    if (!m_demographics->SavePatient()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// On a press, the cursor's offset from the window's top-left corner is recorded; moves with the
// left button held keep that offset. For example, with the window at (100,50) and a press at
// (300,70), the offset is (200,20), and a move to (400,90) places the window at (200,70). Both
// events are consumed here.
bool TfRemoteForm::eventFilter(QObject* watched, QEvent* event)
{
    // the window has no system frame: the title area moves it
    if (watched == m_titleArea && event->type() == QEvent::MouseButtonPress) {
        m_dragOffset =
            static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    if (watched == m_titleArea && event->type() == QEvent::MouseMove &&
        (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
        move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The notice window is created on first use and reused for later URLs.
void TfRemoteForm::OpenBrowserWindow(const QString& url)
{
    if (!m_noticePage)
        m_noticePage = new NoticePageWindow(this);
    m_noticePage->open(url);
}

// The panel's browser callback calls through m_openBrowser, so assigning a different function to
// that member later changes what the panel opens. The panel's three callbacks are: save the
// patient, open a URL, and close the window and then quit the application.
void TfRemoteForm::buildSynchronisation()
{
    m_openBrowser = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    const auto openBrowser = [this](const QString& url) { m_openBrowser(url); };
    m_newVersion = new NewVersionPanel(m_dm.settings(), m_dm.prompter(),
                                       {[this] { return m_demographics->SavePatient(); }, openBrowser,
                                        [this] {
                                            close();
                                            QApplication::quit();
                                        }},
                                       m_central);
    m_newVersion->move((width() - m_newVersion->width()) / 2, (height() - m_newVersion->height()) / 2);
    m_syncView = std::make_unique<SyncWindowView>(*this, *m_newVersion);
    m_updates = std::make_unique<MaintenanceUpdates>(m_dm.syncServices(), *m_syncView,
                                                     [this] { m_dm.reopenDatabase(); });

    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"btUpdateProcs", [this] { m_updates->btUpdateProcsClick(); }},
        {"btUpdateNewAcc", [this] { m_updates->btUpdateNewAccClick(); }},
        {"btUpdateOldAcc", [this] { m_updates->btUpdateOldAccClick(); }},
        {"btUpdateDepts", [this] { m_updates->btUpdateDeptsClick(); }}};
    // The names must match buildMaintenancePanel, because the found pointer is used without a null
    // check. This enables the update buttons that buildMaintenancePanel left disabled and routes
    // them to MaintenanceUpdates.
    for (const auto& [name, handler] : buttons) {
        auto* button = m_maintenance->findChild<QPushButton*>(QString::fromLatin1(name));
        button->setEnabled(true);
        button->setToolTip(QString());
        connect(button, &QPushButton::clicked, this, handler);
    }
    m_webUrl->setToolTip(QStringLiteral("Double-click: update departments, catalogue and usage counters"));
    connect(m_webUrl, &ClickableLabel::doubleClicked, this, &TfRemoteForm::WebURLDblClick);

    // Fires once, 5000 ms after FormShow starts it, so the window can appear before the startup
    // synchronisation begins.
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(5000);
    connect(&m_timer1, &QTimer::timeout, this, &TfRemoteForm::Timer1Timer);
}

// Returns false only when the login is refused. The login dialog is scoped so that it is destroyed
// before the notebook is hidden and the timer is started.
bool TfRemoteForm::FormShow()
{
    // a workstation not yet installed for an account has no login and nothing to synchronise
    if (m_dm.account().number.trimmed().isEmpty())
        return true;
    {
        TfPass login(m_dm.settings(), m_dm.prompter(), this);
        login.setVersionText(ProgramVersion());
        login.exec();
        if (!login.loginAccepted())
            return false;
    }
    m_notebook->hide();
    m_timer1.start();
    return true;
}

void TfRemoteForm::Timer1Timer()
{
    m_timer1.stop();
    // Runs the startup cycle with the schema upgrade flag, the workstation number and callbacks
    // that re-read the account settings and reopen the database.
    StartupCycle cycle(m_dm.syncServices(), *m_syncView,
                       {m_dm.SchemaUpgraded, m_dm.WorkstationNumber(), [this] { m_dm.readAccountSettings(); },
                        [this] { m_dm.reopenDatabase(); }});
    cycle.run();
}

// Passes the double-click on the service URL label to MaintenanceUpdates.
void TfRemoteForm::WebURLDblClick()
{
    m_updates->WebURLDblClick();
}
