/*
 * Turns one parsed HL7 order message into an ImportedPatient. Each value is fetched by an address
 * that the HL7 section may override, with a built-in default otherwise, and then passed through
 * m_rule under a VALID. key that may turn it into empty text. read works in order: a check for a
 * single message, the person, visit and insurance, the OBX observations and notes, then the
 * procedures. Each failing step logs a line, and any failure yields no patient.
 */
#include "import/orders/Hl7OrderImport.h"

#include "base/CommaText.h"
#include "import/hl7/THL7.h"
#include "import/orders/ImportLog.h"
#include "import/orders/ImportValues.h"
#include "import/orders/ProcedureCatalogue.h"
#include "import/rules/DefaultRules.h"
#include "import/rules/ValidationRules.h"
#include "store/PatientAge.h"
#include "store/RecordTexts.h"

namespace {
// The section whose keys replace the default addresses used by value, joined, readProcedures and
// the extra fields.
const QString kAddressSection = QStringLiteral("HL7");
// Colon-separated name=address pairs handed to GetExtraFields when EXTRAFIELDS is not set in the
// HL7 section.
const char* const kExtraFieldsDefault =
    "XF_OBR_2=OBR.2:XF_OBR_18=OBR.18:XF_PID_3=PID.3:XF_PID_18=PID.18:XF_PID_19=PID.19";
// OBX observation names, in the order their validated values go into PARAMS; each one is checked
// by the rule VALID.<name>.
const char* const kObservations[] = {"HEIGHT",   "WEIGHT",    "VOLUMEN", "CREAT",      "PREGWEEKS",
                                     "DIABETIC", "ABORTIONS", "LABORS",  "PREGNANCIES"};
} // namespace

Hl7OrderImport::Hl7OrderImport(ValidationRules& rules, ProcedureCatalogue& catalogue, ImportLog& log,
                               QDate today)
    : m_rules(rules), m_rule(rules, DefaultRules::kHl7Section), m_catalogue(catalogue), m_log(log),
      m_today(today)
{
}

// One value at the address configured for key, or at defaultAddress when the HL7 section has no
// entry for it.
QString Hl7OrderImport::value(const THL7& hl7, const char* key, const char* defaultAddress)
{
    return hl7.GetValue(m_rules.ReadImportRule(kAddressSection, QString::fromLatin1(key),
                                               QString::fromLatin1(defaultAddress)));
}

// Like value, but the values at the address list are joined with a space, so "PID.5.2,PID.5.3"
// yields both name parts as one text.
QString Hl7OrderImport::joined(const THL7& hl7, const char* key, const char* defaultAddress)
{
    return hl7.GetJoinedValues(m_rules.ReadImportRule(kAddressSection, QString::fromLatin1(key),
                                                      QString::fromLatin1(defaultAddress)),
                               QStringLiteral(" "));
}

std::optional<ImportedPatient> Hl7OrderImport::read(const THL7& hl7)
{
    if (!holdsOneMessage(hl7))
        return std::nullopt;
    ImportedPatient patient;
    // A person failure is kept rather than returned at once, so visit, observation and procedure
    // problems of the same order still reach the log.
    bool ok = validatePerson(hl7, patient);
    readVisitAndInsurance(hl7, patient);
    QStringList params;
    for (const char* name : kObservations) {
        const QByteArray key = QByteArray("VALID.") + name;
        params.append(m_rule(key.constData(), hl7.GetObxValue(QString::fromLatin1(name))));
    }
    patient.PARAMS = RecordTexts::paramsText(params);
    patient.NOTES = m_rule("VALID.NOTES", joined(hl7, "NOTES", "NTE.3"));
    // readProcedures is written before the && so it always runs and logs its errors, even when the
    // person already failed.
    ok = readProcedures(hl7, patient) && ok;
    if (!ok)
        return std::nullopt;
    // The extra fields are fetched only for an accepted order; they become the patient's MESSAGES
    // row.
    patient.message = hl7.GetExtraFields(m_rules.ReadImportRule(
        kAddressSection, QStringLiteral("EXTRAFIELDS"), QString::fromLatin1(kExtraFieldsDefault)));
    return patient;
}

bool Hl7OrderImport::holdsOneMessage(const THL7& hl7)
{
    // a second message in the same file would otherwise be merged into the first patient
    for (const QString& line : hl7.lines()) {
        // Only the markers [MSH-2] and [PID-2], compared without regard to case, count as a second
        // message; the first such line ends the search.
        if (line.compare(QLatin1String("[MSH-2]"), Qt::CaseInsensitive) == 0 ||
            line.compare(QLatin1String("[PID-2]"), Qt::CaseInsensitive) == 0) {
            m_log.AppendImportLog(
                QStringLiteral("ERROR The file holds more than one message. Patient will not be imported"));
            return false;
        }
    }
    return true;
}

