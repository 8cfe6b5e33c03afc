#pragma once

#include "store/Dataset.h"

// Writes the patient list's rows to PATFILE: the 23 columns the workstation edits, found by
// the LABID the row had before the change, and reads each written row back.
class PatientWriter : public RowWriter
{
public:
    explicit PatientWriter(Database& db) : m_db(db) {}

    QVariantList insert(const QSqlRecord& columns, const QVariantList& row) override;
    QVariantList update(const QSqlRecord& columns, const QVariantList& before,
                        const QVariantList& row) override;
    void remove(const QSqlRecord& columns, const QVariantList& row) override;

    static const QStringList& writtenColumns();

private:
    QVariantList reread(const QSqlRecord& columns, const QVariant& labId);

    Database& m_db;
};
