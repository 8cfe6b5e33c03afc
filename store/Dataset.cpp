/*
 * Holds the result of one query in memory as packed rows, with a cursor, an edit buffer and a
 * state that together act as a record-at-a-time dataset. fetch loads every row at once. field,
 * valueAt and the calculated columns read those rows, decoding the current row once and caching
 * it. Changes go into m_buffer: setField starts an edit, and moving or Post checks the buffer and
 * hands it to the RowWriter, whose re-read row replaces the stored one. Changes of rows, cursor
 * and state are announced through rowsReset, dataChange and stateChanged.
 */
#include "store/Dataset.h"

#include "base/AnsiText.h"
#include "base/ControlCharacters.h"
#include "base/Errors.h"
#include "store/Database.h"

#include <QSqlField>
#include <QSqlQuery>

namespace {
// Every blob of the workstation database holds text.
QVariant fromDatabase(const QVariant& value)
{
    if (value.isNull())
        return QVariant();
    // Byte arrays come from blobs; Database::text turns them into strings, so every blob column
    // reads as text.
    if (value.typeId() == QMetaType::QByteArray)
        return Database::text(value);
    return value;
}

QVariantList nullRow(int count)
{
    QVariantList row;
    row.reserve(count);
    for (int i = 0; i < count; ++i)
        row.append(QVariant());
    return row;
}
} // namespace

Dataset::Dataset(Database& db, QString sql, QObject* parent)
    : QObject(parent), m_db(db), m_sql(std::move(sql))
{
}

void Dataset::fetch()
{
    QSqlQuery query = m_db.exec(m_sql, m_params);
    // The columns come from the query's record before any row is read, so an empty result still
    // has its column names and widths.
    m_columns = query.record();
    m_rows.clear();
    // The stored rows are being replaced, so a cached decoded row would show stale data.
    forgetDecoded();
    QVariantList row;
    row.reserve(m_columns.count());
    while (Database::next(query)) {
        row.clear();
        for (int i = 0; i < m_columns.count(); ++i)
            row.append(fromDatabase(query.value(i)));
        m_rows.append(PackedRow(row));
    }
    // Drops the spare capacity left by appending row after row.
    m_rows.squeeze();
}

void Dataset::Open()
{
    if (isOpen())
        return;
    fetch();
    m_cursor = m_rows.isEmpty() ? -1 : 0;
    setState(State::Browse);
    emit rowsReset();
    emit dataChange(QString());
}

void Dataset::Close()
{
    m_rows.clear();
    forgetDecoded();
    m_buffer.clear();
    m_cursor = -1;
    setState(State::Inactive);
    emit rowsReset();
}

void Dataset::Refresh()
{
    // A pending edit or new row is stored first, so its changes are among the fetched rows.
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    const int keep = m_cursor;
    fetch();
    // The cursor keeps its position, clamped to the new row count. At row 7 with 5 rows fetched it
    // lands on row 4; with no rows it becomes -1.
    m_cursor = m_rows.isEmpty() ? -1 : qBound(0, keep, int(m_rows.size()) - 1);
    setState(State::Browse);
    emit rowsReset();
    emit dataChange(QString());
}

int Dataset::recNo() const
{
    // A new row has no place in m_rows yet, so it counts as one past the last. With 3 stored rows
    // it is 3, and Prior then asks for row 2.
    return m_state == State::Insert ? int(m_rows.size()) : m_cursor;
}

void Dataset::leaveRow()
{
    if (m_state == State::Insert && !m_modified)
        Cancel();
    else
        Post();
}

void Dataset::moveTo(int row)
{
    // Leaving the row may append it through Post, so the emptiness check and the clamping below
    // already see the stored new row.
    leaveRow();
    if (m_rows.isEmpty())
        return;
    const int target = qBound(0, row, int(m_rows.size()) - 1);
    // Moving onto the current row emits nothing. Next on the last of 3 rows asks for 3, is clamped
    // to 2 and stays put.
    if (target == m_cursor)
        return;
    m_cursor = target;
    emit dataChange(QString());
}

void Dataset::First()
{
    moveTo(0);
}
void Dataset::Last()
{
    // a new row being stored becomes the last one
    leaveRow();
    moveTo(int(m_rows.size()) - 1);
}
void Dataset::Next()
{
    moveTo(recNo() + 1);
}
void Dataset::Prior()
{
    moveTo(recNo() - 1);
}

