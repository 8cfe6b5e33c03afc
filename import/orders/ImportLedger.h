#pragma once

#include <QByteArray>
#include <QDate>

class Database;

// The digests of the order files imported today, each stored in the transaction of its patient,
// so a file that is still in the import folder after a crash is recognised instead of imported
// a second time. A digest counts only while its patient is on the day's list.
class ImportLedger
{
public:
    explicit ImportLedger(Database& db) : m_db(db) {}

    // Creates the table on first use and forgets the digests of earlier days.
    void open(QDate today);
    bool isImported(const QByteArray& digest, QDate today);
    // Part of the patient's transaction.
    void record(const QByteArray& digest, int labId, QDate today);

    static QByteArray digestOf(const QByteArray& content);

private:
    Database& m_db;
};
