#pragma once

#include <QStyledItemDelegate>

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
};
