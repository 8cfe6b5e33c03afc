#pragma once

#include "base/ColumnDef.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class TableFilter;

// An in-memory table: column definitions, rows, a cursor over them and an optional filter.
// It holds query answers from the laboratory, snapshots written to and read from rowset XML
// files, and any table a caller builds by hand.
//
// Values are held by column type as ColumnValue.h describes; a null value is an invalid QVariant
// and is distinct from an empty text or an empty blob.
//
// Column names are matched without regard to letter case. Every misuse (unknown column, a value
// that does not fit its column, no current row for a write) throws FieldpostError.
//
// The cursor walks the rows visible through the filter: first() then next() until eof().
// Reading a value while there is no current row gives null (text "" and integer 0), so a caller
// can read the first row of an empty answer without a check.
class MemoryTable
{
public:
    MemoryTable();
    explicit MemoryTable(QList<ColumnDef> columns);
    MemoryTable(const MemoryTable& other);
    MemoryTable& operator=(const MemoryTable& other);
    MemoryTable(MemoryTable&&) noexcept;
    MemoryTable& operator=(MemoryTable&&) noexcept;
    ~MemoryTable();

    // Columns. Setting them discards the rows and the filter; names must be unique and not empty.
    void setColumns(QList<ColumnDef> columns);
    const QList<ColumnDef>& columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    // Index of a column by name, any letter case; -1 when there is none.
    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    const ColumnDef& column(const QString& name) const;

    // Discards rows, columns and filter.
    void clear();
    // Discards the rows only.
    void clearRows();

    // Rows visible through the filter (all rows when there is none).
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }

    // The value at a visible row and column, without moving the cursor (for grids and writers).
    QVariant valueAt(int row, int column) const;

    // Appends a row of nulls and makes it the current row. Not while a filter is set: the
    // filter is evaluated when it is set, so remove it first.
    void appendRow();
    // Appends a whole row; values in column order, converted as by setValue. On error nothing
    // is appended.
    void appendRow(QVariantList values);

    // Cursor over the visible rows.
    bool first();
    bool next();
    bool eof() const;
    // Position of the cursor among the visible rows; -1 when there is no current row.
    int position() const { return m_visiblePos; }

    // The current row. setValue converts as ColumnValue::convert does (an invalid QVariant sets
    // null) and throws when the value does not fit, naming the column; the row keeps its
    // previous value then. Reading needs no current row (see above).
    void setValue(const QString& column, const QVariant& value);
    void setValue(int column, const QVariant& value);
    bool isNull(const QString& column) const;
    // The stored value in its column type; an invalid QVariant for null.
    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    // The value as text or integer, as ColumnValue::text and ColumnValue::integer give it.
    QString text(const QString& column) const;
    QString text(int column) const;
    qlonglong integer(const QString& column) const;
    qlonglong integer(int column) const;

    // Filter on one column (forms in TableFilter.h, e.g. "GCODE like 'AB%'"); an empty
    // expression removes it. Setting or removing it moves the cursor to the first visible row.
    // A malformed expression throws and leaves the previous filter in place.
    void setFilter(const QString& expression);
    void removeFilter() { setFilter(QString()); }
    const QString& filter() const { return m_filterText; }

    // Appends every visible row of source, matching columns by name. Columns of this table
    // that source lacks stay null; columns of source that this table lacks are ignored. A row
    // with a value that does not fit its column here is skipped whole.
    struct AppendResult
    {
        int appended = 0;
        int skipped = 0;
    };
    AppendResult appendRowsByName(const MemoryTable& source);

    // The rowset XML stream (RowsetXmlWriter.h) of the columns and visible rows, and loading
    // from one. Loading replaces columns, rows and filter and puts the cursor on the first row;
    // on error it throws and the table is unchanged.
    QByteArray toXml() const;
    void loadXml(const QByteArray& xml);
    // Files: the save replaces the file only once it is written whole.
    void saveToFile(const QString& path) const;
    void loadFromFile(const QString& path);

private:
    using Row = QList<QVariant>;

    int requireColumn(const QString& name) const;
    int rowIndex(int visibleRow) const;
    const Row* currentRow() const;
    Row& currentRowForWrite();

    QList<ColumnDef> m_columns;
    QHash<QString, int> m_indexByFoldedName;
    QList<Row> m_rows;
    // Indices into m_rows of the rows the filter shows; empty and unused without a filter.
    QList<int> m_visible;
    std::unique_ptr<TableFilter> m_filter;
    QString m_filterText;
    // Position among visible rows; -1 when there is no current row.
    int m_visiblePos = -1;
};