bool Dataset::Locate(const QString& column, const QVariant& value)
{
    const int col = indexOf(column);
    for (int i = 0; i < m_rows.size(); ++i) {
        // Values are compared as strings, so 5 and "5" match. The first matching stored row wins,
        // and the edit buffer is not searched. An unknown column throws through indexOf even when
        // there are no rows.
        if (storedValue(i, col).toString() == value.toString()) {
            moveTo(i);
            return true;
        }
    }
    return false;
}

QStringList Dataset::columnNames() const
{
    QStringList names;
    for (int i = 0; i < m_columns.count(); ++i)
        names.append(m_columns.fieldName(i));
    return names;
}

bool Dataset::hasColumn(const QString& name) const
{
    return m_columns.indexOf(name) >= 0;
}

int Dataset::columnWidth(const QString& name) const
{
    const QSqlField field = m_columns.field(name);
    // Only text columns with a declared length get a width, which Database::characterWidth
    // supplies; every other column reports 0.
    return field.metaType().id() == QMetaType::QString && field.length() > 0 ? Database::characterWidth(field)
                                                                             : 0;
}

int Dataset::indexOf(const QString& name) const
{
    const int index = m_columns.indexOf(name);
    if (index < 0)
        throw FieldpostError(QStringLiteral("The list has no column %1.").arg(name));
    return index;
}

const QVariantList& Dataset::currentRow() const
{
    // Returned by reference when there is no current row, so callers get an empty list rather than
    // a dangling one.
    static const QVariantList none;
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer;
    return m_cursor >= 0 ? decodedRow(m_cursor) : none;
}

const QVariantList& Dataset::decodedRow(int row) const
{
    // Only one decoded row is cached; asking for another row replaces it.
    if (m_decodedRow != row) {
        m_decoded = m_rows[row].values();
        m_decodedRow = row;
    }
    return m_decoded;
}

QVariant Dataset::storedValue(int row, int column) const
{
    // The cached row is reused; any other row decodes just the requested column.
    return row == m_decodedRow ? m_decoded[column] : m_rows[row].value(column);
}

QVariant Dataset::valueAt(int row, const QString& name) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    // Only the cursor row in Edit state shows its unsaved buffer. A new row in Insert state lies
    // past m_rows, so it reads as null here.
    const bool edited = row == m_cursor && m_state == State::Edit;
    const auto value = [&](int column) { return edited ? m_buffer[column] : storedValue(row, column); };
    // Stored columns are looked up first, so a calculated column named like a stored one is never
    // reached.
    const int index = m_columns.indexOf(name);
    if (index >= 0)
        return value(index);
    for (const Calculated& calculated : m_calculated) {
        // The calculated column reads its inputs through a getter that throws for a column the
        // statement lacks.
        if (calculated.name.compare(name, Qt::CaseInsensitive) == 0)
            return calculated.calc([&](const QString& column) { return value(indexOf(column)); });
    }
    throw FieldpostError(QStringLiteral("The list has no column %1.").arg(name));
}

QVariant Dataset::field(const QString& name) const
{
    const QVariantList& row = currentRow();
    const int index = m_columns.indexOf(name);
    if (index >= 0)
        return row.isEmpty() ? QVariant() : row[index];
    for (const Calculated& calculated : m_calculated) {
        if (calculated.name.compare(name, Qt::CaseInsensitive) == 0)
            return row.isEmpty()
                       ? QVariant()
                       : calculated.calc([&](const QString& column) { return row[indexOf(column)]; });
    }
    throw FieldpostError(QStringLiteral("The list has no column %1.").arg(name));
}

void Dataset::addCalculatedColumn(
    const QString& name, std::function<QVariant(const std::function<QVariant(const QString&)>&)> calc)
{
    m_calculated.append({name, std::move(calc)});
}

void Dataset::setField(const QString& name, const QVariant& value)
{
    // The name is checked before Edit, so an unknown column throws without starting an edit.
    const int index = indexOf(name);
    if (m_state == State::Browse)
        Edit();
    m_buffer[index] = value;
    m_modified = true;
    emit dataChange(name);
}

void Dataset::checkWritable(const char* operation) const
{
    if (!m_writer)
        throw FieldpostError(
            QStringLiteral("This list cannot be changed (%1).").arg(QString::fromLatin1(operation)));
    if (m_state == State::Inactive)
        throw FieldpostError(
            QStringLiteral("The list is not open (%1).").arg(QString::fromLatin1(operation)));
}

