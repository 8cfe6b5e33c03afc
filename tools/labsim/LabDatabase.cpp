/*
 * Keeps the laboratory's database. When the file is missing, it creates it from the bundled schema
 * script and the seed data, then opens it and answers queries as MemoryTable values. storeOrder
 * writes an order's patients, their procedures and an order record in one transaction. Orders are
 * keyed by account and order identifier, so a resent order gets its first receipt back. The
 * Transaction helper rolls back any work that throws before commit.
 */
#include "tools/labsim/LabDatabase.h"

#include "base/Errors.h"
#include "base/ProgramFolder.h"
#include "store/DatabaseConfig.h"
#include "store/DatabaseFile.h"
#include "store/ScriptRunner.h"
#include "tools/labsim/LabSeed.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Names such as ":/labsim/lab-schema.sql" are Qt resource paths; a missing one throws.
QString readResource(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw FieldpostError(QStringLiteral("The program lacks its resource %1.").arg(name));
    return QString::fromUtf8(file.readAll());
}

// Column names are uppercased. Types not listed here, such as strings, byte arrays and booleans,
// become text with no length limit.
ColumnDef columnOf(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return {field.name().toUpper(), ColumnType::Integer, 0};
    case QMetaType::Float:
    case QMetaType::Double:
        return {field.name().toUpper(), ColumnType::Float, 0};
    case QMetaType::QDate:
        return {field.name().toUpper(), ColumnType::Date, 0};
    case QMetaType::QDateTime:
        return {field.name().toUpper(), ColumnType::Timestamp, 0};
    default:
        return {field.name().toUpper(), ColumnType::Text, ColumnDef::kUnboundedText};
    }
}

// The lab's blobs are all texts; they arrive as the connection's UTF-8 bytes.
QVariant cellOf(const QVariant& value)
{
    // A null cell stays null as an invalid QVariant rather than becoming an empty string.
    if (value.isNull())
        return QVariant();
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value;
}

// Begins on construction and rolls back on destruction unless commit succeeded, so an exception
// anywhere in between leaves nothing written. A failed commit throws with m_done still false, so
// the rollback still runs.
class Transaction
{
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.connection().transaction(); }
    ~Transaction()
    {
        if (!m_done)
            m_db.connection().rollback();
    }
    void commit()
    {
        if (!m_db.connection().commit())
            throw FieldpostError(QStringLiteral("The laboratory database could not commit."));
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};
} // namespace

LabDatabase::LabDatabase(const QString& path, const QDate& today)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(absolute))
        create(absolute, today);
    // create and this open both use the login found in the folder that holds the database file.
    m_db = std::make_unique<Database>(absolute,
                                      DatabaseConfig::login(ProgramFolder(QFileInfo(absolute).path())));
    m_db->open();
}

void LabDatabase::create(const QString& path, const QDate& today)
{
    const DatabaseLogin login = DatabaseConfig::login(ProgramFolder(QFileInfo(path).path()));
    DatabaseFile::createEmpty(path, login);
    // Any FieldpostError after the empty file exists removes the file, so the next start creates
    // it again instead of opening a half-built database. The try block's Database is destroyed
    // before the catch runs.
    try {
        Database db(path, login);
        db.open();
        ScriptRunner(db).run(readResource(QStringLiteral(":/labsim/lab-schema.sql")),
                             QStringLiteral("lab schema"));
        // The schema script runs before the transaction begins; only the seed rows share the
        // transaction.
        Transaction transaction(db);
        LabSeed::fill(db, today);
        transaction.commit();
    } catch (const FieldpostError&) {
        QFile::remove(path);
        throw;
    }
}

MemoryTable LabDatabase::query(const QString& sql)
{
    QSqlQuery result = m_db->exec(sql);
    const QSqlRecord record = result.record();
    QList<ColumnDef> columns;
    for (int i = 0; i < record.count(); ++i)
        columns.append(columnOf(record.field(i)));
    MemoryTable table(columns);
    while (result.next()) {
        QVariantList values;
        for (int i = 0; i < record.count(); ++i)
            values.append(cellOf(result.value(i)));
        table.appendRow(values);
    }
    // Leaves the table positioned on its first row for the caller.
    table.first();
    return table;
}

