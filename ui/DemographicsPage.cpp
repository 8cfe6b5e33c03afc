/*
 * Builds the Demographics page. Each build step creates its inputs and records the line edits in a
 * list. The record form then binds them to the patient dataset, beside the parameter grid, the
 * procedure grid and the command buttons. Construction order matters: the boxes must exist inside
 * this page's widget tree before fields are bound and before the tab chain looks them up by object
 * name. On the dataset's state, reset and data signals the page re-reads the dataset to update the
 * status text, the lab ID and whether the form may be edited. An event filter on each line edit
 * the page creates turns Enter into Tab, replaces non-ASCII typing in the last name and handles
 * the Insert key.
 */
#include "ui/DemographicsPage.h"

#include "ui/Captions.h"
#include "ui/ClickableLabel.h"
#include "ui/DatasetGrid.h"
#include "ui/EntryValidator.h"
#include "ui/ParameterCellDelegate.h"
#include "ui/ParameterCells.h"
#include "ui/ParameterGridModel.h"
#include "ui/RecordForm.h"
#include "workstation/TDM.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace {
// The button has no parent until a layout places it into a widget.
QPushButton* button(const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// "3/4/2023" as the mask leaves it becomes "03/04/2023"; the mask's separators alone are no date.
QString birthDateText(const QString& masked)
{
    const QStringList parts = masked.split(u'/');
    if (parts.join(QString()).trimmed().isEmpty())
        return QString();
    // Text that does not split into exactly three parts, e.g. "12/2023", goes back unchanged
    // rather than padded.
    if (parts.size() != 3)
        return masked;
    // Only month and day are padded to two digits and the year part is kept as typed, so "3/4/23"
    // gives "03/04/23".
    return parts[0].rightJustified(2, u'0') + u'/' + parts[1].rightJustified(2, u'0') + u'/' + parts[2];
}

QString stateText(const Dataset& patients)
{
    // Edit and Insert are reported as such; Browse also tells whether the list is empty and points
    // to the New Patient button.
    switch (patients.state()) {
    case Dataset::State::Edit:
        return QStringLiteral("Patients: editing");
    case Dataset::State::Insert:
        return QStringLiteral("Patients: inserting");
    case Dataset::State::Browse:
        return patients.recordCount() > 0 ? QStringLiteral("Patients: browsing")
                                          : QStringLiteral("Patients: the list is empty - press New Patient");
    case Dataset::State::Inactive:
        break;
    }
    // Inactive, and any value the switch does not list, reads as closed.
    return QStringLiteral("Patients: closed");
}

// Puts the caption in column 0 and the field in column 1 of a new row below those already used;
// column 1 takes the spare width.
void addRow(QGridLayout* grid, const QString& caption, QWidget* field)
{
    const int row = grid->rowCount();
    grid->addWidget(Captions::captionFor(field, caption), row, 0);
    grid->addWidget(field, row, 1);
    grid->setColumnStretch(1, 1);
}
} // namespace

