#pragma once

#include "print/PageDocument.h"

#include <QStringList>

class MemoryTable;
class ReportHeader;

// The order list: one row per ordered procedure grouped by patient under the page header, then
// the procedure counts by storage code with the signature lines, and the confirmation line.
class OrderListReport
{
public:
    static constexpr const char* kTotalsColumns = "^1|^1|^1|^1|<3.35";

    // rows: the list snapshot (V_DAILY by LABID); storageCodes: those of the catalogue.
    static PageDocument compose(MemoryTable& rows, const QStringList& storageCodes,
                                const ReportHeader& header, const QString& confirmationText);
};
