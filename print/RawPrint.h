#pragma once

#include <QByteArray>
#include <QString>

// Sends data unchanged to a print queue as one raw job named documentName. An empty printer
// name means the default printer. Throws ERAWPrintErrorPrinterName when the queue is not known
// (or there is no default), ERAWPrintError when the job could not be spooled; a job that was
// begun and could not be completed is cancelled so no partial label prints.
void PrintRaw(const QString& printerName, const QString& documentName, const QByteArray& data);

// Name of the default print queue; throws ERAWPrintErrorPrinterName when there is none.
QString GetDefaultPrinterName();

// A job handed to the print system.
struct SpooledJob
{
    QString queue;
    int id;
};

// Sends data to a print queue as one job of the MIME type format (CUPS_FORMAT_RAW for raw
// printer commands, "application/pdf" for pages), with the errors and clean-up of PrintRaw.
SpooledJob SpoolDocument(const QString& printerName, const QString& documentName, const QByteArray& data,
                         const char* format);
