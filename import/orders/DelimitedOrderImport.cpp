/*
 * Reads one patient order from the first line of a comma-delimited file. parseLine cuts off the
 * part after an "XTRAF|" marker and splits the rest as comma text; read then passes each
 * positional field through the section's rules, with validateDemographics and findCodes logging
 * every problem instead of stopping at the first. An ImportedPatient comes back only when
 * demographics and procedure codes pass and the birth date can be taken.
 */
#include "import/orders/DelimitedOrderImport.h"

#include "base/CommaText.h"
#include "import/orders/ImportLog.h"
#include "import/orders/ImportValues.h"
#include "import/orders/ProcedureCatalogue.h"
#include "import/rules/DefaultRules.h"
#include "store/RecordTexts.h"

namespace {
constexpr int kFirstCode = 23; // position 24, counted from 0
// The rule keys for positions 13 to 21, in order; the same nine fields form PARAMS.
const char* const kParamKeys[] = {"VALID.HEIGHT",    "VALID.WEIGHT",    "VALID.VOLUMEN",
                                  "VALID.CREAT",     "VALID.PREGWEEKS", "VALID.DIABETIC",
                                  "VALID.ABORTIONS", "VALID.LABORS",    "VALID.PREGNANCIES"};
} // namespace

DelimitedOrderImport::DelimitedOrderImport(ValidationRules& rules, ProcedureCatalogue& catalogue,
                                           ImportLog& log)
    : m_rule(rules, DefaultRules::kDelimitedSection), m_catalogue(catalogue), m_log(log)
{
}

DelimitedOrderImport::Record DelimitedOrderImport::parseLine(const QString& line)
{
    Record record;
    QString text = line;
    // The marker is found regardless of case; the extra part starts after its six characters.
    const qsizetype marker = text.toUpper().indexOf(QLatin1String("XTRAF|"));
    if (marker >= 0) {
        record.extra = text.mid(marker + 6);
        // the separator before the marker belongs to neither part
        text = text.left(qMax<qsizetype>(0, marker - 1));
    }
    record.fields = CommaText::read(text);
    // Quotes are removed anywhere in a field, after the comma text is read.
    for (QString& field : record.fields)
        field.remove(u'"');
    return record;
}

std::optional<ImportedPatient> DelimitedOrderImport::read(const QStringList& lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    Record record = parseLine(lines.front());
    QStringList& f = record.fields;
    // At least 24 fields are needed, so every position up to the first code, 23, can be read
    // below.
    if (f.size() <= kFirstCode) {
        m_log.AppendImportLog(QStringLiteral("Invalid File Format"));
        return std::nullopt;
    }
    // Validation goes on after a failure so the log names every problem; the result is checked
    // only after the codes.
    bool ok = validateDemographics(f);
    for (int i = 7; i <= 21; ++i) {
        static const char* const keys[] = {"VALID.MC",    "VALID.LOCATION", "VALID.ROOM",
                                           "VALID.INOUT", "VALID.EXLABID",  "VALID.EXIDNUM"};
        // Positions 7 to 12 use their own keys and 13 to 21 the parameter keys: position 11 passes
        // VALID.EXLABID and becomes EXLABID.
        f[i] = m_rule(i < 13 ? keys[i - 7] : kParamKeys[i - 13], f[i]);
    }
    const QString params = RecordTexts::paramsText(f.mid(13, 9));
    f[22] = m_rule("VALID.NOTES", f[22]);
    const QStringList codes = findCodes(f, ok);
    if (!ok || codes.isEmpty())
        return std::nullopt;

    ImportedPatient patient;
    patient.PNAME = f[0];
    patient.PLAST = f[1];
    patient.SEX = f[5];
    patient.AGE = ImportValues::wholeNumber(f[3]);
    patient.AGEU = f[4];
    patient.MEDINSURANCE = f[7];
    patient.PHYSICIAN = f[6];
    patient.EXLABID = f[11];
    patient.LOCATION = f[8];
    patient.ROOM = f[9];
    patient.SS = f[12];
    patient.NOTES = f[22];
    patient.PARAMS = params;
    patient.codes = codes;
    if (!record.extra.trimmed().isEmpty())
        patient.message = record.extra;
    // The birth date is taken last, and a failure there rejects the patient too.
    if (!ImportValues::takeBirthDate(f[2], patient.BDATE, m_log))
        return std::nullopt;
    return patient;
}

bool DelimitedOrderImport::validateDemographics(QStringList& f)
{
    bool ok = true;
    f[0] = m_rule("VALID.NAME", f[0]);
    if (f[0].isEmpty())
        m_log.AppendImportLog(QStringLiteral("EMPTY Patient Name"));
    f[1] = m_rule("VALID.LASTNAME", f[1]);
    if (f[1].isEmpty())
        m_log.AppendImportLog(QStringLiteral("EMPTY Patient Last Name"));
    // An empty first or last name is only logged; the joined "LAST, FIRST" failing VALID.FULLNAME
    // rejects the record.
    if (m_rule("VALID.FULLNAME", f[1] + QLatin1String(", ") + f[0]).isEmpty()) {
        ok = false;
        m_log.AppendImportLog(QStringLiteral("EMPTY Patient Name - Import Fail"));
    }
    const QString birthDate = f[2];
    f[2] = m_rule("VALID.BDATE", birthDate);
    if (f[2].isEmpty())
        m_log.AppendImportLog(QStringLiteral("BDate incorrect ") + birthDate);
    const QString age = f[3];
    f[3] = m_rule("VALID.AGE", age);
    if (f[3].isEmpty())
        m_log.AppendImportLog(QStringLiteral("AGE incorrect ") + age);
    f[4] = m_rule("VALID.AGEU", f[4]);
    // Birth date and age stand in for each other: the record fails only when both are rejected.
    if (f[2].isEmpty() && f[3].isEmpty()) {
        ok = false;
        m_log.AppendImportLog(QStringLiteral("ERROR Patient data error. Patient will not be imported"));
    }
    const QString sex = f[5];
    f[5] = m_rule("VALID.SEX", sex);
    if (f[5].isEmpty()) {
        m_log.AppendImportLog(QStringLiteral("EMPTY Sex Field") + sex);
        ok = false;
    }
    f[6] = m_rule("VALID.PHYSICIAN", f[6]);
    if (f[6].isEmpty()) {
        ok = false;
        m_log.AppendImportLog(QStringLiteral("EMPTY Physician field"));
    }
    return ok;
}

QStringList DelimitedOrderImport::findCodes(QStringList& f, bool& ok)
{
    QStringList found;
    for (qsizetype i = kFirstCode; i < f.size(); ++i) {
        // A code too wide for the catalogue fails the record, but the remaining codes are still
        // checked and logged.
        if (!ImportValues::codeFits(f[i], m_catalogue.codeWidth(), m_log)) {
            ok = false;
            f[i].clear();
            continue;
        }
        const QString code = m_catalogue.FindProcedureCode(f[i]);
        // Only a non-blank code the catalogue lacks is logged; the field keeps what the catalogue
        // returned, empty when nothing was found.
        if (code.isEmpty() && !f[i].trimmed().isEmpty())
            m_log.AppendImportLog(QStringLiteral("Procedure NOT FOUND:") + f[i]);
        f[i] = code;
        if (!code.isEmpty())
            found.append(code);
    }
    if (found.isEmpty())
        m_log.AppendImportLog(
            QStringLiteral("ERROR NO Procedures attached to record. Patient Will not ne imported."));
    return found;
}
