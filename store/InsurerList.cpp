/*
 * Keeps a fixed table of insurer codes with their payer identifiers, in the order of the insurer
 * box. From it come the code list, lookups by code, and a sorted, de-duplicated file of pairs.
 */
#include "store/InsurerList.h"

#include "base/TextFile.h"

#include <algorithm>

InsurerList::InsurerList()
    : m_entries{
          {"MMM", "660588600"},   {"MMMR", "660653763"},  {"PMC", "660592131"},     {"PMCR", "660592131GHP"},
          {"FPLUS", "660588600"}, {"FMED", "GHP6605376"}, {"MCARE", "00973"},       {"AHM", "973MA"},
          {"SSS", "973"},         {"SSSAD", "973MA"},     {"HUM", "0499441430000"}, {"MCSCC", "660396197P"},
          {"MCS", "660396197P"},  {"MOL", "81794"},       {"MAFRE", "4600012"},     {"NONE", ""}}
{
}

QStringList InsurerList::codes() const
{
    QStringList list;
    for (const Entry& entry : m_entries)
        list.append(entry.code);
    return list;
}

QString InsurerList::payerIdFor(const QString& code) const
{
    for (const Entry& entry : m_entries) {
        // Matching is exact and case-sensitive; the first entry with the code wins.
        if (entry.code == code)
            return entry.payerId;
    }
    return QString();
}

QStringList InsurerList::sortedPairs() const
{
    QStringList pairs;
    for (const Entry& entry : m_entries)
        pairs.append(entry.code + u'=' + entry.payerId);
    std::sort(pairs.begin(), pairs.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // std::unique removes only neighbours, which the case-insensitive sort has placed together, so
    // of the pairs that differ only in case just one is left.
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const QString& a, const QString& b) {
                                return a.compare(b, Qt::CaseInsensitive) == 0;
                            }),
                pairs.end());
    return pairs;
}

void InsurerList::writeTo(const QString& path) const
{
    QString text;
    for (const QString& pair : sortedPairs())
        text += pair + QLatin1String("\r\n");
    TextFile::write(path, text);
}
