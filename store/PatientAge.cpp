/*
 * Reads fixed-position mm/dd/yyyy text into a date and turns the span from it to a given day into
 * an age with a unit.
 */
#include "store/PatientAge.h"

namespace {
// An unreadable slice gives 0, which each range test in IsValidDateText then rejects.
int numberAt(const QString& text, int position, int length)
{
    bool ok = false;
    const int value = text.mid(position, length).toInt(&ok);
    return ok ? value : 0;
}

int yyyymmdd(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}
} // namespace

namespace PatientAge {

bool IsValidDateText(const QString& text)
{
    const int month = numberAt(text, 0, 2);
    const int day = numberAt(text, 3, 2);
    const int year = numberAt(text, 6, 4);
    // The && chain builds QDate(year, month, 1) only after month passes, so "02/29/2023" fails on
    // day 29 of a 28-day month.
    return year >= 1850 && month >= 1 && month <= 12 && day >= 1 &&
           day <= QDate(year, month, 1).daysInMonth();
}

QDate dateOf(const QString& text)
{
    if (!IsValidDateText(text))
        return QDate();
    return QDate(numberAt(text, 6, 4), numberAt(text, 0, 2), numberAt(text, 3, 2));
}

Age AgeFromBirthDate(const QString& text, const QDate& today)
{
    const QDate birth = dateOf(text);
    if (!birth.isValid())
        return {0, QStringLiteral("Y")};
    const qint64 days = birth.daysTo(today);
    if (days < 14)
        return {int(days), QStringLiteral("D")};
    if (days < 30)
        return {int(days / 7), QStringLiteral("W")};
    if (days < 365)
        return {int(days / 30), QStringLiteral("M")};
    // Comparing yyyymmdd numbers counts only completed years: born 03/15/2000, on 03/14/2024 the
    // result is (20240314 - 20000315) / 10000 = 23.
    return {(yyyymmdd(today) - yyyymmdd(birth)) / 10000, QStringLiteral("Y")};
}

} // namespace PatientAge