void LabDatabase::runScript(const QString& script)
{
    for (const QString& statement : ScriptRunner::statements(script)) {
        // Skips blank pieces, such as the one after a trailing ";".
        if (!statement.trimmed().isEmpty())
            m_db->exec(statement);
    }
}

bool LabDatabase::accountExists(qlonglong account)
{
    return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LABACCOUNTS WHERE ACCOUNT=?"), {account})
               .toInt() > 0;
}

LabDatabase::Receipt LabDatabase::storeOrder(qlonglong account, const QString& orderId, MemoryTable& rows,
                                             std::optional<int> confirmation)
{
    Receipt receipt;
    const QVariant known = m_db->scalar(
        QStringLiteral("SELECT CONFIRMATION_ID FROM WEB_REMOTE_ORDERS WHERE ACCOUNT=? AND ORDER_ID=?"),
        {account, orderId});
    // An invalid value is taken to mean no earlier row. A repeat returns the stored confirmation
    // with patients left at 0 and writes nothing.
    if (known.isValid()) {
        receipt.confirmation = known.toInt();
        receipt.repeated = true;
        return receipt;
    }
    // A column the list lacks is stored as NULL.
    auto cell = [&rows](const char* column) {
        return rows.hasColumn(QLatin1String(column)) ? rows.value(QLatin1String(column)) : QVariant();
    };
    Transaction transaction(*m_db);
    // Moves the cursor of rows itself, which is why rows is not const.
    for (bool more = rows.first(); more; more = rows.next()) {
        // Each patient takes the next LAB_NUMBERS generator value as its LABID. WDATE fills both
        // WDATE and DRAWNDATE, and RLABID goes into EXLABID.
        const int labId =
            m_db->scalar(QStringLiteral("SELECT GEN_ID(LAB_NUMBERS, 1) FROM RDB$DATABASE")).toInt();
        m_db->exec(QStringLiteral(
                       "INSERT INTO PATFILE (LABID, NAME, SEX, BDATE, AGE, AGEU, ACCOUNT, PHYSICIAN, WDATE, "
                       "EXLABID, INSID, MEMBERID, DRAWNDATE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {labId, cell("PATNAME"), cell("SEX"), cell("BDATE"), cell("AGE"), cell("AGEU"), account,
                    cell("PHYSICIAN"), cell("WDATE"), cell("RLABID"), cell("INSID"), cell("MEMBERID"),
                    cell("WDATE")});
        // PROCS holds codes separated by "|", and empty parts are skipped. For example, "CH101|
        // HE102||" gives CH101 and HE102, one PATFILEDAILY row each.
        const QStringList codes = cell("PROCS").toString().split(u'|', Qt::SkipEmptyParts);
        for (const QString& code : codes) {
            m_db->exec(QStringLiteral(
                           "INSERT INTO PATFILEDAILY (LABID, GENERICCODE, ACCOUNT, WDATE) VALUES (?,?,?,?)"),
                       {labId, code.trimmed(), account, cell("WDATE")});
        }
        ++receipt.patients;
    }
    // A given confirmation is stored as is; otherwise the CONFIRMATIONS generator supplies the
    // next number.
    receipt.confirmation =
        confirmation
            ? *confirmation
            : m_db->scalar(QStringLiteral("SELECT GEN_ID(CONFIRMATIONS, 1) FROM RDB$DATABASE")).toInt();
    m_db->exec(QStringLiteral(
                   "INSERT INTO WEB_REMOTE_ORDERS (ACCOUNT, ORDER_ID, CONFIRMATION_ID, RECEIVED, PATIENTS) "
                   "VALUES (?, ?, ?, CURRENT_TIMESTAMP, ?)"),
               {account, orderId, receipt.confirmation, receipt.patients});
    // The patients, their procedures and the order record are committed together or not at all.
    transaction.commit();
    return receipt;
}
