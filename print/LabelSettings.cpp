/*
 * Reads the barcode label settings into a LabelSettings value and hands them to the label driver.
 * read passes a default to GetSetting for each key and turns the stored text into a number,
 * throwing a FieldpostError that names the setting when the text does not parse. startLabel then
 * copies the printer name and width onto the driver, adds a fixed barcode height and type, and
 * only then calls StartLabel to begin the label.
 */
#include "print/LabelSettings.h"

#include "base/Errors.h"
#include "print/TZUZuzov.h"
#include "store/Settings.h"

#include <QLocale>

namespace {

const QString kTextMargin = QStringLiteral("BARCODE.TEXTMARGIN");
const QString kBarcodeMargin = QStringLiteral("BARCODE.BCMARGIN");
const QString kPrinter = QStringLiteral("BARCODE.PRINTER");
const QString kSize = QStringLiteral("BARCODE.SIZE");

constexpr int kBarcodeHeight = 80;
const QString kCode39 = QStringLiteral("3");

// Builds the error from the setting's key, its text as stored and the kind of number it should
// have been.
FieldpostError notANumber(const QString& key, const QString& value, const char* kind)
{
    return FieldpostError(QStringLiteral("The label setting %1 is \"%2\", which is not %3; correct it in the "
                                         "printer settings and print again.")
                              .arg(key, value, QLatin1String(kind)));
}

int readInteger(const Settings& settings, const QString& key, const QString& defaultValue)
{
    const QString value = settings.GetSetting(key, defaultValue);
    bool ok = false;
    // Surrounding blanks are trimmed, so " 20 " reads as 20, while "20.5" or an empty text fails
    // and throws.
    const int number = value.trimmed().toInt(&ok);
    if (!ok)
        throw notANumber(key, value, "a whole number of dots");
    return number;
}

// The user's own decimal separator first; a size written with a point, as the laboratory
// publishes it, is read too.
double readDecimal(const Settings& settings, const QString& key, const QString& defaultValue)
{
    const QString value = settings.GetSetting(key, defaultValue).trimmed();
    bool ok = false;
    double number = 0;
    // number holds the result of the last locale tried, and it is returned only when one of the
    // two parses succeeded.
    for (QLocale locale : {QLocale::system(), QLocale::c()}) {
        // "2,25" is a width, never two hundred and twenty-five inches.
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        number = locale.toDouble(value, &ok);
        if (ok)
            break;
    }
    if (!ok)
        throw notANumber(key, value, "a decimal number of inches");
    return number;
}

} // namespace

LabelSettings LabelSettings::read(const Settings& settings)
{
    LabelSettings label;
    // These defaults match the member initialisers in the header, except the printer name, which
    // is empty there.
    label.textMargin = readInteger(settings, kTextMargin, QStringLiteral("20"));
    label.barcodeMargin = readInteger(settings, kBarcodeMargin, QStringLiteral("50"));
    label.printer = settings.GetSetting(kPrinter, QStringLiteral("LABELS"));
    label.widthInches = readDecimal(settings, kSize, QStringLiteral("2.25"));
    return label;
}

void LabelSettings::startLabel(TZUZuzov& driver) const
{
    // All four driver properties are assigned before StartLabel is called.
    driver.PrinterName = printer;
    driver.BarCodeWidth = widthInches;
    driver.BarCodeHeight = kBarcodeHeight;
    driver.BarCodeType = kCode39;
    driver.StartLabel();
}
