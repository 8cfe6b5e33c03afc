#pragma once

#include <QDate>
#include <QString>

// Birth-date text and the age derived from it.
namespace PatientAge {
struct Age
{
    int value = 0;
    QString unit;
};

// "mm/dd/yyyy" by position: month 1-12, day within that month (leap years counted), year 1850
// or later; the separators are not tested.
bool IsValidDateText(const QString& text);
// The date of a valid text; invalid otherwise.
QDate dateOf(const QString& text);
// Days below 14: days "D"; below 30: weeks "W"; below 365: months of 30 days "M"; else
// completed years "Y". An invalid text gives 0 "Y".
Age AgeFromBirthDate(const QString& text, const QDate& today);
} // namespace PatientAge