// The record form is created on the patient dataset before any field exists; the fields are bound
// to it later, in bindFields.
DemographicsPage::DemographicsPage(TDM& dm, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_selection(dm), m_form(new RecordForm(dm.records().tbPats, this))
{
    setObjectName(QStringLiteral("p1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* titleRow = new QHBoxLayout;
    auto* title = new ClickableLabel(QStringLiteral(" Patient's Demographics"));
    title->setObjectName(QStringLiteral("Label1"));
    title->setToolTip(QStringLiteral("Writes the order document ORDER.XML without sending it"));
    // Clicking the title only emits titleClicked; whatever the tooltip describes is done by
    // whoever listens to that signal.
    connect(title, &ClickableLabel::clicked, this, &DemographicsPage::titleClicked);
    m_labId = new QLabel;
    m_labId->setObjectName(QStringLiteral("lbRLABID"));
    m_labId->setMinimumWidth(150);
    m_labId->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(m_labId);
    layout->addLayout(titleRow);

    auto* top = new QHBoxLayout;
    // Stretch factors 5:5:4 share the top row's width; in the bottom row the procedures get twice
    // the notes' width, and that row takes the page's spare height.
    top->addWidget(buildPatientBox(), 5);
    top->addWidget(buildHospitalBox(), 5);
    top->addWidget(buildParameterBox(), 4);
    layout->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildProcedureBox(), 2);
    bottom->addWidget(buildNotesBox(), 1);
    layout->addLayout(bottom, 1);

    auto* actions = new QHBoxLayout;
    auto* newPatient = button(QStringLiteral("New Patient"), "btNewPat");
    auto* save = button(QStringLiteral("Save Changes"), "btSavePat");
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lbStatus"));
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("lbHint"));
    m_hint->setStyleSheet(QStringLiteral("color: #b00020;"));
    actions->addWidget(newPatient);
    actions->addWidget(save);
    actions->addWidget(m_hint, 1);
    actions->addWidget(m_status);
    layout->addLayout(actions);
    connect(newPatient, &QPushButton::clicked, this, &DemographicsPage::btNewPatClick);
    connect(save, &QPushButton::clicked, this, &DemographicsPage::btSavePatClick);

    // Binding and tab order need every field built, and findChild needs the fields inside this
    // page's widget tree, so both come after the layouts are filled.
    bindFields();
    setTabOrder();
    Dataset& patients = m_dm.records().tbPats;
    connect(&patients, &Dataset::stateChanged, this, &DemographicsPage::updateState);
    connect(&patients, &Dataset::rowsReset, this, &DemographicsPage::updateState);
    connect(&patients, &Dataset::dataChange, this, &DemographicsPage::updateState);
    // One call now, so that the status, the lab ID and the editable state match the dataset before
    // any signal arrives.
    updateState();
}

// Each line edit gets an object name, its dataset column in the "column" property that bindFields
// reads, a limit of maxLength characters and an entry validator; the page filters its events and
// keeps it in m_lines for binding.
QLineEdit* DemographicsPage::addLine(const char* name, const QString& column, int maxLength, bool upperCase)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setProperty("column", column);
    edit->setMaxLength(maxLength);
    edit->setValidator(
        new EntryValidator(upperCase ? EntryValidator::Case::Upper : EntryValidator::Case::AsTyped, edit));
    edit->installEventFilter(this);
    m_lines.append(edit);
    return edit;
}

QWidget* DemographicsPage::buildPatientBox()
{
    auto* box = new QGroupBox(QStringLiteral("Patient Information"));
    auto* grid = new QGridLayout(box);
    addRow(grid, QStringLiteral("(1a) Last Name"), addLine("eLast", QStringLiteral("PLAST"), 24));
    addRow(grid, QStringLiteral("(1b) Name/Initial"), addLine("eName", QStringLiteral("PNAME"), 14));
    // The birth date is not made by addLine: it has an input mask instead of a validator, no
    // "column" property, and is bound separately in bindFields.
    m_bdate = new QLineEdit;
    m_bdate->setObjectName(QStringLiteral("eBDate"));
    m_bdate->setInputMask(QStringLiteral("99/99/9999;_"));
    m_bdate->installEventFilter(this);
    addRow(grid, QStringLiteral("(2) BDate mm/dd/yyyy"), m_bdate);
    auto* age = new QWidget;
    auto* ageRow = new QHBoxLayout(age);
    ageRow->setContentsMargins(0, 0, 0, 0);
    // The age line replaces addLine's upper-case validator with one that takes at most three
    // digits, as typed.
    QLineEdit* years = addLine("eAge", QStringLiteral("AGE"), 3);
    years->setValidator(
        new EntryValidator(EntryValidator::Case::AsTyped, QStringLiteral("[0-9]{0,3}"), years));
    QLineEdit* unit = addLine("eAU", QStringLiteral("AGEU"), 1);
    unit->setFixedWidth(32);
    Captions::name(unit, QStringLiteral("Age Unit"));
    ageRow->addWidget(years);
    ageRow->addWidget(unit);
    // Age and unit share one grid row inside a widget, so the row is added by hand, with the
    // caption bound to the years field.
    const int ageRowIndex = grid->rowCount();
    grid->addWidget(Captions::captionFor(years, QStringLiteral("(3) Age")), ageRowIndex, 0);
    grid->addWidget(age, ageRowIndex, 1);
    addRow(grid, QStringLiteral("(4) Gender"), addLine("eSex", QStringLiteral("SEX"), 1));
    // An empty stretching row at the bottom keeps the rows packed at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return box;
}

