#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vbs {

// Date values are day numbers from 12/30/1899 with the time of day as the fraction; their text is
// month/day/year ("01/15/1980", "01/05/2024 02:30:00 PM"), whatever the user's locale.

double serialFromDateTime(const QDate& date, const QTime& time = QTime(0, 0));
QDate dateOfSerial(double serial);
QTime timeOfSerial(double serial);
// Year, month and day that may run over (month 13 is January of the next year), as DateSerial takes them.
double serialFromParts(int year, int month, int day);
// The serial when it lies between the years 100 and 9999; Overflow otherwise.
double checkedDate(double serial);

// month/day/year (or year-month-day) with an optional time "h:nn[:ss] [AM|PM]", or a time alone;
// two-digit years fall in 1930 to 2029. No value when the text is not such a date.
std::optional<double> parseDate(const QString& text);
// "mm/dd/yyyy", with " hh:nn:ss AM/PM" when there is a time; a time alone when the day is 0.
QString formatDate(double serial);

} // namespace vbs
