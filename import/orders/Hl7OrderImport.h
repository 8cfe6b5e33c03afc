#pragma once

#include "import/orders/FieldRules.h"
#include "import/orders/ImportedPatient.h"

#include <QDate>
#include <optional>

class ImportLog;
class ProcedureCatalogue;
class THL7;
class ValidationRules;

// An HL7 order message turned into one patient: values fetched by the addresses of section "HL7"
// of IMPORT.INI and validated by the rules of section "VALIDATION".
class Hl7OrderImport
{
public:
    // Slots 23 to 50 hold the codes of one patient.
    static constexpr int kMaxProcedures = 28;

    Hl7OrderImport(ValidationRules& rules, ProcedureCatalogue& catalogue, ImportLog& log, QDate today);

    // Reads the message the parser loaded last; none when it is rejected (the log says why).
    std::optional<ImportedPatient> read(const THL7& hl7);

private:
    QString value(const THL7& hl7, const char* key, const char* defaultAddress);
    QString joined(const THL7& hl7, const char* key, const char* defaultAddress);
    bool holdsOneMessage(const THL7& hl7);
    bool validatePerson(const THL7& hl7, ImportedPatient& patient);
    void readVisitAndInsurance(const THL7& hl7, ImportedPatient& patient);
    bool readProcedures(const THL7& hl7, ImportedPatient& patient);

    ValidationRules& m_rules;
    FieldRules m_rule;
    ProcedureCatalogue& m_catalogue;
    ImportLog& m_log;
    QDate m_today;
};
