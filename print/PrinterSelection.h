#pragma once

#include "print/InstalledPrinters.h"

#include <QString>

class Settings;

// The choices of the printer selection window: which installed printer prints labels and which
// prints reports, and the label geometry. Each choice is stored the moment it is made; reading
// them stores nothing.
class PrinterSelection
{
public:
    static constexpr const char* kLabelPrinter = "BARCODE.PRINTER";
    static constexpr const char* kReportPrinter = "REPORT.PRINTER";
    static constexpr const char* kSize = "BARCODE.SIZE";
    static constexpr const char* kTextMargin = "BARCODE.TEXTMARGIN";
    static constexpr const char* kBarcodeMargin = "BARCODE.BCMARGIN";

    PrinterSelection(Settings& settings, InstalledPrinters printers);

    const InstalledPrinters& printers() const { return m_printers; }
    // Position of the stored printer among the installed ones, letter case ignored; -1 for none.
    int storedPrinter(const char* key) const;
    // The stored number, or the default when it is missing or not a number.
    double storedNumber(const char* key) const;
    static double defaultNumber(const char* key);

    void storePrinter(const char* key, int index);
    void storeNumber(const char* key, double value);
    // A number as stored: its shortest decimal form, with "." whatever the user's locale.
    static QString decimalText(double value);

private:
    Settings& m_settings;
    InstalledPrinters m_printers;
};
