#pragma once

#include "base/ProgramFolder.h"

#include <QString>

// The label printer driver: builds one label as an EPL2 or ZPL II command stream from text lines
// and a barcode at dot positions (200 dpi, from the top-left corner), sends it raw to a print
// queue and keeps a copy of the last label sent in "LastLabel.txt".
//
// The properties are plain values, read only where they are used: the language is chosen from
// PrinterName by StartLabel, FontSize is read by each AddText, BarCodeHeight and BarCodeType by
// each AddBarcode, PrinterName again by PrintLabel.
class TZUZuzov
{
public:
    // The driver starts with an EPL2 label header for the printer "NO PRINTER".
    explicit TZUZuzov(const ProgramFolder& folder);

    QString BarCodeText = QStringLiteral("0000");
    // EPL2 barcode selection, copied unchecked into the barcode command.
    QString BarCodeType = QStringLiteral("39");
    // Label print width in inches.
    double BarCodeWidth = 2.25;
    int FontSize = 10;
    // Barcode height in dots.
    int BarCodeHeight = 50;
    QString PrinterName = QStringLiteral("NO PRINTER");
    // Print darkness, copied unchecked into the header.
    QString Density = QStringLiteral("12");
    // "E" (EPL2) or "Z" (ZPL), set by StartLabel.
    QString PrinterType = QStringLiteral("EZ");

    // Discards the label being built and starts a new one; a queue whose upper-cased name holds
    // "-Z" gets ZPL, any other EPL2.
    void StartLabel();
    // EPL2 takes a font number 1 to 5 before a "|" ("4|TEXT"); ZPL drops such a prefix.
    void AddText(int x, int y, const QString& text);
    void AddBarcode(int x, int y, const QString& data);
    // Sends the label to PrinterName as the job "Corvanica ZUZuzov", then rewrites LastLabel.txt.
    // The label stays built, so printing again sends it again. Throws ERAWPrintError (or
    // ERAWPrintErrorPrinterName) and leaves LastLabel.txt as it was when the job fails.
    void PrintLabel();

    // The complete command stream PrintLabel sends for the label built so far.
    QString LabelStream() const;

private:
    bool isZpl() const { return PrinterType == QLatin1String("Z"); }
    void writeLastLabel(const QString& stream) const;

    ProgramFolder m_folder;
    QString m_commands;
};