void Dataset::Append()
{
    checkWritable("append");
    // The current row is stored, or a blank new one dropped, before the buffer is replaced.
    leaveRow();
    m_buffer = nullRow(m_columns.count());
    setState(State::Insert);
    // The hook runs in Insert state on the all-null buffer, so it can fill in fields through
    // setField.
    if (onNewRecord)
        onNewRecord();
    // the record's own numbers are no typing: untouched, it is not worth storing
    m_modified = false;
    emit dataChange(QString());
}

void Dataset::Edit()
{
    checkWritable("edit");
    // Calling Edit while already editing or inserting keeps the buffer as it is.
    if (m_state != State::Browse)
        return;
    if (m_cursor < 0)
        throw FieldpostError(QStringLiteral("There is no record to change: the list is empty."));
    // The row as stored is kept in m_before, which Post and Delete pass to the writer alongside
    // any edits.
    m_before = decodedRow(m_cursor);
    m_buffer = m_before;
    m_modified = false;
    setState(State::Edit);
}

void Dataset::checkFits(const QVariantList& row) const
{
    for (int i = 0; i < m_columns.count(); ++i) {
        if (row[i].typeId() == QMetaType::QString) {
            // a column of a set width holds one line; a text blob holds lines (notes, parameters)
            const QString refused = ControlCharacters::refusal(m_columns.fieldName(i), row[i].toString(),
                                                               columnWidth(m_columns.fieldName(i)) > 0
                                                                   ? ControlCharacters::Field::OneLine
                                                                   : ControlCharacters::Field::Lines);
            if (!refused.isEmpty())
                throw FieldpostError(refused);
            // Text is also refused when it holds a character AnsiText reports as unrepresentable;
            // the message shows its code as four hex digits.
            const QChar foreign = AnsiText::firstUnrepresentable(row[i].toString());
            if (!foreign.isNull())
                throw FieldpostError(QStringLiteral("%1 cannot hold the character \"%2\" (U+%3) of \"%4\"; "
                                                    "use letters of Western European languages.")
                                         .arg(m_columns.fieldName(i), foreign)
                                         .arg(foreign.unicode(), 4, 16, QLatin1Char('0'))
                                         .arg(row[i].toString()));
        }
        const int width = columnWidth(m_columns.fieldName(i));
        // Length counts UTF-16 units: in a column of width 10, an 11-character value is refused.
        if (width > 0 && row[i].typeId() == QMetaType::QString && row[i].toString().size() > width)
            throw FieldpostError(QStringLiteral("%1 holds at most %2 characters; \"%3\" has %4.")
                                     .arg(m_columns.fieldName(i))
                                     .arg(width)
                                     .arg(row[i].toString())
                                     .arg(row[i].toString().size()));
    }
}

void Dataset::Post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // The hook runs before the checks, so values it sets are checked too.
    if (onBeforePost)
        onBeforePost();
    checkFits(m_buffer);
    // If a check or the writer throws, the state and buffer stay as they were, so the row can be
    // corrected and posted again.
    if (m_state == State::Insert) {
        // The writer's re-read row is stored, so values the table itself assigned show up; the
        // cursor then moves onto the new last row.
        m_rows.append(PackedRow(m_writer->insert(m_columns, m_buffer)));
        m_cursor = int(m_rows.size()) - 1;
    } else {
        m_rows[m_cursor] = PackedRow(m_writer->update(m_columns, m_before, m_buffer));
    }
    forgetDecoded();
    m_buffer.clear();
    setState(State::Browse);
    emit rowsReset();
    emit dataChange(QString());
}

void Dataset::Cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // After a cancelled Append, the cursor is still on the row it was on before.
    m_buffer.clear();
    setState(State::Browse);
    emit rowsReset();
    emit dataChange(QString());
}

void Dataset::Delete()
{
    checkWritable("delete");
    // A new row is not stored yet, so deleting it only cancels it.
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    if (m_cursor < 0)
        return;
    // While editing, the row as fetched is removed, not the edited values.
    const QVariantList row = m_state == State::Edit ? m_before : decodedRow(m_cursor);
    m_writer->remove(m_columns, row);
    m_buffer.clear();
    m_rows.removeAt(m_cursor);
    forgetDecoded();
    // The cursor keeps its index or falls back to the new last row: deleting row 4 of 5 leaves it
    // on row 3.
    m_cursor = m_rows.isEmpty() ? -1 : qMin(m_cursor, int(m_rows.size()) - 1);
    setState(State::Browse);
    emit rowsReset();
    emit dataChange(QString());
}

void Dataset::setState(State state)
{
    // stateChanged is emitted only for a real change.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
