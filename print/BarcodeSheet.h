#pragma once

#include "print/PageDocument.h"

#include <QStringList>
#include <functional>

class MemoryTable;
class ReportHeader;
class PageComposer;

// The barcode order sheet: one PDF417 symbol per patient of the exported list, eighteen to a
// page in three columns and six rows, each with two caption lines under it.
class BarcodeSheet
{
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 6;
    static constexpr double kSymbolWidth = 2.4;
    static constexpr double kSymbolHeight = 1.0;

    struct PatientCell
    {
        QString text;
        // The caption lines under the symbol.
        QString caption;
        QString labNumber;
    };

    struct Result
    {
        PageDocument pages;
        // One line per patient whose text did not fit one symbol; their cells are marked.
        QStringList tooLong;
    };

    // Top-left corner of the cell in column (1 to 3) and row (1 to 6), in inches.
    static QPointF cellCorner(int column, int row);
    // The captions from the patient's own values (RLABID, LABID, name, birth date, age, unit, sex).
    static PatientCell cell(const QStringList& values, const QString& text);

    // Runs beginDocument on the composer (so its header is drawn), then afterStart (which may
    // save the list and produce the rows), then one cell per row from patientCell.
    static Result compose(PageComposer& page, const std::function<int()>& afterStart,
                          const std::function<PatientCell(int)>& patientCell);
};
