#pragma once

#include <QString>
#include <QStringList>

// The insurers the workstation knows, with the payer identifier of each. The codes in their
// fixed order are those of the insurer box; the sorted code=payer pairs go to InsList.INI.
class InsurerList
{
public:
    InsurerList();

    // Codes in the order of the insurer box.
    QStringList codes() const;
    // The payer identifier of a code; empty for NONE and for a code not in the list.
    QString payerIdFor(const QString& code) const;
    // "code=payer" pairs, sorted without regard to case, without duplicates.
    QStringList sortedPairs() const;
    // Replaces the file with one pair a line (CR LF).
    void writeTo(const QString& path) const;

private:
    struct Entry
    {
        QString code;
        QString payerId;
    };
    QList<Entry> m_entries;
};
