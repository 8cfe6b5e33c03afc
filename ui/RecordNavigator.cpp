/*
 * Builds a row of tool buttons, one for each entry of kFaces, and reports presses through the
 * clicked signal carrying the Button value. The navigator carries out no command itself. Its only
 * link to the dataset is reading record count, position and state to enable or disable buttons. It
 * re-runs that check on every data, state or row-set change.
 */
#include "ui/RecordNavigator.h"

#include "store/Dataset.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
struct ButtonFace
{
    RecordNavigator::Button button;
    const char* name;
    const char* glyph;
    const char* hint;
};

// The order must match the Button enum, because button() indexes m_buttons by the enum's integer
// value.
const ButtonFace kFaces[] = {
    {RecordNavigator::Button::First, "first", "|\u25C0", "First patient"},
    {RecordNavigator::Button::Prior, "prior", "\u25C0", "Previous patient"},
    {RecordNavigator::Button::Next, "next", "\u25B6", "Next patient"},
    {RecordNavigator::Button::Last, "last", "\u25B6|", "Last patient"},
    {RecordNavigator::Button::Insert, "insert", "+", "New patient record"},
    {RecordNavigator::Button::Delete, "delete", "\u2212", "Delete this patient"},
    {RecordNavigator::Button::Search, "search", "\u2315", "Search the patient list"},
};
} // namespace

RecordNavigator::RecordNavigator(Dataset& dataset, QWidget* parent) : QWidget(parent), m_dataset(dataset)
{
    setObjectName(QStringLiteral("dbNav"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const ButtonFace& face : kFaces) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(face.name));
        button->setText(QString::fromUtf8(face.glyph));
        button->setToolTip(QString::fromLatin1(face.hint));
        button->setFixedSize(30, 28);
        button->setFocusPolicy(Qt::StrongFocus);
        const Button which = face.button;
        connect(button, &QToolButton::clicked, this, [this, which] { emit clicked(which); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    connect(&m_dataset, &Dataset::dataChange, this, &RecordNavigator::updateButtons);
    connect(&m_dataset, &Dataset::stateChanged, this, &RecordNavigator::updateButtons);
    connect(&m_dataset, &Dataset::rowsReset, this, &RecordNavigator::updateButtons);
    updateButtons();
}

QToolButton* RecordNavigator::button(Button which) const
{
    return m_buttons[int(which)];
}

void RecordNavigator::updateButtons()
{
    const int rows = m_dataset.recordCount();
    const int current = m_dataset.recNo();
    const bool inserting = m_dataset.state() == Dataset::State::Insert;
    // For example, with 5 rows, record 4 and no insert in progress, First, Prior and Last follow
    // these rules: First and Prior are enabled and Last is disabled. During an insert, every move
    // except Next is allowed as long as rows exist.
    button(Button::First)->setEnabled(rows > 0 && (current > 0 || inserting));
    button(Button::Prior)->setEnabled(rows > 0 && (current > 0 || inserting));
    // Next needs a valid position before the last row; with 0 rows the current position is below
    // 0, so it stays off.
    button(Button::Next)->setEnabled(!inserting && current >= 0 && current < rows - 1);
    button(Button::Last)->setEnabled(rows > 0 && (current < rows - 1 || inserting));
    button(Button::Insert)->setEnabled(m_dataset.isOpen());
    // Search is never updated here, so it keeps the enabled state it was created with.
    button(Button::Delete)->setEnabled(rows > 0 || inserting);
}
