#pragma once

#include <QString>

class Database;

// The local catalogue as the importers see it: is a code orderable here?
class ProcedureCatalogue
{
public:
    explicit ProcedureCatalogue(Database& db) : m_db(db) {}

    // The catalogue's GENERICCODE for the code, or empty text when there is none.
    QString FindProcedureCode(const QString& code);
    // The longest code the catalogue (and a patient's procedure list) can hold.
    int codeWidth();

private:
    Database& m_db;
    int m_codeWidth = -1;
};
