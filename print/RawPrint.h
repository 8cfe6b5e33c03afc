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
