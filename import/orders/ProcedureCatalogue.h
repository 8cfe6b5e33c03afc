#pragma once

#include <QHash>
#include <QString>

class Database;

// The local catalogue as the importers see it: is a code orderable here? It keeps the codes it has
// found for one import run, so each is asked of the database once per run.
class ProcedureCatalogue
{
public:
    explicit ProcedureCatalogue(Database& db) : m_db(db) {}

    // The catalogue's GENERICCODE for the code, or empty text when there is none.
    QString FindProcedureCode(const QString& code);
    // The longest code the catalogue (and a patient's procedure list) can hold.
    int codeWidth();
    // A new run asks the database again.
    void forgetFound() { m_found.clear(); }

private:
    Database& m_db;
    int m_codeWidth = -1;
    // Codes not found are asked again: what a file may name has no bound.
    QHash<QString, QString> m_found;
};
