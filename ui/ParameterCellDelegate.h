#pragma once

#include <QStyledItemDelegate>

class QKeyEvent;

// Edits a value of the parameter grid: a text its row refuses keeps the cell in editing when
// the person presses Enter or Tab, and is dropped when the focus leaves the grid.
class ParameterCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // A row (1 to 9) refused the text typed into it.
    void refused(int row, const QString& text) const;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    // Tab or Shift+Tab on an accepted value stores it and moves on past the grid (the grid is
    // the delegate's parent); true when it did.
    bool leaveGrid(QObject* editor, QKeyEvent* key);
};
