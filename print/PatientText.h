#pragma once

#include "base/ProgramFolder.h"

#include <QString>
#include <QStringList>

class Database;

// A patient's exported order record as one line of text, for the barcode order sheet: twenty
// values each followed by "|", with line breaks as "_" and "|" inside a value as ",". The
// extra-field text is left out.
class PatientText
{
public:
    static constexpr const char* kInspectionFile = "2D.TXT";

    // Throws a FieldpostError when the account number is not a whole number, since it is the
    // export's account for every row.
    PatientText(Database& db, ProgramFolder folder, const QString& accountNumber);

    struct Result
    {
        // The values in order, cleaned as they go into the text.
        QStringList values;
        QString text;
    };
    // The text of the patient with that LABID; rewrites 2D.TXT with one line per value and the
    // text. Throws a FieldpostError when the patient is not on the exported list.
    Result BuildPatientText(int labId);

    // A value as the text holds it: trimmed, CR LF as "_", "|" as ",".
    static QString cleanValue(const QString& value);

private:
    void writeInspection(const QStringList& lines) const;

    Database& m_db;
    ProgramFolder m_folder;
    QString m_accountNumber;
};

// Checks that the account number is 1 to 18 digits, as the export takes it; returns it trimmed.
QString exportAccountNumber(const QString& accountNumber);
