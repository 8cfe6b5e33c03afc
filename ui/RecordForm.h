#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class Dataset;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Binds entry widgets to the columns of a dataset's current record: typing puts the record into
// editing, leaving a field stores its text in the column, and every change of record or column
// shows the stored values again.
class RecordForm : public QObject
{
    Q_OBJECT
public:
    using Reader = std::function<QString()>;
    // Stores a field's text; throws a FieldpostError to refuse it.
    using Writer = std::function<void(const QString&)>;

    explicit RecordForm(Dataset& dataset, QObject* parent = nullptr);

    // Default reader and writer: the column's text as it is.
    void bindLine(QLineEdit* edit, const QString& column, Reader read = {}, Writer write = {});
    void bindNotes(QPlainTextEdit* edit, const QString& column);
    // A choice from the box's items only; a stored value that is not one of them is shown
    // greyed in the empty box.
    void bindChoice(QComboBox* box, const QString& column);

    // Stores every field typed into and not yet stored. False when a field refused its text:
    // the refusal was reported and that field keeps the focus.
    bool commit();
    // Fields are read-only while there is no record to show.
    void setEditable(bool editable);
    void reload();

    // Shows why a field refused its text.
    std::function<void(const QString& message)> onRefused;
    // A field's typing was stored (after a refusal: the input was corrected).
    std::function<void()> onStored;

private:
    struct Binding
    {
        QPointer<QWidget> widget;
        QString column;
        std::function<void()> load;
        std::function<bool()> pending;
        std::function<void()> store;
    };

    void add(Binding binding);
    void startEditing();
    bool commit(Binding& binding);
    void commitLater(QWidget* widget);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Dataset& m_dataset;
    QList<Binding> m_bindings;
    bool m_loading = false;
};
