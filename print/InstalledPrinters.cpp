/*
 * Holds a snapshot of printer names and turns them into the names the windows show. fromCups and
 * DefaultPrinterEntry each build their own CupsDestinations, which is freed before they return.
 */
#include "print/InstalledPrinters.h"

#include "print/CupsDestinations.h"

#include <cups/cups.h>

InstalledPrinters InstalledPrinters::fromCups()
{
    // names returns its own QStringList of copied strings, so the list outlives the temporary that
    // is destroyed at the end of this statement.
    return InstalledPrinters(CupsDestinations().names());
}

int InstalledPrinters::indexOf(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString InstalledPrinters::PrinterDisplayName(int index) const
{
    if (index == -1)
        return DefaultPrinterEntry();
    if (index < 0 || index >= m_names.size())
        return QStringLiteral("Not available");
    const QString& entry = m_names[index];
    // The search runs on an uppercased copy, so " on " is found in any letter case. "Labels on
    // LPT1" shows as "Labels".
    const qsizetype port = entry.toUpper().indexOf(QLatin1String(" ON "));
    return port < 0 ? entry : entry.left(port);
}

QString InstalledPrinters::DefaultPrinterEntry()
{
    const CupsDestinations destinations;
    const cups_dest_t* dest = destinations.defaultDestination();
    if (!dest)
        return QString();
    // An option the destination lacks comes back as null and becomes an empty string, which leaves
    // an empty part between the commas.
    const auto option = [dest](const char* name) {
        return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
    };
    return QStringList{QString::fromUtf8(dest->name), option("printer-make-and-model"), option("device-uri")}
        .join(u',');
}
