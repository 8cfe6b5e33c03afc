/*
 * Wraps one named Qt SQL connection to Firebird. open() registers the QIBASE driver under a
 * per-instance name and connects with the stored login, and every statement goes through newQuery,
 * which refuses a closed connection. Failures of prepare, execution or row reads become
 * FieldpostErrors carrying the engine message and up to 200 characters of the statement on one
 * line.
 */
#include "store/Database.h"

#include "base/AnsiText.h"
#include "base/Errors.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QStringDecoder>

namespace {
QString newConnectionName()
{
    // The counter is atomic, so connections made on different threads still get distinct names in
    // QSqlDatabase's registry.
    static QAtomicInt counter;
    return QStringLiteral("fieldpost-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString oneLine(QString text)
{
    // Newlines become spaces and runs of whitespace collapse, so a multi-line engine message fits
    // one line.
    return text.replace(u'\n', u' ').simplified();
}

// The embedded engine lets one process at a time have a database file, and says so in words
// that do not help the person who started the second program.
bool heldByAnotherProcess(const QSqlError& error)
{
    return error.databaseText().contains(QLatin1String("already opened with engine instance"),
                                         Qt::CaseInsensitive);
}
} // namespace

Database::Database(QString locator, DatabaseLogin login)
    : m_locator(std::move(locator)), m_login(std::move(login)), m_connectionName(newConnectionName())
{
}

Database::~Database()
{
    close();
    // The handle is released before removeDatabase, so no QSqlDatabase object still refers to the
    // connection being removed.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::open()
{
    // A second call does nothing while the connection is open. After a failed open the driver
    // stays registered and is reused.
    if (isOpen())
        return;
    if (m_locator.trimmed().isEmpty())
        throw FieldpostError(QStringLiteral("No database is named: the database string is empty."));
    if (!m_db.isValid()) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
        if (!m_db.isValid())
            throw FieldpostError(QStringLiteral("The Firebird driver of Qt (QIBASE) is not installed."));
    }
    m_db.setDatabaseName(m_locator);
    m_db.setUserName(m_login.user);
    m_db.setPassword(m_login.password);
    // Text crosses the connection as UTF-8; the database keeps it as Windows-1252.
    m_db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!m_db.open()) {
        // The in-use case gets its own message; every other failure quotes the engine's text.
        if (heldByAnotherProcess(m_db.lastError()))
            throw FieldpostError(
                QStringLiteral("The workstation database %1 is in use by another program (the "
                               "Fieldpost window or a fieldpostctl command on the same workstation "
                               "folder). Close that program and try again.")
                    .arg(m_locator));
        throw FieldpostError(QStringLiteral("Cannot open the database %1: %2")
                                 .arg(m_locator, oneLine(m_db.lastError().text())));
    }
}

void Database::close()
{
    if (m_db.isValid() && m_db.isOpen())
        m_db.close();
}

bool Database::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values)
{
    // Without values the text runs as written: procedure bodies hold ":NAME" references that a
    // prepared statement would take for placeholders.
    if (values.isEmpty()) {
        QSqlQuery query = newQuery();
        if (!query.exec(sql))
            fail(query, sql);
        return query;
    }
    QSqlQuery query = prepare(sql);
    run(query, values);
    return query;
}

QSqlQuery Database::prepare(const QString& sql)
{
    QSqlQuery query = newQuery();
    if (!query.prepare(sql))
        fail(query, sql);
    return query;
}

void Database::run(QSqlQuery& prepared, const QVariantList& values)
{
    // Values bind by position in list order, so a named placeholder takes the value at its
    // position.
    for (qsizetype i = 0; i < values.size(); ++i)
        prepared.bindValue(int(i), values[i]);
    if (!prepared.exec())
        fail(prepared, prepared.lastQuery());
}

QSqlQuery Database::newQuery()
{
    if (!isOpen())
        throw FieldpostError(QStringLiteral("The database %1 is not open.").arg(m_locator));
    QSqlQuery query(m_db);
    // Rows of a forward-only query are fetched without caching and can be read once, front to
    // back.
    query.setForwardOnly(true);
    return query;
}

void Database::fail(const QSqlQuery& query, const QString& sql)
{
    throw FieldpostError(QStringLiteral("Database error: %1 (in: %2)")
                             .arg(oneLine(query.lastError().text()), oneLine(sql).left(200)));
}

QString Database::procedureCall(const QString& name, qsizetype argumentCount)
{
    QStringList marks;
    for (qsizetype i = 0; i < argumentCount; ++i)
        marks.append(QStringLiteral("?"));
    // procedureCall("P", 0) gives "EXECUTE PROCEDURE P", and procedureCall("P", 2) gives "EXECUTE
    // PROCEDURE P(?,?)".
    return marks.isEmpty() ? QStringLiteral("EXECUTE PROCEDURE %1").arg(name)
                           : QStringLiteral("EXECUTE PROCEDURE %1(%2)").arg(name, marks.join(u','));
}

void Database::executeProcedure(const QString& name, const QVariantList& values)
{
    exec(procedureCall(name, values.size()), values);
}

bool Database::next(QSqlQuery& query)
{
    if (query.next())
        return true;
    // query.next() is false both at the end and on a fetch error; only lastError tells them apart.
    if (query.lastError().isValid())
        throw FieldpostError(
            QStringLiteral("Database error while reading rows: %1 (in: %2)")
                .arg(oneLine(query.lastError().text()), oneLine(query.lastQuery()).left(200)));
    return false;
}

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = exec(sql, values);
    return next(query) ? query.value(0) : QVariant();
}

QString Database::text(const QVariant& value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return value.toString();
    const QByteArray bytes = value.toByteArray();
    // The stateless decoder checks the whole blob. Any invalid UTF-8 sends the entire value to
    // AnsiText::decode instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return utf8.hasError() ? AnsiText::decode(bytes) : decoded;
}

int Database::characterWidth(const QSqlField& field)
{
    // A column reported as 120 bytes gives 30 characters.
    return int(field.length() / 4);
}
