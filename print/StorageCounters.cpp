/*
 * Keeps counts in an ordered list of code and count pairs with TOTAL first, found by a linear
 * case-insensitive search. add raises both the code's entry and TOTAL, and countsLine reads them
 * back.
 */
#include "print/StorageCounters.h"

namespace {
const QString kTotal = QStringLiteral("TOTAL");
const QString kOthers = QStringLiteral("-");
} // namespace

StorageCounters::StorageCounters(const QStringList& catalogueCodes)
{
    m_counters.append({kTotal, 0});
    for (const QString& code : catalogueCodes)
        m_counters.append({code, 0});
}

int StorageCounters::indexOf(const QString& code) const
{
    for (qsizetype i = 0; i < m_counters.size(); ++i) {
        if (m_counters[i].first.compare(code, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void StorageCounters::add(const QString& code)
{
    int index = indexOf(code);
    if (index < 0) {
        m_counters.append({code, 0});
        index = int(m_counters.size()) - 1;
    }
    ++m_counters[index].second;
    ++m_counters[indexOf(kTotal)].second;
}

QString StorageCounters::text(const QString& code) const
{
    const int index = indexOf(code);
    return index < 0 ? QString() : QString::number(m_counters[index].second);
}

int StorageCounters::count(const QString& code) const
{
    const int index = indexOf(code);
    return index < 0 ? 0 : m_counters[index].second;
}

QString StorageCounters::countsLine() const
{
    QString line = QStringLiteral("Count %1|Count %2|Count %3")
                       .arg(text(QStringLiteral("A")), text(QStringLiteral("F")), text(QStringLiteral("R")));
    // With catalogue A, F, R, adding "a" and "-" gives A 1, a new "-" entry at 1 and TOTAL 2. The
    // line then reads "Count 1|Count 0|Count 0|Others 1" followed by "TOTAL 2". A code missing
    // from the catalogue shows as an empty count.
    if (count(kOthers) <= 0)
        return line + QStringLiteral("|TOTAL ") + text(kTotal);
    return line + QStringLiteral("|Others ") + text(kOthers) + QStringLiteral("\nTOTAL ") + text(kTotal);
}
