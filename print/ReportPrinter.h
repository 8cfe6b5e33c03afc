#pragma once

#include <QString>

class InstalledPrinters;
class PageDocument;
class Settings;

// The page printer for the order list and the barcode order sheet: REPORT.PRINTER when it is
// installed, else the system's default printer, chosen again for every report.
class ReportPrinter
{
public:
    static constexpr const char* kSetting = "REPORT.PRINTER";

    static ReportPrinter select(const Settings& settings, const InstalledPrinters& printers);

    // The queue the pages go to; empty for the default printer.
    const QString& queue() const { return m_queue; }
    // The printer's short name shown above the preview.
    const QString& displayName() const { return m_displayName; }

    // Prints every page as one PDF job and waits for its outcome; throws an ERAWPrintError when
    // the queue is unknown or refuses the job, or the job fails.
    void print(const PageDocument& pages, const QString& title) const;

private:
    QString m_queue;
    QString m_displayName;
};