QWidget* DemographicsPage::buildHospitalBox()
{
    const Dataset& patients = m_dm.records().tbPats;
    // Lengths for these lines come from the dataset's column widths, so each field takes no more
    // characters than its column reports.
    const auto width = [&patients](const char* column) {
        return patients.columnWidth(QString::fromLatin1(column));
    };
    auto* box = new QGroupBox(QStringLiteral("Hospital Information"));
    auto* grid = new QGridLayout(box);
    addRow(grid, QStringLiteral("(5) Physician"),
           addLine("eDR", QStringLiteral("PHYSICIAN"), width("PHYSICIAN")));
    addRow(grid, QStringLiteral("(6) Loc/Zip Code"),
           addLine("eLoc", QStringLiteral("LOCATION"), width("LOCATION")));
    addRow(grid, QStringLiteral("(7) Room"), addLine("eRoom", QStringLiteral("ROOM"), width("ROOM")));
    addRow(grid, QStringLiteral("(9) External LAB ID"), addLine("eALID", QStringLiteral("EXLABID"), 25));
    addRow(grid, QStringLiteral("(10 )Phone Number"), addLine("eSS", QStringLiteral("SS"), 10));
    m_insurer = new QComboBox;
    m_insurer->setObjectName(QStringLiteral("InsCombo"));
    // The choice lists the insurer codes as they are when the page is built.
    m_insurer->addItems(m_dm.insurerList().codes());
    addRow(grid, QStringLiteral("(11) Insurance"), m_insurer);
    addRow(grid, QStringLiteral("Member ID"),
           addLine("DBEdit2", QStringLiteral("MEMBERID"), width("MEMBERID")));
    addRow(grid, QStringLiteral("Payer ID"), addLine("DBEdit3", QStringLiteral("PAYERID"), width("PAYERID")));
    return box;
}

QWidget* DemographicsPage::buildParameterBox()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 6, 0, 0);
    m_params = new QTableView;
    m_params->setObjectName(QStringLiteral("Params"));
    Captions::name(m_params, QStringLiteral("Parameters"));
    // Tab goes on to the next input, not the next cell
    m_params->setTabKeyNavigation(false);
    m_params->setModel(new ParameterGridModel(m_dm.records().Params(), m_params));
    auto* delegate = new ParameterCellDelegate(m_params);
    // Only column 1 is edited through the delegate; column 0 keeps the view's default editing.
    m_params->setItemDelegateForColumn(1, delegate);
    m_params->verticalHeader()->hide();
    m_params->verticalHeader()->setDefaultSectionSize(22);
    m_params->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_params->horizontalHeader()->setStretchLastSection(true);
    m_params->setSelectionMode(QAbstractItemView::SingleSelection);
    m_params->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_params->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_params->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum height fits the header plus nine rows at the 22-pixel default row height; with
    // both scroll bars off, rows past those get no scroll bar.
    m_params->setMinimumSize(230, m_params->horizontalHeader()->sizeHint().height() + 9 * 22 + 4);
    // A refused cell puts the refusal text for its row into the hint, and a committed edit clears
    // it again.
    connect(delegate, &ParameterCellDelegate::refused, this,
            [this](int row, const QString&) { m_hint->setText(ParameterCells::refusal(row)); });
    connect(delegate, &QAbstractItemDelegate::commitData, this, [this] { m_hint->clear(); });
    layout->addWidget(m_params, 1);
    auto* buttons = new QHBoxLayout;
    auto* edit = button(QStringLiteral("Edit Params"), "btEditParam");
    auto* save = button(QStringLiteral("Save Params"), "AdvGlowButton6");
    buttons->addWidget(edit);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    connect(edit, &QPushButton::clicked, this, &DemographicsPage::btEditParamClick);
    // Save Params runs the same save as Save Changes: it stores the typed fields and writes the
    // patient record.
    connect(save, &QPushButton::clicked, this, &DemographicsPage::btSavePatClick);
    return box;
}

