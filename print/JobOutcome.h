#pragma once

#include "print/RawPrint.h"

// Waits for a spooled job to be printed, so a job the printer aborts or that is cancelled is
// reported instead of passing silently. Throws an ERAWPrintError naming the document and what
// the print system said. A job still waiting when the time is up counts as handed over.
void WaitForJobOutcome(const SpooledJob& job, const QString& documentName, int timeoutMs = 15000);
