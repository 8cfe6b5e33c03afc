/*
 * Reads and writes the printer choices and label geometry through Settings. Printers are stored by
 * queue name and looked up among the installed ones. Numbers are stored in C-locale form and read
 * back with a fallback to defaults.
 */
#include "print/PrinterSelection.h"

#include "store/Settings.h"

#include <QLocale>

PrinterSelection::PrinterSelection(Settings& settings, InstalledPrinters printers)
    : m_settings(settings), m_printers(std::move(printers))
{
}

int PrinterSelection::storedPrinter(const char* key) const
{
    const QString name = m_settings.GetSetting(QLatin1String(key));
    return name.isEmpty() ? -1 : m_printers.indexOf(name);
}

double PrinterSelection::defaultNumber(const char* key)
{
    const QLatin1String name(key);
    if (name == QLatin1String(kSize))
        return 2.25;
    // Any key other than the size and the text margin, BARCODE.BCMARGIN included, gets 50.
    return name == QLatin1String(kTextMargin) ? 20 : 50;
}

double PrinterSelection::storedNumber(const char* key) const
{
    const QString value = m_settings.GetSetting(QLatin1String(key)).trimmed();
    bool ok = false;
    // stored with "."; a value written by hand in the user's own form is read too
    double number = QLocale::c().toDouble(value, &ok);
    if (!ok)
        number = QLocale::system().toDouble(value, &ok);
    return ok ? number : defaultNumber(key);
}

void PrinterSelection::storePrinter(const char* key, int index)
{
    // An index outside the installed list, such as -1 for no selection, stores nothing, and the
    // previous choice stays.
    if (index >= 0 && index < m_printers.names().size())
        m_settings.PutSetting(QLatin1String(key), m_printers.names().at(index));
}

void PrinterSelection::storeNumber(const char* key, double value)
{
    m_settings.PutSetting(QLatin1String(key), decimalText(value));
}

QString PrinterSelection::decimalText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
