#pragma once

#include <QString>

class PatientRecords;

// Finding a procedure in the catalogue while its description or code is typed, in the order the
// catalogue is sorted by, and choosing what Enter attaches.
class CatalogueSearch
{
public:
    enum Order { ByDescription = 0, ByFrequency = 1, ByCode = 2 };

    explicit CatalogueSearch(PatientRecords& records);

    Order order() const { return m_order; }
    // Sorts the catalogue again; the search column follows the order.
    void setOrder(Order order);
    // GENERICCODE when sorted by code, DESCRIPTION otherwise.
    QString searchColumn() const;

    // Moves the catalogue to the first row whose search column starts with text (letter case
    // counts); false, with the cursor where it was, when no row does.
    bool find(const QString& text);
    // The code Enter attaches: that of the current row when its search column starts with the
    // typed text; empty when nothing was typed, nothing matched or the catalogue is empty.
    QString codeFor(const QString& typed) const;

private:
    PatientRecords& m_records;
    Order m_order = ByDescription;
};
