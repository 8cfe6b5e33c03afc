/*
 * Keeps a list of bindings, each pairing a widget and a column with load, pending and store
 * callbacks. Reloading is driven by the dataset's dataChange signal: an empty column name reloads
 * every binding, and a named column reloads only the bindings for that column. Typing starts
 * dataset editing, and a per-binding typed flag records what still needs storing. Leaving a field
 * stores it on the next event-loop turn. m_loading marks programmatic updates so that filling a
 * widget never looks like typing.
 */
#include "ui/RecordForm.h"

#include "base/AnsiText.h"
#include "base/ControlCharacters.h"
#include "base/Errors.h"
#include "store/Dataset.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

RecordForm::RecordForm(Dataset& dataset, QObject* parent) : QObject(parent), m_dataset(dataset)
{
    connect(&m_dataset, &Dataset::dataChange, this, [this](const QString& column) {
        for (Binding& binding : m_bindings) {
            // Column names are matched case-insensitively, so a change reported as "SEX" reloads a
            // binding made for "sex".
            if (column.isEmpty() || binding.column.compare(column, Qt::CaseInsensitive) == 0)
                binding.load();
        }
    });
}

void RecordForm::add(Binding binding)
{
    m_bindings.append(std::move(binding));
    // The widget shows the current record's value as soon as it is bound.
    m_bindings.last().load();
}

void RecordForm::startEditing()
{
    // Edit is requested only from Browse and only when a record exists, so typing into an empty
    // dataset or during an insert leaves the state alone.
    if (!m_loading && m_dataset.state() == Dataset::State::Browse && m_dataset.recordCount() > 0)
        m_dataset.Edit();
}

void RecordForm::bindLine(QLineEdit* edit, const QString& column, Reader read, Writer write)
{
    if (!read)
        read = [this, column] { return m_dataset.text(column); };
    if (!write)
        write = [this, column](const QString& text) { m_dataset.setField(column, text); };
    // the line's own modified flag is cleared when its validator turns letters into capitals
    auto typed = std::make_shared<bool>(false);
    connect(edit, &QLineEdit::textChanged, this, [this, typed] {
        if (m_loading)
            return;
        *typed = true;
        startEditing();
    });
    // leaving the field stores it once the focus change is over, so a refusal can take the focus back
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { commitLater(edit); });
    add({edit, column,
         [this, edit, read, typed] {
             // Without m_loading, this setText would set typed and put the record into editing.
             m_loading = true;
             edit->setText(read());
             *typed = false;
             m_loading = false;
         },
         [typed] { return *typed; },
         [edit, write, typed] {
             // If write throws, the next line is skipped and typed stays true, so a later commit
             // tries the same text again.
             write(edit->text());
             *typed = false;
         }});
}

void RecordForm::bindNotes(QPlainTextEdit* edit, const QString& column)
{
    auto accepted = std::make_shared<QString>();
    auto typed = std::make_shared<bool>(false);
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, accepted, typed] {
        if (m_loading)
            return;
        // a character the column cannot hold is refused, as the single-line fields do; line
        // breaks and tabs are the text's own
        if (!AnsiText::representable(edit->toPlainText()) ||
            ControlCharacters::first(edit->toPlainText(), ControlCharacters::Field::Lines) >= 0) {
            // On refusal the last accepted text is restored and the cursor is clamped to it; for
            // example, accepted "ab" with the cursor at 3 puts it back at 2.
            const int position = edit->textCursor().position();
            m_loading = true;
            edit->setPlainText(*accepted);
            m_loading = false;
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(qMin(position, int(accepted->size())));
            edit->setTextCursor(cursor);
            return;
        }
        *accepted = edit->toPlainText();
        *typed = true;
        startEditing();
    });
    // QPlainTextEdit has no editingFinished signal, so the FocusOut event caught by eventFilter
    // starts the deferred store instead.
    edit->installEventFilter(this);
    add({edit, column,
         [this, edit, column, accepted, typed] {
             m_loading = true;
             *accepted = m_dataset.text(column);
             edit->setPlainText(*accepted);
             *typed = false;
             m_loading = false;
         },
         [typed] { return *typed; },
         [this, edit, column, typed] {
             m_dataset.setField(column, edit->toPlainText());
             *typed = false;
         }});
}

void RecordForm::bindChoice(QComboBox* box, const QString& column)
{
    // activated fires only on a user choice, so the value is written at once and the binding never
    // has anything pending.
    connect(box, &QComboBox::activated, this, [this, box, column](int index) {
        if (!m_loading && box->itemText(index) != m_dataset.text(column))
            m_dataset.setField(column, box->itemText(index));
    });
    add({box, column,
         [this, box, column] {
             m_loading = true;
             const QString stored = m_dataset.text(column);
             // findText returns -1 for an unlisted value, which empties the box; the placeholder
             // then shows the stored text.
             box->setCurrentIndex(box->findText(stored));
             box->setPlaceholderText(box->currentIndex() < 0 ? stored : QString());
             m_loading = false;
         },
         [] { return false; }, [] {}});
}

bool RecordForm::commit(Binding& binding)
{
    // A destroyed widget, or one with nothing typed, counts as success.
    if (!binding.widget || !binding.pending())
        return true;
    try {
        binding.store();
    } catch (const FieldpostError& e) {
        // The focus goes back to the refusing field, so the user corrects it before moving on.
        binding.widget->setFocus(Qt::OtherFocusReason);
        if (onRefused)
            onRefused(e.message());
        return false;
    }
    if (onStored)
        onStored();
    return true;
}

bool RecordForm::commit()
{
    // The loop stops at the first refusal, so later fields keep their typed text unstored.
    for (Binding& binding : m_bindings) {
        if (!commit(binding))
            return false;
    }
    return true;
}

void RecordForm::commitLater(QWidget* widget)
{
    // Deferring with a zero timer lets the focus change finish first, so the setFocus in a refusal
    // is not undone by it; QPointer makes a widget destroyed meanwhile compare as null.
    QTimer::singleShot(0, this, [this, widget = QPointer<QWidget>(widget)] {
        for (Binding& binding : m_bindings) {
            if (binding.widget == widget) {
                commit(binding);
                return;
            }
        }
    });
}

bool RecordForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        commitLater(qobject_cast<QWidget*>(watched));
    // The event is never consumed, so the field still handles its own focus loss.
    return QObject::eventFilter(watched, event);
}

void RecordForm::setEditable(bool editable)
{
    for (const Binding& binding : m_bindings) {
        // Text fields are made read-only rather than disabled, so their content stays selectable;
        // other widgets are disabled.
        if (auto* line = qobject_cast<QLineEdit*>(binding.widget))
            line->setReadOnly(!editable);
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(binding.widget))
            notes->setReadOnly(!editable);
        else if (binding.widget)
            binding.widget->setEnabled(editable);
    }
}

void RecordForm::reload()
{
    for (Binding& binding : m_bindings)
        binding.load();
}
