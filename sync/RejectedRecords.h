#pragma once

#include "base/MemoryTable.h"

#include <QStringList>
#include <optional>

class Prompter;
class RemoteLink;

// The account's records that the laboratory rejected for their insurance data: downloaded into
// a working table (also written to RCV.DAT), given an insurer code and member number here, and
// sent back. Nothing is stored in the local database.
class RejectedRecords
{
public:
    // The laboratory's INSID and MEMBERID hold this many characters.
    static constexpr int kValueWidth = 25;
    // The columns of a download, in the order they are asked for.
    static const QStringList& columns();

    // workingFile: where every download is kept (RCV.DAT of the program folder).
    RejectedRecords(RemoteLink& link, Prompter& prompter, QString workingFile);

    // Replaces the table with the account's rejected records. A failed request, or an answer
    // without the columns asked for, leaves the table and the working file as they were.
    bool download();
    // The rows downloaded and their corrections; no columns before the first download.
    const MemoryTable& table() const { return m_table; }
    // The row of a laboratory number; -1 when the table has none.
    int rowOf(qlonglong labId) const;
    // Sets a row's insurer code and member number; throws FieldpostError, changing nothing, when
    // a value is longer than the laboratory's column holds.
    void setCorrection(int row, const QString& insurer, const QString& member);

    // The updates of the rows that have both an insurer code and a member number, each limited
    // to its record of this account; empty when no row is corrected.
    QString correctionScript(const QString& accountLiteral) const;

    struct UploadResult
    {
        // records whose corrections were sent (0: nothing sent)
        int sent = 0;
        // the account's records still rejected after the upload; -1 when the laboratory could
        // not be asked
        int stillRejected = -1;
        // sent records the laboratory still holds as rejected
        int notTaken = 0;
    };
    // Sends the corrections, then asks the laboratory again: the table becomes the records still
    // rejected. When sending fails the table keeps every correction.
    UploadResult upload();

private:
    struct Correction
    {
        qlonglong labId;
        QString insurer;
        QString member;
    };
    bool moveTo(int row);
    QList<Correction> corrections() const;
    std::optional<QString> queryRejected();

    RemoteLink& m_link;
    Prompter& m_prompter;
    QString m_workingFile;
    MemoryTable m_table;
};
