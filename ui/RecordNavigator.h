#pragma once

#include <QWidget>

class Dataset;
class QToolButton;

// The record navigator of the patient list: first, prior, next, last, insert, delete, search.
// It only reports which button was pressed; the window carries out the command.
class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Search };

    explicit RecordNavigator(Dataset& dataset, QWidget* parent = nullptr);
    QToolButton* button(Button which) const;

signals:
    void clicked(RecordNavigator::Button button);

private:
    void updateButtons();

    Dataset& m_dataset;
    QList<QToolButton*> m_buttons;
};
