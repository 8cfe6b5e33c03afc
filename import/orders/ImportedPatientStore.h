#pragma once

#include "import/orders/ImportedPatient.h"

#include <QHash>
#include <optional>

class Account;
class Database;
class ImportLedger;
class PatientRecords;

// Stores an imported patient, its procedures, its MESSAGES row and the digest of its file, all in
// the file's transaction: after any failure nothing of the patient remains.
class ImportedPatientStore
{
public:
    ImportedPatientStore(Database& db, PatientRecords& records, ImportLedger& ledger, const Account& account);

    // The first value that its column cannot hold, as a log line naming the field; empty when all fit.
    QString misfit(const ImportedPatient& patient);
    // Returns the new patient's LABID; the caller commits.
    int store(const ImportedPatient& patient, const QByteArray& digest, QDate today);

private:
    Database& m_db;
    PatientRecords& m_records;
    ImportLedger& m_ledger;
    const Account& m_account;
    QHash<QString, int> m_widths;
    std::optional<int> m_workstationNumber;
};
