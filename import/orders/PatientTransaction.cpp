/*
 * Wraps one database transaction: the constructor begins it, commit or rollback ends it, and the
 * destructor rolls back whatever is still open.
 */
#include "import/orders/PatientTransaction.h"

#include "base/Errors.h"
#include "store/Database.h"

PatientTransaction::PatientTransaction(Database& db) : m_db(db)
{
    if (!m_db.connection().transaction())
        throw FieldpostError(
            QStringLiteral("Cannot start a transaction on the database %1.").arg(m_db.locator()));
}

PatientTransaction::~PatientTransaction()
{
    rollback();
}

void PatientTransaction::commit()
{
    // m_open is cleared first, so after a failed commit only the rollback here runs and the
    // destructor does nothing more.
    m_open = false;
    if (!m_db.connection().commit()) {
        m_db.connection().rollback();
        throw FieldpostError(QStringLiteral("The database did not store the patient (commit failed)."));
    }
}

void PatientTransaction::rollback()
{
    // Calling rollback again, or after a commit, has no effect on the connection.
    if (m_open)
        m_db.connection().rollback();
    m_open = false;
}
