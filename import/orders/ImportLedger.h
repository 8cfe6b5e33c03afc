#pragma once

#include <QByteArray>
#include <QDate>
#include <QSet>

class Database;

// The digests of the order files imported today, each stored in the transaction of its patient,
// so a file that is still in the import folder after a crash is recognised instead of imported
// a second time. A digest counts only while its patient is on the day's list.
//
// The run keeps the digests recorded today, so only a file whose digest is among them costs a
// query; what a crash left behind was recorded before the next run opens the ledger.
class ImportLedger
{
public:
    explicit ImportLedger(Database& db) : m_db(db) {}

    // Creates the table on first use, forgets the digests of earlier days and reads today's.
    void open(QDate today);
    bool isImported(const QByteArray& digest, QDate today);
    // Part of the patient's transaction.
    void record(const QByteArray& digest, int labId, QDate today);

    static QByteArray digestOf(const QByteArray& content);

private:
    Database& m_db;
    QSet<QByteArray> m_recordedToday;
};
