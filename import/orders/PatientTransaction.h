#pragma once

class Database;

// The one transaction of an order file, from the check of its digest to the commit of its
// patient: the reads go with it, so a file costs the engine one transaction instead of one per
// statement. Rolled back unless committed.
class PatientTransaction
{
public:
    explicit PatientTransaction(Database& db);
    ~PatientTransaction();
    PatientTransaction(const PatientTransaction&) = delete;
    PatientTransaction& operator=(const PatientTransaction&) = delete;

    void commit();
    void rollback();

private:
    Database& m_db;
    bool m_open = true;
};