// Returns false when the full name, both the birth date and the age, the sex or the physician are
// rejected, or when the birth date is not a month/day/year date. An empty first or last name alone
// is only logged.
bool Hl7OrderImport::validatePerson(const THL7& hl7, ImportedPatient& patient)
{
    bool ok = true;
    patient.PNAME = m_rule("VALID.NAME", m_rules.CheckName(joined(hl7, "PATNAME", "PID.5.2,PID.5.3")));
    if (patient.PNAME.isEmpty())
        m_log.AppendImportLog(QStringLiteral("EMPTY Patient Name"));
    patient.PLAST = m_rule("VALID.LASTNAME", joined(hl7, "PATLASTNAME", "PID.5.1"));
    if (patient.PLAST.isEmpty())
        m_log.AppendImportLog(QStringLiteral("EMPTY Patient Last Name"));
    // The combined "Last, First" text decides acceptance only and is not stored; with both parts
    // empty, the rule sees ", ".
    if (m_rule("VALID.FULLNAME", patient.PLAST + QLatin1String(", ") + patient.PNAME).isEmpty()) {
        ok = false;
        m_log.AppendImportLog(QStringLiteral("EMPTY Patient Name - Import Fail"));
    }
    // SerialDate converts the raw birth date before the rule sees it, and the converted text is
    // what the log shows when the rule rejects it.
    const QString serial = m_rules.SerialDate(value(hl7, "BDATE", "PID.7"));
    const QString birthDate = m_rule("VALID.BDATE", serial);
    if (birthDate.isEmpty())
        m_log.AppendImportLog(QStringLiteral("BDate incorrect ") + serial);
    // The age is computed from the validated birth date rather than read from the message. AGE and
    // AGEU are stored as computed even when the rule rejects the age text.
    const PatientAge::Age age = PatientAge::AgeFromBirthDate(birthDate, m_today);
    const QString ageText = QString::number(age.value);
    const QString checkedAge = m_rule("VALID.AGE", ageText);
    if (checkedAge.isEmpty())
        m_log.AppendImportLog(QStringLiteral("AGE incorrect ") + ageText);
    m_rule("VALID.AGEU", age.unit);
    patient.AGE = age.value;
    patient.AGEU = age.unit;
    // Only losing both the birth date and the age rejects the order; either one of them is enough.
    if (birthDate.isEmpty() && checkedAge.isEmpty()) {
        ok = false;
        m_log.AppendImportLog(QStringLiteral("ERROR Patient data error. Patient will not be imported"));
    }
    const QString sex = value(hl7, "SEX", "PID.8");
    patient.SEX = m_rule("VALID.SEX", sex);
    if (patient.SEX.isEmpty()) {
        m_log.AppendImportLog(QStringLiteral("EMPTY Sex Field") + sex);
        ok = false;
    }
    patient.PHYSICIAN = m_rule("VALID.PHYSICIAN", joined(hl7, "PHYSICIAN", "OBR.16.2,OBR.16.3"));
    if (patient.PHYSICIAN.isEmpty()) {
        ok = false;
        m_log.AppendImportLog(QStringLiteral("EMPTY Physician field"));
    }
    // takeBirthDate is always called, so a non-date birth text is logged even after an earlier
    // failure. Empty text leaves BDATE null and passes.
    return ImportValues::takeBirthDate(birthDate, patient.BDATE, m_log) && ok;
}

void Hl7OrderImport::readVisitAndInsurance(const THL7& hl7, ImportedPatient& patient)
{
    // the message has no source for the flag; the rule decides on empty text
    patient.MEDINSURANCE = m_rule("VALID.MC", QString());
    patient.INSID = m_rule("VALID.INSID", value(hl7, "INSID", "IN1.4"));
    patient.MEMBERID = m_rule("VALID.MEMBERID", value(hl7, "MEMBERID", "IN1.36"));
    patient.PAYERID = m_rule("VALID.PAYERID", value(hl7, "PAYERID", "IN1.3"));
    patient.LOCATION = m_rule("VALID.LOCATION", value(hl7, "LOCATION", "PV1.3"));
    patient.ROOM = m_rule("VALID.ROOM", value(hl7, "ROOM", "PV1.3.2"));
    m_rule("VALID.INOUT", value(hl7, "IN_OUT", "PV1.2"));
    patient.EXLABID = m_rule("VALID.EXLABID", value(hl7, "EXLABID", "PID.3"));
    patient.SS = m_rule("VALID.PHONE", value(hl7, "PHONE", "PID.13"));
}

bool Hl7OrderImport::readProcedures(const THL7& hl7, ImportedPatient& patient)
{
    // The repeated values at the configured address, read as comma text into a list.
    const auto repeated = [&](const char* key, const char* defaultAddress) {
        return CommaText::read(hl7.GetRepeatedValues(m_rules.ReadImportRule(
            kAddressSection, QString::fromLatin1(key), QString::fromLatin1(defaultAddress))));
    };
    const QStringList codes = repeated("PROCEDURES", "OBR.4.1");
    const QStringList times = repeated("COLLECTDT", "OBR.7");
    bool ok = true;
    // Each code adds one "code=time" line ended by CR to XLIST, even when the code is not found.
    // For example, codes A1 (found) and ZZ (not found) with times t1 and t2 give "A1=t1\r=t2\r".
    for (qsizetype i = 0; i < codes.size(); ++i) {
        QString found;
        // An over-long code is not looked up; it fails the order and is then also logged as not
        // found.
        if (ImportValues::codeFits(codes[i], m_catalogue.codeWidth(), m_log))
            found = m_catalogue.FindProcedureCode(codes[i]);
        else
            ok = false;
        if (found.isEmpty())
            m_log.AppendImportLog(QStringLiteral("Procedure NOT FOUND:") + codes[i]);
        else
            patient.codes.append(found);
        // a shorter list of times leaves the later procedures without one
        const QString time = i < times.size() ? m_rules.SerialDateDT(times[i]) : QString();
        patient.XLIST += found + u'=' + time + u'\r';
    }
    if (patient.codes.isEmpty())
        m_log.AppendImportLog(
            QStringLiteral("ERROR NO Procedures attached to record. Patient Will not ne imported."));
    // The count includes codes that were not found, so 30 codes are refused even when only 5 of
    // them are in the catalogue.
    if (codes.size() > kMaxProcedures) {
        m_log.AppendImportLog(
            QStringLiteral("ERROR %1 procedures, a patient carries at most %2. Patient will not "
                           "be imported")
                .arg(codes.size())
                .arg(kMaxProcedures));
        ok = false;
    }
    // An order with no found procedure is rejected even when every other check passed.
    return ok && !patient.codes.isEmpty();
}
