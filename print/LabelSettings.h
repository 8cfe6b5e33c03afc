#pragma once

#include <QString>

class Settings;
class TZUZuzov;

// Where the label printer is and where a label puts its text and barcode, as the settings hold
// them now: read again for every label, so a printer chosen a moment ago applies to the next one.
class LabelSettings
{
public:
    // Throws a FieldpostError naming the setting when a margin is not a whole number or the size
    // is not a decimal number.
    static LabelSettings read(const Settings& settings);

    // Points the driver at the printer and label width and begins a label whose barcode is Code 39,
    // 80 dots high.
    void startLabel(TZUZuzov& driver) const;

    int textMargin = 20;
    int barcodeMargin = 50;
    QString printer;
    double widthInches = 2.25;
};
