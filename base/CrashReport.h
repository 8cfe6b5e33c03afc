#pragma once

#include <QString>

class Clock;

// The report of an error that escaped an operation: time, program version, message and the
// stack where it was reported, appended to bugreport.txt in the program folder.
namespace CrashReport {
QString compose(const Clock& clock, const QString& version, const QString& message);
// Appends the report to the file; returns the report text. A report that cannot be saved is
// still returned, with a line saying why.
QString append(const QString& bugReportPath, const Clock& clock, const QString& version,
               const QString& message);
} // namespace CrashReport
