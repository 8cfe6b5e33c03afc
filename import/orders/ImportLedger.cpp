/*
 * Keeps, in the shared database, the SHA-256 hex digest of each imported order file together with
 * the LABID it produced and the day. open creates the table if needed, drops rows of earlier days
 * and caches today's digests. isImported consults the cache first and only then asks the database.
 * record inserts within the caller's transaction.
 */
#include "import/orders/ImportLedger.h"

#include "base/Errors.h"
#include "store/Database.h"

#include <QCryptographicHash>

namespace {
bool tableExists(Database& db)
{
    return db.scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'IMPORTED_ORDERS'"))
               .toInt() > 0;
}
} // namespace

void ImportLedger::open(QDate today)
{
    if (!tableExists(m_db)) {
        try {
            m_db.exec(
                QStringLiteral("CREATE TABLE IMPORTED_ORDERS (DIGEST CHAR(64) CHARACTER SET OCTETS NOT NULL, "
                               "LABID INTEGER NOT NULL, IMPORTED DATE NOT NULL)"));
            m_db.exec(QStringLiteral("CREATE INDEX IMPORTED_ORDERS_DIGEST ON IMPORTED_ORDERS (DIGEST)"));
        } catch (const FieldpostError&) {
            // another workstation on the same database may have created it meanwhile
            if (!tableExists(m_db))
                throw;
        }
    }
    // Only today's digests matter, so the rows of earlier days are removed on every open.
    m_db.exec(QStringLiteral("DELETE FROM IMPORTED_ORDERS WHERE IMPORTED < ?"), {today});
    m_recordedToday.clear();
    QSqlQuery recorded =
        m_db.exec(QStringLiteral("SELECT DIGEST FROM IMPORTED_ORDERS WHERE IMPORTED = ?"), {today});
    while (Database::next(recorded))
        m_recordedToday.insert(recorded.value(0).toByteArray());
}

bool ImportLedger::isImported(const QByteArray& digest, QDate today)
{
    if (!m_recordedToday.contains(digest))
        return false;
    // The join with PATFILE makes a recorded digest count only while its LABID exists as a
    // patient, so a file whose import was rolled back is imported again.
    return m_db.scalar(QStringLiteral(
                           "SELECT COUNT(*) FROM IMPORTED_ORDERS I JOIN PATFILE P ON P.LABID = I.LABID "
                           "WHERE I.DIGEST = ? AND I.IMPORTED = ?"),
                       {digest, today})
               .toInt() > 0;
}

void ImportLedger::record(const QByteArray& digest, int labId, QDate today)
{
    m_db.exec(QStringLiteral("INSERT INTO IMPORTED_ORDERS (DIGEST, LABID, IMPORTED) VALUES (?, ?, ?)"),
              {digest, labId, today});
    // kept even if the patient is rolled back: the query above then finds no patient
    m_recordedToday.insert(digest);
}

QByteArray ImportLedger::digestOf(const QByteArray& content)
{
    // SHA-256 as hex text is 64 characters, which matches the CHAR(64) DIGEST column.
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}
