/*
 * Builds ORDER.XML from the PAT_EXPORT rows for the account. exportQuery checks the number and
 * forms the statement, and BuildOrderDocument reads the rows. refuseCutProcedures then compares
 * each patient's codes with the procedures attached in PATFILEDAILY. Only after that is the file
 * written and the order identifier taken from the last row.
 */
#include "orders/OrderDocument.h"

#include "base/Errors.h"
#include "base/MemoryTable.h"
#include "orders/QueryTable.h"
#include "store/Database.h"
#include "store/PatientRecords.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

OrderDocument::OrderDocument(Database& db, ProgramFolder folder, QString accountNumber, QString& orderId)
    : m_db(db), m_folder(std::move(folder)), m_accountNumber(std::move(accountNumber)), m_orderId(orderId)
{
}

QString OrderDocument::exportQuery(const QString& accountNumber)
{
    // The number goes into the statement text, so nothing but digits may reach it.
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,18}$"));
    // Surrounding spaces are dropped before the check, so " 1234 " passes as 1234, while the error
    // message quotes the text as it was given.
    const QString account = accountNumber.trimmed();
    if (!wholeNumber.match(account).hasMatch())
        throw FieldpostError(
            QStringLiteral("The account number \"%1\" is not a whole number, so the order "
                           "document cannot be built; ask the laboratory to set USER.ACCOUNT.")
                .arg(accountNumber));
    return QStringLiteral("SELECT p.LABID,p.PATNAME,p.BDATE,p.AGE,p.AGEU,p.SEX,p.ACCOUNT,p.WDATE,p.PHYSICIAN,"
                          "p.EXLABID,p.LOCATION,p.ROOM,p.SS,p.NOTES,p.PARAMS,p.PROCS,p.INSID, p.MEMBERID, "
                          "p.PAYERID, p.XLIST, p.RLABID, MESSAGES.MESS AS XTRAF FROM PAT_EXPORT(%1) p left "
                          "outer JOIN MESSAGES ON p.LABID = MESSAGES.IDX")
        .arg(account);
}

void OrderDocument::refuseCutProcedures(const MemoryTable& rows)
{
    QHash<int, int> attached;
    QSqlQuery counts =
        m_db.exec(QStringLiteral("SELECT p.LABID, COUNT(d.GENERICCODE) FROM PATFILE p JOIN PATFILEDAILY d "
                                 "ON d.PAT_IDX = p.PAT_IDX GROUP BY p.LABID"));
    // attached maps each LABID to its count of daily procedure rows; a patient with none is absent
    // and reads as 0 below.
    while (Database::next(counts))
        attached.insert(counts.value(0).toInt(), counts.value(1).toInt());
    const int labId = rows.columnIndex(QStringLiteral("LABID"));
    const int procs = rows.columnIndex(QStringLiteral("PROCS"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Each '|' in PROCS counts as one code. For example, PROCS "A|B|" counts 2, so a patient
        // with 3 attached procedures is refused.
        const int codes = int(rows.valueAt(row, procs).toString().count(u'|'));
        const int expected = attached.value(rows.valueAt(row, labId).toInt());
        if (codes < expected)
            throw FieldpostError(
                QStringLiteral("The list was not sent: %1 (%2) has %3 procedures, but only %4 fit the order "
                               "document (%5 characters of codes). Remove procedures from this patient and "
                               "order them on a new list.")
                    .arg(rows.valueAt(row, rows.columnIndex(QStringLiteral("PATNAME"))).toString(),
                         rows.valueAt(row, rows.columnIndex(QStringLiteral("RLABID"))).toString())
                    .arg(expected)
                    .arg(codes)
                    .arg(PatientRecords::kProcedureCodesWidth));
    }
}

bool OrderDocument::BuildOrderDocument()
{
    const QString sql = exportQuery(m_accountNumber);
    // Reset first, so a build that finds no rows or throws reports 0 patients.
    m_patientCount = 0;
    MemoryTable rows;
    {
        QSqlQuery query = m_db.exec(sql);
        rows = QueryTable::read(query);
    }
    if (rows.isEmpty()) {
        m_orderId = QLatin1String(kNoOrder);
        return false;
    }
    // The check runs before the file is written, so a refused patient leaves any earlier ORDER.XML
    // as it was.
    refuseCutProcedures(rows);
    rows.saveToFile(filePath());
    m_patientCount = rows.rowCount();
    // The identifier is the last row's RLABID. An empty one still leaves the file written and the
    // count set, but the build returns false.
    m_orderId = rows.valueAt(rows.rowCount() - 1, rows.columnIndex(QStringLiteral("RLABID"))).toString();
    return !m_orderId.isEmpty();
}
