#pragma once

#include <QString>

// What a send of the day's list prints or shows afterwards; the report layer provides it, so the
// send sequence runs, and is tested, without knowing how pages are composed.
class ListPrintouts
{
public:
    virtual ~ListPrintouts() = default;
    // The final order list of the list just confirmed (read from Last.xml), printed on the report
    // printer. Throws a FieldpostError when it cannot be printed. The send has written Last.xml
    // with the patients the laboratory received; patients it did not hold stay on the list, so a
    // new snapshot taken here would print them instead.
    virtual void printFinalList(const QString& orderId, const QString& confirmationText) = 0;
    // The barcode order sheet of the list that stays, shown in the preview for the user to print.
    virtual void showBarcodeSheet() = 0;
};
