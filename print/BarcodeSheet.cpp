/*
 * Lays out the barcode order sheet on a PageComposer. compose starts the document and lets
 * afterStart report how many patients there are. For each patient it fetches the cell, draws a
 * PDF417 symbol of the text's bytes with two caption lines under it, and steps through three
 * columns and six rows, starting a new page when the grid wraps. A patient whose text does not fit
 * one symbol gets a marked frame and a line in the result instead.
 */
#include "print/BarcodeSheet.h"

#include "base/AnsiText.h"
#include "print/BarcodeSymbol.h"
#include "print/PageComposer.h"

namespace {
const QString kTimes = QStringLiteral("Times New Roman");
}

QPointF BarcodeSheet::cellCorner(int column, int row)
{
    // Cells lie 2.8 inches apart across and 1.25 down. Column 1, row 1 gives (0.3, 2.65), and
    // column 3, row 6 gives (5.9, 8.9).
    return QPointF(2.8 * column - 2.5, 1.25 * row + 1.4);
}

BarcodeSheet::PatientCell BarcodeSheet::cell(const QStringList& values, const QString& text)
{
    // RLABID, then LABID to SEX make the first caption
    return {text, values.mid(1, 6).join(u'-'), values.value(0)};
}

BarcodeSheet::Result BarcodeSheet::compose(PageComposer& page, const std::function<int()>& afterStart,
                                           const std::function<PatientCell(int)>& patientCell)
{
    Result result;
    page.beginDocument();
    const int count = afterStart();
    const QFont captionFont = PageComposer::font(kTimes, 7);
    int column = 1;
    int row = 1;
    for (int i = 0; i < count; ++i) {
        const PatientCell patient = patientCell(i);
        const QPointF corner = cellCorner(column, row);
        const QRectF symbolRect(corner, QSizeF(kSymbolWidth, kSymbolHeight));
        QString caption = patient.caption;
        try {
            page.drawBarcode(BarcodeSymbol::pdf417(AnsiText::encode(patient.text)), symbolRect);
        } catch (const BarcodeTooLong&) {
            // the other patients still get their symbols; this cell says why it has none
            page.drawFrame(symbolRect);
            page.drawText(symbolRect.topLeft() + QPointF(0.1, 0.4),
                          QStringLiteral("TOO LONG FOR ONE SYMBOL - ENTER BY HAND"),
                          PageComposer::font(kTimes, 9, true));
            result.tooLong.append(QStringLiteral("%1 (%2): %3 characters do not fit one PDF417 symbol")
                                      .arg(patient.labNumber, patient.caption)
                                      .arg(patient.text.size()));
        }
        page.drawText(corner + QPointF(0, kSymbolHeight), caption, captionFont);
        page.drawText(corner + QPointF(0, kSymbolHeight + 0.1), patient.labNumber, captionFont);

        // After the third cell of row 6, the column returns to 1 and the row wraps to 1.
        if (++column > kColumns) {
            column = 1;
            if (++row > kRows)
                row = 1;
        }
        // A page is added only when the grid has wrapped and another patient follows. So 18
        // patients fill exactly one page, and 19 start a second.
        if (column == 1 && row == 1 && i + 1 < count)
            page.newPage();
    }
    result.pages = page.endDocument();
    return result;
}
