/*
 * Holds column definitions with a case-folded name index, rows of QVariant, an optional filter
 * with the indices of the rows it shows, and a cursor given as a position among the visible rows.
 * rowIndex maps a visible position to a stored row, so every read and write of a row goes through
 * it. Values come in through ColumnValue conversion, and any misuse throws FieldpostError. The
 * visible list is worked out only when the filter is set, so appends are refused while a filter is
 * set.
 */
#include "base/MemoryTable.h"

#include "base/ColumnValue.h"
#include "base/Errors.h"
#include "base/RowsetXmlReader.h"
#include "base/RowsetXmlWriter.h"
#include "base/TableFilter.h"
#include "base/TextFile.h"

MemoryTable::MemoryTable() = default;

MemoryTable::MemoryTable(QList<ColumnDef> columns)
{
    setColumns(std::move(columns));
}

// The filter is held by unique_ptr, so the copy builds its own TableFilter from the other one.
MemoryTable::MemoryTable(const MemoryTable& other)
    : m_columns(other.m_columns), m_indexByFoldedName(other.m_indexByFoldedName), m_rows(other.m_rows),
      m_visible(other.m_visible),
      m_filter(other.m_filter ? std::make_unique<TableFilter>(*other.m_filter) : nullptr),
      m_filterText(other.m_filterText), m_visiblePos(other.m_visiblePos)
{
}