QWidget* DemographicsPage::buildProcedureBox()
{
    auto* box = new QGroupBox(QStringLiteral("Procedures"));
    auto* layout = new QHBoxLayout(box);
    // Each pair gives a grid heading and the dataset column it shows; only the first three columns
    // get fixed widths below.
    m_procedures = new DatasetGrid(m_dm.records().tbPatProcs,
                                   {{QStringLiteral("TAVO Code"), QStringLiteral("GENERICCODE")},
                                    {QStringLiteral("Description"), QStringLiteral("DESCRIPTION")},
                                    {QStringLiteral("Dept"), QStringLiteral("DEPTNAME")},
                                    {QStringLiteral("Handle"), QStringLiteral("STEMP")}});
    m_procedures->setObjectName(QStringLiteral("grProcs"));
    Captions::name(m_procedures, QStringLiteral("Procedures"));
    m_procedures->setColumnWidth(0, 75);
    m_procedures->setColumnWidth(1, 160);
    m_procedures->setColumnWidth(2, 100);
    layout->addWidget(m_procedures, 1);
    auto* buttons = new QVBoxLayout;
    // Each command pairs a caption and an object name with the action its button runs; two emit
    // signals for the window, the others act on the selection or the records.
    const struct
    {
        const char* caption;
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Select", "btSelect", [this] { emit checklistRequested(); }},
        {"Print All", "AdvGlowButton1", [this] { m_selection.printAll(); }},
        {"Print One", "AdvGlowButton2", [this] { m_selection.printOne(); }},
        {"Delete One", "AdvGlowButton5", [this] { m_dm.records().DeleteProcedure(); }},
        {"CollectTime", "btCollect", [this] { emit collectRequested(); }},
    };
    // Each button gets its own copy of the command's function object, which captures this page.
    for (const auto& command : commands) {
        QPushButton* b = button(QString::fromLatin1(command.caption), command.name);
        connect(b, &QPushButton::clicked, this, command.run);
        buttons->addWidget(b);
    }
    // The stretch below keeps the buttons at the top of their column.
    buttons->addStretch();
    layout->addLayout(buttons);
    return box;
}

QWidget* DemographicsPage::buildNotesBox()
{
    auto* box = new QGroupBox(QStringLiteral("Notes / Remarks"));
    auto* layout = new QVBoxLayout(box);
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("eNote"));
    m_notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus out of the notes instead of inserting a tab character, so the tab chain
    // can end there.
    m_notes->setTabChangesFocus(true);
    Captions::name(m_notes, QStringLiteral("Notes / Remarks"));
    layout->addWidget(m_notes);
    return box;
}

void DemographicsPage::bindFields()
{
    Dataset& patients = m_dm.records().tbPats;
    // Every line made by addLine is bound to the column named in its property; only AGE gets a
    // setter of its own.
    for (QLineEdit* edit : m_lines) {
        const QString column = edit->property("column").toString();
        if (column == QLatin1String("AGE"))
            m_form->bindLine(edit, column, {}, [&patients](const QString& text) {
                bool isNumber = false;
                const int age = text.toInt(&isNumber);
                patients.setField(QStringLiteral("AGE"), isNumber ? QVariant(age) : QVariant());
            });
        else
            m_form->bindLine(edit, column);
    }
    // The birth date shows the stored date as MM/dd/yyyy; typed text goes through birthDateText to
    // the records' own birth-date setter rather than straight into the field.
    m_form->bindLine(
        m_bdate, QStringLiteral("BDATE"),
        [&patients] {
            return patients.field(QStringLiteral("BDATE")).toDate().toString(QStringLiteral("MM/dd/yyyy"));
        },
        [this](const QString& text) { m_dm.records().setBirthDate(birthDateText(text)); });
    m_form->bindChoice(m_insurer, QStringLiteral("INSID"));
    m_form->bindNotes(m_notes, QStringLiteral("NOTES"));
    // A refusal from any bound field shows in the hint and in a notice; a successful store clears
    // the hint.
    m_form->onRefused = [this](const QString& message) { showRefusal(message); };
    m_form->onStored = [this] { m_hint->clear(); };
}

