#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Procedures of the list counted by storage code, with "TOTAL" for all of them. Codes are
// matched without regard to letter case.
class StorageCounters
{
public:
    // "TOTAL" and every code of the catalogue, each at 0.
    explicit StorageCounters(const QStringList& catalogueCodes);

    // Counts one procedure of that code (a code not yet listed is added) and the total.
    void add(const QString& code);
    // The count as text; empty for a code without an entry.
    QString text(const QString& code) const;
    int count(const QString& code) const;

    // "Count A|Count F|Count R|" then "TOTAL n", or "Others n" and a second line "TOTAL n"
    // when procedures of code "-" are on the list.
    QString countsLine() const;

private:
    int indexOf(const QString& code) const;

    QList<QPair<QString, int>> m_counters;
};
