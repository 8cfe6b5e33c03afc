/*
 * Turns one row of the patient export into the pipe-separated order text. The constructor checks
 * the account number once, so every query runs with a digits-only account. BuildPatientText then
 * runs the export for that account and LABID, formats every column but the extra field through
 * valueText and cleanValue, and rewrites the inspection file. Only the first returned row is used.
 */
#include "print/PatientText.h"

#include "base/AnsiText.h"
#include "base/Errors.h"
#include "base/TextFile.h"
#include "store/Database.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// Parameters bind in order: the account number, then the LABID. The left join keeps a patient who
// has no MESSAGES row.
const QString kPatientQuery = QStringLiteral(
    "SELECT p.RLABID,p.LABID,p.PATNAME,p.BDATE,p.AGE,p.AGEU,p.SEX,p.ACCOUNT,p.WDATE,p.PHYSICIAN,p.EXLABID,"
    "p.LOCATION,p.ROOM,p.SS,p.NOTES,p.PARAMS,p.PROCS,p.INSID,p.MEMBERID,P.PAYERID,MESSAGES.MESS AS XTRAF "
    "FROM PAT_EXPORT(?) p left outer JOIN MESSAGES ON p.LABID = MESSAGES.IDX  WHERE LABID=?");
const QString kExtraField = QStringLiteral("XTRAF");

// Null gives an empty value, so a missing column and an empty one look alike in the text.
// Date-times keep only their date, and month and day come without leading zeros.
QString valueText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("M/d/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(QStringLiteral("M/d/yyyy"));
    case QMetaType::QByteArray:
        return AnsiText::decode(value.toByteArray());
    default:
        return value.toString();
    }
}

// Covers space and every control code below it, so trimming also drops tabs, CR, LF and NUL at
// either end.
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

// Eighteen digits at most, so any accepted value fits a signed 64-bit integer. The error quotes
// the value as given, before trimming.
QString exportAccountNumber(const QString& accountNumber)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,18}$"));
    const QString account = accountNumber.trimmed();
    if (!wholeNumber.match(account).hasMatch())
        throw FieldpostError(QStringLiteral("The account number \"%1\" is not a whole number, so the list "
                                            "cannot be exported; ask the laboratory to set USER.ACCOUNT.")
                                 .arg(accountNumber));
    return account;
}

PatientText::PatientText(Database& db, ProgramFolder folder, const QString& accountNumber)
    : m_db(db), m_folder(std::move(folder)), m_accountNumber(exportAccountNumber(accountNumber))
{
}

QString PatientText::cleanValue(const QString& value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isBlankOrControl(value[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(value[end - 1]))
        --end;
    // Only the ends are cut: " a\r\nb|c \r\n" keeps "a\r\nb|c", which the replacements turn into
    // "a_b,c". A lone CR or LF inside a value stays as it is.
    QString result = value.mid(begin, end - begin);
    // one pass replaces every occurrence, and neither replacement can form a new one
    result.replace(QLatin1String("\r\n"), QLatin1String("_"));
    result.replace(u'|', u',');
    return result;
}

PatientText::Result PatientText::BuildPatientText(int labId)
{
    QSqlQuery query = m_db.exec(kPatientQuery, {m_accountNumber, labId});
    // A patient not found throws before the inspection file is written, so the previous 2D.TXT
    // stays.
    if (!query.next())
        throw FieldpostError(
            QStringLiteral("The patient with LABID %1 is not on the exported list (no name or no procedure).")
                .arg(labId));
    const QSqlRecord record = query.record();
    Result result;
    QStringList inspection;
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(kExtraField, Qt::CaseInsensitive) == 0)
            continue;
        const QString value = cleanValue(valueText(query.value(i)));
        result.values.append(value);
        // Every value, the last included, is followed by "|". Each inspection line reads like "(
        // 2) PATNAME         = value".
        result.text += value + u'|';
        inspection.append(
            QStringLiteral("(%1) %2 = %3").arg(i, 2).arg(record.fieldName(i).toUpper(), -15).arg(value));
    }
    inspection.append(QString());
    inspection.append(result.text);
    writeInspection(inspection);
    return result;
}

void PatientText::writeInspection(const QStringList& lines) const
{
    TextFile::write(m_folder.filePath(QLatin1String(kInspectionFile)),
                    lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}
