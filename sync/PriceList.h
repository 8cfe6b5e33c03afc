#pragma once

#include "base/MemoryTable.h"

#include <QList>

class RemoteLink;

// The account's prices as the price window shows them: a copy of the laboratory's answer that
// only this list holds, filtered by the start of the code or by a text in the description.
// Prices are never stored.
class PriceList
{
public:
    struct Column
    {
        QString title;
        QString name;
        bool rightAligned;
        // prices: shown with two decimals (-1: as the laboratory sent the value)
        int decimals;
    };
    // The grid's columns, in order.
    static const QList<Column>& columns();

    explicit PriceList(RemoteLink& link);

    // Asks the laboratory for the account's prices. After a failed request the list is empty,
    // never the answer of another request.
    bool fetch();
    // One filter at a time: each replaces the other; a blank text removes it.
    void filterByCode(const QString& typed);
    void filterByDescription(const QString& typed);
    void removeFilter();
    // Forgets the fetched prices.
    void close();

    const MemoryTable& table() const { return m_table; }

private:
    void setFilter(const QString& column, const QString& pattern, const QString& typed);

    RemoteLink& m_link;
    MemoryTable m_table;
};
