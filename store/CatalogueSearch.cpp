/*
 * Searches the procedure catalogue (tbProcs) by prefix, in the column that matches the current
 * sort order, moves its cursor to a hit and reads the code of the current row.
 */
#include "store/CatalogueSearch.h"

#include "store/PatientRecords.h"

CatalogueSearch::CatalogueSearch(PatientRecords& records) : m_records(records) {}

void CatalogueSearch::setOrder(Order order)
{
    // The catalogue is sorted before the order is stored; if sorting throws, the old order stays
    // recorded.
    m_records.SortCatalogue(order);
    m_order = order;
}

QString CatalogueSearch::searchColumn() const
{
    return m_order == ByCode ? QStringLiteral("GENERICCODE") : QStringLiteral("DESCRIPTION");
}

bool CatalogueSearch::find(const QString& text)
{
    const Dataset& catalogue = m_records.tbProcs;
    const QString column = searchColumn();
    // Rows are scanned from the top, so the first match in the current sort order wins.
    for (int row = 0; row < catalogue.recordCount(); ++row) {
        if (catalogue.valueAt(row, column).toString().startsWith(text)) {
            m_records.tbProcs.moveTo(row);
            return true;
        }
    }
    return false;
}

QString CatalogueSearch::codeFor(const QString& typed) const
{
    const Dataset& catalogue = m_records.tbProcs;
    // A recNo() below zero means there is no current row.
    if (typed.isEmpty() || catalogue.recNo() < 0 || !catalogue.text(searchColumn()).startsWith(typed))
        return QString();
    return catalogue.text(QStringLiteral("GENERICCODE"));
}