void DemographicsPage::setTabOrder()
{
    // The chain follows the on-screen order: patient fields, hospital fields, the insurer choice,
    // member and payer IDs, then the notes; each neighbouring pair is linked, and neither grid is
    // in the chain.
    QList<QWidget*> chain;
    for (const char* name : {"eLast", "eName"})
        chain.append(findChild<QWidget*>(QString::fromLatin1(name)));
    chain.append(m_bdate);
    for (const char* name : {"eAge", "eAU", "eSex", "eDR", "eLoc", "eRoom", "eALID", "eSS"})
        chain.append(findChild<QWidget*>(QString::fromLatin1(name)));
    chain.append(m_insurer);
    for (const char* name : {"DBEdit2", "DBEdit3"})
        chain.append(findChild<QWidget*>(QString::fromLatin1(name)));
    chain.append(m_notes);
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void DemographicsPage::updateState()
{
    const Dataset& patients = m_dm.records().tbPats;
    m_status->setText(stateText(patients));
    // The form is editable when the list has a record, or while a new record is being inserted
    // into an empty list.
    const bool hasRecord = patients.recordCount() > 0 || patients.state() == Dataset::State::Insert;
    m_form->setEditable(hasRecord);
    // The lab ID label shows the current record's RLABID text.
    m_labId->setText(patients.text(QStringLiteral("RLABID")));
}

void DemographicsPage::showRefusal(const QString& message)
{
    // The message stays in the hint line until a later store or save clears it, and it is also
    // shown as a notice.
    m_hint->setText(message);
    m_dm.prompter().ShowNotice(QStringLiteral("Entry Not Accepted"), message);
}

bool DemographicsPage::commitFields()
{
    return m_form->commit();
}

bool DemographicsPage::SavePatient()
{
    // When a field refuses its text, nothing is written and false is returned.
    if (!commitFields())
        return false;
    m_dm.records().SavePatient();
    // The hint is cleared only after the write call returns.
    m_hint->clear();
    return true;
}

void DemographicsPage::btNewPatClick()
{
    // Pending typing is stored first; if a field refuses it, no new patient is added.
    if (!commitFields())
        return;
    // Focus moves to the last name before the append, and the new record is then written at once
    // by SavePatient.
    findChild<QLineEdit*>(QStringLiteral("eLast"))->setFocus(Qt::OtherFocusReason);
    m_dm.records().tbPats.Append();
    m_dm.records().SavePatient();
}

void DemographicsPage::btEditParamClick()
{
    Dataset& patients = m_dm.records().tbPats;
    // Edit mode is entered only from browsing with at least one record; while editing, inserting,
    // or on an empty or closed list, nothing happens.
    if (patients.state() == Dataset::State::Browse && patients.recordCount() > 0)
        patients.Edit();
}

bool DemographicsPage::eLastKeyPress(QLineEdit* edit, QKeyEvent* key)
{
    // Each character at code 128 or above in the key's text becomes "_": typing "é" yields "_".
    QString text = key->text();
    bool replaced = false;
    for (QChar& c : text) {
        if (c.unicode() >= 128) {
            c = u'_';
            replaced = true;
        }
    }
    if (!replaced)
        return false;
    // A new key press with the replaced text goes to the field and the original is swallowed; the
    // new event passes this filter again, but its text is plain ASCII by then, so it is not
    // replaced twice.
    QKeyEvent underscore(QEvent::KeyPress, Qt::Key_Underscore, key->modifiers(), text, key->isAutoRepeat());
    QCoreApplication::sendEvent(edit, &underscore);
    return true;
}

void DemographicsPage::eBDateAfterExit()
{
    // the age and its unit come from the birth date: the person goes on with the gender
    QTimer::singleShot(0, this, [this] {
        // Runs after the current focus change has finished; if the birth date has taken the focus
        // back by then it keeps it, otherwise age and age unit are skipped and the gender gets the
        // focus.
        if (!m_bdate->hasFocus())
            findChild<QLineEdit*>(QStringLiteral("eSex"))->setFocus(Qt::TabFocusReason);
    });
}

bool DemographicsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only line edits are handled here; events of any other watched object go to the base filter.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on to the next field, as Tab does
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // The synthetic Tab passes this filter and moves the focus as a real Tab would; on the
            // birth date it also counts as a Tab focus-out and jumps to the gender.
            QCoreApplication::sendEvent(edit, &tab);
            return true;
        }
        // The last-name replacement swallows the key only when it changed something; otherwise the
        // key goes on normally.
        if (edit->objectName() == QLatin1String("eLast") && eLastKeyPress(edit, key))
            return true;
    } else if (event->type() == QEvent::KeyRelease && edit->objectName() == QLatin1String("eLast") &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        // a new record, written by the next save
        if (commitFields())
            m_dm.records().tbPats.Append();
        // The Insert release on the last name is always consumed; a new record is appended only
        // when the pending typing was stored.
        return true;
    } else if (event->type() == QEvent::FocusOut && edit == m_bdate &&
               static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason) {
        // Only a focus-out by Tab, or by Enter, which sends Tab, jumps on; clicking elsewhere does
        // not.
        eBDateAfterExit();
    }
    return QWidget::eventFilter(watched, event);
}
