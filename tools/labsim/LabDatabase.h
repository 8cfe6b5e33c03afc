#pragma once

#include "base/MemoryTable.h"
#include "store/Database.h"

#include <QDate>
#include <memory>
#include <optional>

// The laboratory's database LAB.FDB: created with the lab's tables and seed data on first use.
// Used from one thread only.
class LabDatabase
{
public:
    // Creates the file when it is missing (seeded as of `today`), then opens it. Throws a
    // FieldpostError when it cannot.
    LabDatabase(const QString& path, const QDate& today);

    // Runs a query and returns its answer as a table. Throws a FieldpostError on an SQL error.
    MemoryTable query(const QString& sql);
    // Runs statements separated by ";" one after the other; the first failure stops it and throws.
    void runScript(const QString& script);

    struct Receipt
    {
        int confirmation = 0;
        int patients = 0;
        bool repeated = false;
    };
    // Stores a received order list once per account and order identifier: a list received
    // before keeps its patients and its confirmation number. A new list gets the next
    // confirmation number, or `confirmation` when given.
    Receipt storeOrder(qlonglong account, const QString& orderId, MemoryTable& rows,
                       std::optional<int> confirmation = std::nullopt);
    bool accountExists(qlonglong account);

    Database& db() { return *m_db; }

private:
    void create(const QString& path, const QDate& today);

    std::unique_ptr<Database> m_db;
};
