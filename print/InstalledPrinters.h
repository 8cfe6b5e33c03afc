#pragma once

#include <QString>
#include <QStringList>

// The printers installed when the list was taken, in the order the print system gives them, and
// the short names the windows show for them.
class InstalledPrinters
{
public:
    explicit InstalledPrinters(const QStringList& names) : m_names(names) {}
    // The print queues CUPS knows now.
    static InstalledPrinters fromCups();

    const QStringList& names() const { return m_names; }
    // Position of the printer of that name, letter case ignored; -1 when it is not installed.
    int indexOf(const QString& name) const;

    // The entry at index up to its " on " (port) if it has one; for -1 (a printer asked for was
    // not found and the default printer is used) the DefaultPrinterEntry; else "Not available".
    QString PrinterDisplayName(int index) const;

    // The default printer as "name,make and model,device URI"; empty when there is none.
    static QString DefaultPrinterEntry();

private:
    QStringList m_names;
};
