#pragma once

#include "import/orders/FieldRules.h"
#include "import/orders/ImportedPatient.h"

#include <QStringList>
#include <optional>

class ImportLog;
class ProcedureCatalogue;
class ValidationRules;

// A comma-delimited order record: the first line of the file, fields by position, procedure
// codes from position 24 on, and an optional extra-field part after an "XTRAF|" marker.
class DelimitedOrderImport
{
public:
    struct Record
    {
        QStringList fields;
        QString extra;
    };

    DelimitedOrderImport(ValidationRules& rules, ProcedureCatalogue& catalogue, ImportLog& log);

    static Record parseLine(const QString& line);
    // The patient of the record; none when a rule rejects it (the log says why).
    std::optional<ImportedPatient> read(const QStringList& lines);

private:
    bool validateDemographics(QStringList& f);
    QStringList findCodes(QStringList& f, bool& ok);

    FieldRules m_rule;
    ProcedureCatalogue& m_catalogue;
    ImportLog& m_log;
};
