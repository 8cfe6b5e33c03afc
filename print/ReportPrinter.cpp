/*
 * Chooses the page printer from REPORT.PRINTER, sends a composed document to it as a PDF job, then
 * waits for the outcome.
 */
#include "print/ReportPrinter.h"

#include "print/InstalledPrinters.h"
#include "print/JobOutcome.h"
#include "print/PageDocument.h"
#include "print/RawPrint.h"
#include "store/Settings.h"

ReportPrinter ReportPrinter::select(const Settings& settings, const InstalledPrinters& printers)
{
    const int index = printers.indexOf(settings.GetSetting(QLatin1String(kSetting)));
    ReportPrinter printer;
    // A stored name that is not installed leaves the queue empty, and SpoolDocument resolves that
    // to the default printer.
    if (index >= 0)
        printer.m_queue = printers.names().at(index);
    printer.m_displayName = printers.PrinterDisplayName(index);
    return printer;
}

void ReportPrinter::print(const PageDocument& pages, const QString& title) const
{
    const SpooledJob job = SpoolDocument(m_queue, title, pages.toPdf(title), "application/pdf");
    WaitForJobOutcome(job, title);
}
