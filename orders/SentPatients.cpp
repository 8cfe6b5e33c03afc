/*
 * Finds which patients an order document carried and removes exactly those from the local
 * database. labIdsOf loads the document into a MemoryTable and collects its LABID column. clear
 * closes the patient and procedure tables of PatientRecords and deletes the matching rows in one
 * transaction. Once the work is committed or rolled back, it reopens the patient table and
 * refreshes the procedures.
 */
#include "orders/SentPatients.h"

#include "base/Errors.h"
#include "base/MemoryTable.h"
#include "store/Database.h"
#include "store/PatientRecords.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SentPatients {

QList<int> labIdsOf(const QString& documentPath)
{
    MemoryTable rows;
    rows.loadFromFile(documentPath);
    QList<int> labIds;
    labIds.reserve(rows.rowCount());
    // first and next give false when no row follows, so a document with no rows yields an empty
    // list.
    for (bool more = rows.first(); more; more = rows.next())
        labIds.append(int(rows.integer(QStringLiteral("LABID"))));
    return labIds;
}

int clear(Database& db, PatientRecords& records, const QList<int>& labIds)
{
    records.tbPats.Close();
    records.tbPatProcs.Close();
    QSqlDatabase& connection = db.connection();
    if (!connection.transaction())
        throw FieldpostError(
            QStringLiteral("The sent patients cannot be cleared: %1").arg(connection.lastError().text()));
    try {
        // PATFILEDAILY rows are found through PATFILE's LABID, so they must be deleted before the
        // PATFILE rows they are looked up by. Each statement is prepared once and then run for
        // every LABID in turn.
        const char* const statements[] = {
            "DELETE FROM PATFILEDAILY WHERE PAT_IDX IN (SELECT PAT_IDX FROM PATFILE WHERE LABID = ?)",
            "DELETE FROM MESSAGES WHERE IDX = ?",
            "DELETE FROM PATFILE WHERE LABID = ?",
        };
        for (const char* statement : statements) {
            QSqlQuery query(connection);
            if (!query.prepare(QString::fromLatin1(statement)))
                throw FieldpostError(QStringLiteral("Database error: %1").arg(query.lastError().text()));
            for (int labId : labIds) {
                query.bindValue(0, labId);
                if (!query.exec())
                    throw FieldpostError(
                        QStringLiteral("Database error while the sent patients were cleared: %1")
                            .arg(query.lastError().text()));
            }
        }
        if (!connection.commit())
            throw FieldpostError(QStringLiteral("The sent patients could not be cleared: %1")
                                     .arg(connection.lastError().text()));
    } catch (const FieldpostError&) {
        connection.rollback();
        records.tbPats.Open();
        records.RefreshPatientProcedures();
        throw;
    }
    records.tbPats.Open();
    records.RefreshPatientProcedures();
    // The count is taken after the reopen, so it reflects the list without the deleted patients.
    return records.tbPats.recordCount();
}

} // namespace SentPatients
