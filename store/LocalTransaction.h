/*
 * Opens a transaction on the database's connection when constructed and ends it once. commit marks
 * it done only after the engine commits; otherwise rollback, or the destructor, rolls it back.
 * Copying is deleted, so no second object can end the same transaction.
 */
#pragma once

#include "base/Errors.h"
#include "store/Database.h"

// Several local statements that take effect together: rolled back unless committed.
class LocalTransaction
{
public:
    explicit LocalTransaction(Database& db) : m_db(db)
    {
        if (!m_db.connection().transaction())
            throw FieldpostError(
                QStringLiteral("The database %1 cannot start a transaction.").arg(m_db.locator()));
    }
    ~LocalTransaction() { rollback(); }
    LocalTransaction(const LocalTransaction&) = delete;
    LocalTransaction& operator=(const LocalTransaction&) = delete;

    void commit()
    {
        if (!m_db.connection().commit())
            throw FieldpostError(QStringLiteral("The database %1 could not commit.").arg(m_db.locator()));
        // Set only after success, so a failed commit is still rolled back by the destructor.
        m_done = true;
    }
    void rollback()
    {
        if (!m_done)
            m_db.connection().rollback();
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};
