/*
 * Edits the parameter grid's value cells with a line edit whose validator asks ParameterCells
 * about the cell's row, and reports texts that row refuses. Model rows start at 0 while
 * ParameterCells counts from 1, so each index row is shifted by one and kept on the editor. Tab or
 * Shift+Tab on an acceptable text commits, closes the editor and hands the key on to the view;
 * Enter or Tab on a refused text emits refused with that row and text. setModelData checks again,
 * so only accepted, normalized text reaches the model.
 */
#include "ui/ParameterCellDelegate.h"

#include "ui/ParameterCells.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {
// A refused text is intermediate: it can be typed and corrected, but not committed.
class CellValidator : public QValidator
{
public:
    CellValidator(int row, QObject* parent) : QValidator(parent), m_row(row) {}
    State validate(QString& input, int&) const override
    {
        // validate works on a copy, so the trimming and YES/NO rewriting of ParamsCellValidate
        // never changes what the person is typing.
        QString value = input;
        // Intermediate rather than Invalid, so the keystroke is kept and the text can still be
        // corrected.
        return ParameterCells::ParamsCellValidate(m_row, value) ? Acceptable : Intermediate;
    }

private:
    int m_row;
};

constexpr const char* kRowProperty = "parameterRow";
} // namespace

QWidget* ParameterCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // Model row 0 is parameter row 1, row 8 is row 9.
    const int row = index.row() + 1;
    // Kept on the editor so eventFilter can name the row in refused without the model index.
    editor->setProperty(kRowProperty, row);
    editor->setValidator(new CellValidator(row, editor));
    return editor;
}

void ParameterCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                         const QModelIndex& index) const
{
    auto* line = static_cast<QLineEdit*>(editor);
    QString value = line->text();
    // The normalized text is what is stored: " 12.5 " becomes "12.5", "y" in a yes/no row becomes
    // "YES".
    if (ParameterCells::ParamsCellValidate(index.row() + 1, value))
        model->setData(index, value, Qt::EditRole);
}

bool ParameterCellDelegate::eventFilter(QObject* editor, QEvent* event)
{
    // Tried before the base filter so an acceptable Tab is fully handled here; returning true
    // stops the key.
    if (event->type() == QEvent::KeyPress && leaveGrid(editor, static_cast<QKeyEvent*>(event)))
        return true;
    const bool handled = QStyledItemDelegate::eventFilter(editor, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* line = qobject_cast<QLineEdit*>(editor);
        const bool ends =
            key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        // Checked after the base handling, on the text still in the editor.
        if (ends && line && !line->hasAcceptableInput())
            emit refused(line->property(kRowProperty).toInt(), line->text());
    }
    return handled;
}

bool ParameterCellDelegate::leaveGrid(QObject* editor, QKeyEvent* key)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || !line || !view || !line->hasAcceptableInput())
        return false;
    // Committed before closing, while the editor still holds the text.
    emit commitData(line);
    emit closeEditor(line, QAbstractItemDelegate::NoHint);
    // the view, without tab navigation of its own, hands the key on to the next input
    QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers()));
    return true;
}
