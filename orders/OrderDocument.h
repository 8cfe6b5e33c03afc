#pragma once

#include "base/ProgramFolder.h"

#include <QString>

class Database;
class MemoryTable;

// The day's order document: the exportable patients of the local list (PAT_EXPORT with their
// MESSAGES text) written as rowset XML to ORDER.XML in the program folder. Cheap to make: the
// data module makes one for each build so that it uses the current account number.
class OrderDocument
{
public:
    static constexpr const char* kFileName = "ORDER.XML";
    // The order identifier when there is no list.
    static constexpr const char* kNoOrder = "0000";

    // orderId is the data module's OrderId, which a build sets.
    OrderDocument(Database& db, ProgramFolder folder, QString accountNumber, QString& orderId);

    // Writes ORDER.XML and sets the order identifier to the RLABID of its last patient; true
    // when that identifier is not empty. With no exportable patient: no file is written, the
    // identifier becomes "0000" and the result is false. An account number that is not a whole
    // number is refused with a FieldpostError before anything is read or written, and so is a
    // patient whose procedure codes do not all fit the document; database and file errors
    // (also those met while rows are read) are thrown as they come.
    bool BuildOrderDocument();

    // The patients in the document of the last build; 0 when none was written.
    int patientCount() const { return m_patientCount; }
    QString filePath() const { return m_folder.filePath(QLatin1String(kFileName)); }

    // The export query for an account number; throws FieldpostError when it is not a whole number.
    static QString exportQuery(const QString& accountNumber);

private:
    void refuseCutProcedures(const MemoryTable& rows);

    Database& m_db;
    ProgramFolder m_folder;
    QString m_accountNumber;
    QString& m_orderId;
    int m_patientCount = 0;
};
