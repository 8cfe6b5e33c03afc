/*
 * Manages the laboratory's rejected records for one account. queryRejected asks for them and
 * checks the answer's columns. download writes the answer to the working file and reloads the
 * table from that file. setCorrection fills INSID and MEMBERID row by row. upload sends one update
 * per fully corrected row, then downloads again to see what remains. The link's answer table is
 * cleared after each read of it.
 */
#include "sync/RejectedRecords.h"

#include "base/Errors.h"
#include "base/Prompter.h"
#include "link/RemoteLink.h"

#include <QSet>

namespace {
QString quoted(QString text)
{
    // Doubling each single quote keeps the value a single SQL literal: A'B becomes 'A''B'.
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A record number from the laboratory goes into the update only as a whole number.
std::optional<qlonglong> labIdOf(const MemoryTable& table, int row)
{
    const QVariant value = table.valueAt(row, table.columnIndex(QStringLiteral("LABID")));
    bool isNumber = false;
    // Surrounding blanks are ignored, so " 123 " reads as 123. A value such as "12A", or a null
    // value, gives no number, so that row is never corrected or found by rowOf.
    const qlonglong labId = value.toString().trimmed().toLongLong(&isNumber);
    if (value.isNull() || !isNumber)
        return std::nullopt;
    return labId;
}

QString textAt(const MemoryTable& table, int row, const QString& column)
{
    return table.valueAt(row, table.columnIndex(column)).toString();
}
} // namespace

const QStringList& RejectedRecords::columns()
{
    static const QStringList names = {"LABID",   "NAME",     "SEX",       "BDATE",   "AGE",
                                      "AGEU",    "ACCOUNT",  "PHYSICIAN", "WDATE",   "RECVDATE",
                                      "EXLABID", "MEDONEID", "INSID",     "MEMBERID"};
    return names;
}

RejectedRecords::RejectedRecords(RemoteLink& link, Prompter& prompter, QString workingFile)
    : m_link(link), m_prompter(prompter), m_workingFile(std::move(workingFile))
{
}

std::optional<QString> RejectedRecords::queryRejected()
{
    const std::optional<QString> account = m_link.accountLiteral();
    if (!account)
        return std::nullopt;
    m_link.RemoteQuery(
        QStringLiteral("SELECT P.LABID,P.NAME,P.SEX,P.BDATE,P.AGE,P.AGEU,P.ACCOUNT,P.PHYSICIAN,"
                       "P.WDATE,P.RECVDATE,P.EXLABID,P.MEDONEID,P.INSID,P.MEMBERID FROM PATFILE p "
                       "WHERE P.ACCOUNT=%1 AND P.RECVDATE IS NOT NULL")
            .arg(*account));
    if (!m_link.RemoteOk())
        return std::nullopt;
    for (const QString& column : columns()) {
        // Every column asked for must be present; a missing one clears the answer before anything
        // is saved, so the working file and the table stay as they were.
        if (!m_link.vt().hasColumn(column)) {
            m_link.vt().clear();
            m_prompter.ShowNotice(QStringLiteral("Rejected records not read"),
                                  QStringLiteral("The laboratory's answer has no column %1; the records "
                                                 "shown before are kept.")
                                      .arg(column));
            return std::nullopt;
        }
    }
    return *account;
}

bool RejectedRecords::download()
{
    if (!queryRejected())
        return false;
    m_link.vt().saveToFile(m_workingFile);
    m_link.vt().clear();
    // Reloading from the file keeps the table identical to what was written there.
    m_table.loadFromFile(m_workingFile);
    return true;
}

int RejectedRecords::rowOf(qlonglong labId) const
{
    if (!m_table.hasColumn(QStringLiteral("LABID")))
        return -1;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        if (labIdOf(m_table, row) == labId)
            return row;
    }
    return -1;
}

bool RejectedRecords::moveTo(int row)
{
    // Walks the cursor from the first row; a negative row, or one past the end, returns false.
    bool found = m_table.first();
    for (int i = 0; found && i < row; ++i)
        found = m_table.next();
    return found && row >= 0;
}

void RejectedRecords::setCorrection(int row, const QString& insurer, const QString& member)
{
    if (!moveTo(row))
        throw FieldpostError(QStringLiteral("There is no rejected record in row %1.").arg(row + 1));
    const QString labId = m_table.text(QStringLiteral("LABID"));
    for (const auto& [caption, value] : {std::pair{QStringLiteral("insurer code"), insurer},
                                         std::pair{QStringLiteral("member number"), member}}) {
        // Both lengths are checked before any value changes. With a width of 25, a 26-character
        // member number throws and leaves the row untouched.
        if (value.size() > kValueWidth)
            throw FieldpostError(
                QStringLiteral("The %1 of record %2 has %3 characters; the laboratory holds %4.")
                    .arg(caption, labId)
                    .arg(value.size())
                    .arg(kValueWidth));
    }
    const QVariant previousInsurer = m_table.value(QStringLiteral("INSID"));
    m_table.setValue(QStringLiteral("INSID"), insurer);
    try {
        m_table.setValue(QStringLiteral("MEMBERID"), member);
    } catch (const FieldpostError&) {
        // Restores INSID when MEMBERID cannot be set, so a failure leaves the row as it was.
        m_table.setValue(QStringLiteral("INSID"), previousInsurer);
        throw;
    }
}

QList<RejectedRecords::Correction> RejectedRecords::corrections() const
{
    QList<Correction> found;
    if (!m_table.hasColumn(QStringLiteral("LABID")))
        return found;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const std::optional<qlonglong> labId = labIdOf(m_table, row);
        const QString insurer = textAt(m_table, row, QStringLiteral("INSID"));
        const QString member = textAt(m_table, row, QStringLiteral("MEMBERID"));
        // A row with only one of the two values is not sent.
        if (labId && !insurer.trimmed().isEmpty() && !member.trimmed().isEmpty())
            found.append({*labId, insurer, member});
    }
    return found;
}

QString RejectedRecords::correctionScript(const QString& accountLiteral) const
{
    QString script;
    for (const Correction& correction : corrections()) {
        // For laboratory number 42 the statement reads update PATFILE SET
        // RECVDATE=NULL,DRAWNDATE=CURRENT_DATE,INSID='X',MEMBERID='Y' WHERE LABID=42 AND ACCOUNT=
        // followed by the account literal, which is inserted as given.
        script +=
            QStringLiteral("update PATFILE SET RECVDATE=NULL,DRAWNDATE=CURRENT_DATE,INSID=%1,MEMBERID=%2 "
                           "WHERE LABID=%3 AND ACCOUNT=%4;")
                .arg(quoted(correction.insurer), quoted(correction.member))
                .arg(correction.labId)
                .arg(accountLiteral);
    }
    return script;
}

RejectedRecords::UploadResult RejectedRecords::upload()
{
    UploadResult result;
    const std::optional<QString> account = m_link.accountLiteral();
    if (!account)
        return result;
    const QList<Correction> sent = corrections();
    if (sent.isEmpty())
        return result;
    m_link.RemoteScript(correctionScript(*account));
    if (!m_link.RemoteOk())
        return result;
    // Counted only once the script was accepted; if the new download then fails, stillRejected
    // stays -1 while sent is set.
    result.sent = int(sent.size());
    // the script's answer says nothing about its statements: the laboratory is asked again
    if (!download())
        return result;
    result.stillRejected = m_table.rowCount();
    // A sent number that is still found after the new download counts as not taken.
    for (const Correction& correction : sent)
        result.notTaken += rowOf(correction.labId) >= 0 ? 1 : 0;
    return result;
}
