#pragma once

#include "store/PackedRow.h"

#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class Database;

// Writes the rows of a dataset back to its table. A dataset without a writer is read-only.
class RowWriter
{
public:
    virtual ~RowWriter() = default;
    // Each returns the row as the table now holds it (read again), or nothing for a removal.
    virtual QVariantList insert(const QSqlRecord& columns, const QVariantList& row) = 0;
    virtual QVariantList update(const QSqlRecord& columns, const QVariantList& before,
                                const QVariantList& row) = 0;
    virtual void remove(const QSqlRecord& columns, const QVariantList& row) = 0;
};

// The rows of one statement, fetched at once, with a cursor on the current row. Windows bind
// grids and edit fields to it; the records layer hooks its events.
//
// States: browse (cursor on a stored row), edit (the current row is being changed) and insert (a
// new row not yet stored). Setting a field while browsing starts an edit, as typing does.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Dataset(Database& db, QString sql, QObject* parent = nullptr);

    void setSql(const QString& sql) { m_sql = sql; }
    const QString& sql() const { return m_sql; }
    // Values bound to the statement's placeholders, in order.
    void setParams(const QVariantList& params) { m_params = params; }
    void setWriter(RowWriter* writer) { m_writer = writer; }

    void Open();
    void Close();
    // Fetches again and keeps the cursor on the same row (by position) where it can.
    void Refresh();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    int recordCount() const { return int(m_rows.size()); }
    // Row index of the cursor; -1 when there is no current row.
    int recNo() const;
    bool isEmpty() const { return m_rows.isEmpty() && m_state != State::Insert; }
    // Whether a field was set since the row was appended or its editing began.
    bool isModified() const { return m_modified; }
    // Moving off a row stores it first; a new row that nothing was set in since it was appended
    // is dropped instead. Next and Prior count from the new row's place after the last row.
    void First();
    void Next();
    void Prior();
    void Last();
    void moveTo(int row);
    bool Locate(const QString& column, const QVariant& value);

    QStringList columnNames() const;
    bool hasColumn(const QString& name) const;
    // Width of a text column in characters; 0 when not a text column or unknown.
    int columnWidth(const QString& name) const;
    // A stored or calculated column of the current row (the edit buffer while editing).
    QVariant field(const QString& name) const;
    QString text(const QString& name) const { return field(name).toString(); }
    // A column of any row, for grids.
    QVariant valueAt(int row, const QString& name) const;
    void setField(const QString& name, const QVariant& value);

    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // Events of the records layer.
    std::function<void()> onNewRecord;
    std::function<void()> onBeforePost;
    // Calculated columns: name -> value for a row, read through a getter of its stored columns.
    void addCalculatedColumn(const QString& name,
                             std::function<QVariant(const std::function<QVariant(const QString&)>&)> calc);

signals:
    // The current row changed (scroll) or one of its columns did (column name given).
    void dataChange(const QString& column);
    void stateChanged(Dataset::State state);
    // Rows were fetched again, appended or removed: grids reload.
    void rowsReset();

private:
    int indexOf(const QString& name) const;
    const QVariantList& currentRow() const;
    // A stored row decoded; the copy is kept, so reading the current row again costs nothing.
    const QVariantList& decodedRow(int row) const;
    QVariant storedValue(int row, int column) const;
    // Every change of the stored rows drops the decoded copy of the current one.
    void forgetDecoded() { m_decodedRow = -1; }
    void fetch();
    void setState(State state);
    void checkWritable(const char* operation) const;
    void checkFits(const QVariantList& row) const;
    // Stores the row being edited or inserted, or drops a new row nothing was set in.
    void leaveRow();

    Database& m_db;
    QString m_sql;
    QVariantList m_params;
    RowWriter* m_writer = nullptr;
    QSqlRecord m_columns;
    QList<PackedRow> m_rows;
    int m_cursor = -1;
    mutable QVariantList m_decoded;
    mutable int m_decodedRow = -1;
    State m_state = State::Inactive;
    QVariantList m_buffer;
    QVariantList m_before;
    bool m_modified = false;
    struct Calculated
    {
        QString name;
        std::function<QVariant(const std::function<QVariant(const QString&)>&)> calc;
    };
    QList<Calculated> m_calculated;
};
