/*
 * Checks an ImportedPatient against the PATFILE text columns and writes it inside the caller's
 * transaction. The write covers one PATFILE row with new lab numbers, one PROCEDURES_ADD call per
 * code, an optional MESSAGES row and the ledger digest. misfit is meant to run before store, so
 * that an oversized or unencodable value becomes a log line. Column widths and the workstation
 * number are read once and kept for the life of the object.
 */
#include "import/orders/ImportedPatientStore.h"

#include "base/AnsiText.h"
#include "base/ControlCharacters.h"
#include "import/orders/ImportLedger.h"
#include "store/Account.h"
#include "store/Database.h"
#include "store/PatientRecords.h"

#include <QSqlQuery>

namespace {
// The named placeholders follow the column list one to one, and store passes its values in that
// same order, so adding a column means changing both.
const QString kInsert = QStringLiteral(
    "INSERT INTO PATFILE "
    "(RLABID,LABID,PNAME,PLAST,BDATE,SEX,AGE,AGEU,MEDINSURANCE,ACCOUNT,WDATE,PHYSICIAN,EXLABID,"
    "LOCATION,ROOM,SS,NOTES,PARAMS,PAT_IDX,INSID,PAYERID,MEMBERID,XLIST) VALUES "
    "(:RLABID,:LABID,:PNAME,:PLAST,:BDATE,"
    ":SEX,:AGE,:AGEU,:MC,:ACCOUNT,:WDATE,:DR,:EXLABID,:LOCATION,:ROOM,:SS,:NOTES,:PARAMS,:PAT_IDX,:INSID,:"
    "PAYERID,"
    ":MEMBERID,:XLIST)");

// A null QString becomes a typed SQL NULL, while an empty but non-null text is stored as empty
// text.
QVariant textOrNull(const QString& text)
{
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}
} // namespace

ImportedPatientStore::ImportedPatientStore(Database& db, PatientRecords& records, ImportLedger& ledger,
                                           const Account& account)
    : m_db(db), m_records(records), m_ledger(ledger), m_account(account)
{
}

QString ImportedPatientStore::misfit(const ImportedPatient& p)
{
    // Filled on the first call and reused by later ones.
    if (m_widths.isEmpty()) {
        // text columns only (CHAR 14, VARCHAR 37); the long texts are blobs without a width
        QSqlQuery columns = m_db.exec(QStringLiteral(
            "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = 'PATFILE' AND F.RDB$FIELD_TYPE IN (14, 37)"));
        while (columns.next())
            m_widths.insert(columns.value(0).toString().toUpper(), columns.value(1).toInt());
    }
    // The fields are checked in this order, and the first failing field is the one reported.
    const std::pair<const char*, const QString*> texts[] = {{"PNAME", &p.PNAME},
                                                            {"PLAST", &p.PLAST},
                                                            {"SEX", &p.SEX},
                                                            {"AGEU", &p.AGEU},
                                                            {"MEDINSURANCE", &p.MEDINSURANCE},
                                                            {"PHYSICIAN", &p.PHYSICIAN},
                                                            {"EXLABID", &p.EXLABID},
                                                            {"LOCATION", &p.LOCATION},
                                                            {"ROOM", &p.ROOM},
                                                            {"SS", &p.SS},
                                                            {"INSID", &p.INSID},
                                                            {"PAYERID", &p.PAYERID},
                                                            {"MEMBERID", &p.MEMBERID},
                                                            {"NOTES", &p.NOTES},
                                                            {"PARAMS", &p.PARAMS},
                                                            {"XLIST", &p.XLIST}};
    for (const auto& [column, text] : texts) {
        const QString name = QString::fromLatin1(column);
        // A column with no known width skips the length check, whether it is a blob or is not in
        // the table.
        const int width = m_widths.value(name, 0);
        if (width > 0 && text->size() > width)
            return QStringLiteral(
                       "ERROR Field %1 does not fit (at most %2 characters): %3. Patient will not be "
                       "imported")
                .arg(name)
                .arg(width)
                .arg(*text);
        if (!AnsiText::representable(*text))
            return QStringLiteral(
                       "ERROR Field %1 holds a character outside Windows-1252. Patient will not be "
                       "imported")
                .arg(name);
        // A column with a width must hold a single line; a column without one may hold several
        // lines.
        if (const QString refused = ControlCharacters::refusal(
                name, *text, width > 0 ? ControlCharacters::Field::OneLine : ControlCharacters::Field::Lines);
            !refused.isEmpty())
            return QStringLiteral("ERROR Field %1 Patient will not be imported").arg(refused);
    }
    // the extra fields travel in the order document too
    if (p.message) {
        if (const QString refused = ControlCharacters::refusal(QStringLiteral("MESS"), *p.message,
                                                               ControlCharacters::Field::Lines);
            !refused.isEmpty())
            return QStringLiteral("ERROR Field %1 Patient will not be imported").arg(refused);
    }
    return QString();
}

// Writes the patient, the procedures, the message and the ledger row in that order, all within the
// transaction the caller opened.
int ImportedPatientStore::store(const ImportedPatient& p, const QByteArray& digest, QDate today)
{
    // read once per run: nothing changes the workstation's number during one import
    if (!m_workstationNumber)
        m_workstationNumber = m_records.WorkstationNumber();
    // New RLABID, LABID and PAT_IDX for this workstation. LABID keys the MESSAGES row and the
    // ledger, and PAT_IDX keys the procedures.
    const PatientRecords::LabNumbers numbers = m_records.AllocateLabNumbers(*m_workstationNumber);
    // A null birth date goes in as a typed NULL date. The account number is stored as a 64-bit
    // integer and becomes 0 when it is not numeric.
    m_db.exec(kInsert, {numbers.RLABID,
                        numbers.LABID,
                        p.PNAME,
                        p.PLAST,
                        p.BDATE.isValid() ? QVariant(p.BDATE) : QVariant(QMetaType(QMetaType::QDate)),
                        p.SEX,
                        p.AGE,
                        p.AGEU,
                        p.MEDINSURANCE,
                        m_account.number.toLongLong(),
                        today,
                        p.PHYSICIAN,
                        p.EXLABID,
                        p.LOCATION,
                        p.ROOM,
                        p.SS,
                        p.NOTES,
                        p.PARAMS,
                        numbers.PAT_IDX,
                        textOrNull(p.INSID),
                        textOrNull(p.PAYERID),
                        textOrNull(p.MEMBERID),
                        textOrNull(p.XLIST)});
    if (!p.codes.isEmpty()) {
        // Prepared once, then run once for each code with the patient index and the code.
        QSqlQuery addProcedure = m_db.prepare(Database::procedureCall(QStringLiteral("PROCEDURES_ADD"), 2));
        for (const QString& code : p.codes)
            Database::run(addProcedure, {numbers.PAT_IDX, code});
    }
    if (p.message) {
        // Any MESSAGES row already under this LABID is deleted first, so only this order's message
        // remains under it.
        m_db.exec(QStringLiteral("delete from messages where IDX=?"), {numbers.LABID});
        m_db.exec(QStringLiteral("INSERT INTO MESSAGES(IDX,MESS) VALUES (?,?)"), {numbers.LABID, *p.message});
    }
    // The ledger row goes in last, within the same transaction, so it persists only when the
    // patient is committed.
    m_ledger.record(digest, numbers.LABID, today);
    return numbers.LABID;
}
