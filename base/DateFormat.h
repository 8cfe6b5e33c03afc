#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Delphi-style date and time format strings in English, whatever the user's locale:
// d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn, s ss, zzz,
// am/pm and a/p (12-hour clock, letter case as written), quoted literals.
namespace DateFormat {
QString format(const QDateTime& moment, const QString& pattern);
QString format(const QDate& date, const QString& pattern);

// The text forms of dates in settings, files and the rule engine.
inline constexpr const char* kDate = "mm/dd/yyyy";
inline constexpr const char* kDateTime = "mm/dd/yyyy hh:nn:ss AM/PM";

// Reads a month/day/year date ("3/4/2023" or "03/04/2023"); an invalid QDate when it is none.
QDate parseMdy(const QString& text);
// Reads "mm/dd/yyyy" optionally followed by a time "hh:nn[:ss] [AM|PM]"; invalid when it is none.
QDateTime parseMdyTime(const QString& text);
} // namespace DateFormat