MemoryTable& MemoryTable::operator=(const MemoryTable& other)
{
    if (this != &other) {
        // The copy is built before anything is moved in, so if it throws this table stays as it
        // was.
        MemoryTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

MemoryTable::MemoryTable(MemoryTable&&) noexcept = default;
MemoryTable& MemoryTable::operator=(MemoryTable&&) noexcept = default;
MemoryTable::~MemoryTable() = default;

void MemoryTable::setColumns(QList<ColumnDef> columns)
{
    QHash<QString, int> index;
    // All names are checked before any member changes, so a rejected list leaves the table whole;
    // 'Name' and 'NAME' fold to one key and throw.
    for (int i = 0; i < columns.size(); ++i) {
        const QString& name = columns[i].name;
        if (name.trimmed().isEmpty())
            throw FieldpostError(QStringLiteral("Column %1 of the table has no name").arg(i + 1));
        if (columns[i].size < 0)
            throw FieldpostError(QStringLiteral("Column %1 has a negative size").arg(name));
        const QString folded = name.toCaseFolded();
        if (index.contains(folded))
            throw FieldpostError(QStringLiteral("The table has two columns named %1").arg(name));
        index.insert(folded, i);
    }
    m_columns = std::move(columns);
    m_indexByFoldedName = std::move(index);
    // The old rows do not fit the new columns, so rows, filter and cursor are reset together.
    m_rows.clear();
    m_visible.clear();
    m_filter.reset();
    m_filterText.clear();
    m_visiblePos = -1;
}

int MemoryTable::columnIndex(const QString& name) const
{
    return m_indexByFoldedName.value(name.toCaseFolded(), -1);
}

int MemoryTable::requireColumn(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw FieldpostError(QStringLiteral("The table has no column %1").arg(name));
    return index;
}

const ColumnDef& MemoryTable::column(const QString& name) const
{
    return m_columns[requireColumn(name)];
}

void MemoryTable::clear()
{
    setColumns({});
}

void MemoryTable::clearRows()
{
    // The filter stays set with an empty visible list, so rowCount is 0 and appends still throw
    // until the filter is removed.
    m_rows.clear();
    m_visible.clear();
    m_visiblePos = -1;
}

int MemoryTable::rowCount() const
{
    return int(m_filter ? m_visible.size() : m_rows.size());
}

int MemoryTable::rowIndex(int visibleRow) const
{
    // Without a filter the visible position is the stored index. There is no bounds check here;
    // callers check first.
    return m_filter ? m_visible[visibleRow] : visibleRow;
}

QVariant MemoryTable::valueAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        throw FieldpostError(
            QStringLiteral("No cell at row %1, column %2 of the table").arg(row).arg(column));
    return m_rows[rowIndex(row)][column];
}

void MemoryTable::appendRow()
{
    appendRow(QVariantList());
}

void MemoryTable::appendRow(QVariantList values)
{
    if (m_filter)
        throw FieldpostError(QStringLiteral("Rows cannot be appended while the table is filtered"));
    if (values.size() > m_columns.size())
        throw FieldpostError(QStringLiteral("A row of %1 values does not fit a table of %2 columns")
                                 .arg(values.size())
                                 .arg(m_columns.size()));
    // resize pads a short row with invalid QVariants (nulls), and only the given values are
    // converted: 2 values for 4 columns leave columns 3 and 4 null.
    const qsizetype given = values.size();
    values.resize(m_columns.size());
    for (qsizetype i = 0; i < given; ++i)
        ColumnValue::convertInPlace(m_columns[i], values[i]);
    // The row is appended only after every conversion has passed, so a throwing conversion leaves
    // the table unchanged.
    m_rows.append(std::move(values));
    // No filter is set here, so the stored index is also the visible position, and the new row
    // becomes current.
    m_visiblePos = int(m_rows.size()) - 1;
}

bool MemoryTable::first()
{
    m_visiblePos = rowCount() > 0 ? 0 : -1;
    return m_visiblePos >= 0;
}

bool MemoryTable::next()
{
    if (m_visiblePos < 0)
        return false;
    // Moving past the last visible row ends the walk at -1, and next() from -1 stays false instead
    // of starting over.
    if (++m_visiblePos >= rowCount())
        m_visiblePos = -1;
    return m_visiblePos >= 0;
}

bool MemoryTable::eof() const
{
    return m_visiblePos < 0;
}

const MemoryTable::Row* MemoryTable::currentRow() const
{
    return m_visiblePos < 0 ? nullptr : &m_rows[rowIndex(m_visiblePos)];
}

MemoryTable::Row& MemoryTable::currentRowForWrite()
{
    if (m_visiblePos < 0)
        throw FieldpostError(QStringLiteral("The table has no current row to write to"));
    return m_rows[rowIndex(m_visiblePos)];
}

void MemoryTable::setValue(const QString& column, const QVariant& value)
{
    setValue(requireColumn(column), value);
}

void MemoryTable::setValue(int column, const QVariant& value)
{
    if (column < 0 || column >= columnCount())
        throw FieldpostError(QStringLiteral("The table has no column %1").arg(column + 1));
    Row& row = currentRowForWrite();
    // Converting before assigning keeps the old value when the conversion throws.
    row[column] = ColumnValue::convert(m_columns[column], value);
}

bool MemoryTable::isNull(const QString& column) const
{
    return !value(column).isValid();
}

QVariant MemoryTable::value(const QString& column) const
{
    return value(requireColumn(column));
}

QVariant MemoryTable::value(int column) const
{
    if (column < 0 || column >= columnCount())
        throw FieldpostError(QStringLiteral("The table has no column %1").arg(column + 1));
    const Row* row = currentRow();
    // With no current row the result is null, but an out-of-range column still throws.
    return row ? (*row)[column] : QVariant();
}

QString MemoryTable::text(const QString& column) const
{
    return text(requireColumn(column));
}

QString MemoryTable::text(int column) const
{
    return ColumnValue::text(m_columns[column], value(column));
}

qlonglong MemoryTable::integer(const QString& column) const
{
    return integer(requireColumn(column));
}

qlonglong MemoryTable::integer(int column) const
{
    return ColumnValue::integer(m_columns[column], value(column));
}

void MemoryTable::setFilter(const QString& expression)
{
    if (expression.trimmed().isEmpty()) {
        m_filter.reset();
        m_visible.clear();
        m_filterText.clear();
    } else {
        // The filter is built and every row tested before any member changes, so a malformed
        // expression throws and the previous filter remains. The visible list holds the matching
        // row indices as of this call.
        auto filter = std::make_unique<TableFilter>(expression, m_columns);
        QList<int> visible;
        for (int i = 0; i < m_rows.size(); ++i) {
            if (filter->accepts(m_rows[i]))
                visible.append(i);
        }
        m_filter = std::move(filter);
        m_visible = std::move(visible);
        m_filterText = expression;
    }
    first();
}

MemoryTable::AppendResult MemoryTable::appendRowsByName(const MemoryTable& source)
{
    if (m_filter)
        throw FieldpostError(QStringLiteral("Rows cannot be appended while the table is filtered"));
    // Source column of each of our columns, -1 when the source has none.
    QList<int> sourceColumn(m_columns.size());
    // Column matches by name are resolved once, before any row is copied.
    for (int i = 0; i < m_columns.size(); ++i)
        sourceColumn[i] = source.columnIndex(m_columns[i].name);

    AppendResult result;
    for (int r = 0; r < source.rowCount(); ++r) {
        // Only rows visible through the source's filter are taken, in their visible order.
        const Row& from = source.m_rows[source.rowIndex(r)];
        Row row(m_columns.size());
        try {
            for (int i = 0; i < m_columns.size(); ++i) {
                if (sourceColumn[i] >= 0)
                    row[i] = ColumnValue::convert(m_columns[i], from[sourceColumn[i]]);
            }
        } catch (const FieldpostError&) {
            // A conversion error drops only the row being built; later rows still go on and are
            // counted.
            ++result.skipped;
            continue;
        }
        m_rows.append(std::move(row));
        ++result.appended;
    }
    // The cursor moves to the last new row only when at least one row was appended.
    if (result.appended > 0)
        m_visiblePos = int(m_rows.size()) - 1;
    return result;
}

QByteArray MemoryTable::toXml() const
{
    return RowsetXmlWriter::write(*this);
}

void MemoryTable::loadXml(const QByteArray& xml)
{
    // Read into a separate table and moved in only on success, so a parse error leaves this table
    // as it was.
    MemoryTable loaded = RowsetXmlReader::read(xml);
    loaded.first();
    *this = std::move(loaded);
}

void MemoryTable::saveToFile(const QString& path) const
{
    TextFile::writeBytes(path, toXml());
}

void MemoryTable::loadFromFile(const QString& path)
{
    const QByteArray xml = TextFile::readBytes(path);
    try {
        loadXml(xml);
    } catch (const FieldpostError& error) {
        // The path is put in front of the message so the error names the file; errors from reading
        // the bytes pass through as they are.
        throw FieldpostError(QStringLiteral("%1: %2").arg(path, error.message()));
    }
}
