/*
 * Implements the date and time built-ins over serial dates. Arguments are read as serials with
 * toDate, split into a QDate and a QTime, computed with Qt, and turned back into serials with
 * serialFromDateTime. checkedDate guards the results that can leave the range. Date, Now and Time
 * read the interpreter's clock. Weekday and DateDiff share the same first-day-of-week handling.
 */
#include "import/vbscript/Builtins.h"

#include "base/Clock.h"
#include "import/vbscript/DateText.h"
#include "import/vbscript/Interpreter.h"

#include <QTimeZone>
#include <cmath>

namespace vbs {
namespace {

using Args = const Arguments&;

Variant today(Interpreter& interpreter, Args)
{
    // Only the date is passed, so the serial has no time part.
    return Variant::fromDate(serialFromDateTime(interpreter.clock().now().date()));
}

Variant now(Interpreter& interpreter, Args)
{
    const QDateTime moment = interpreter.clock().now();
    // The QTime is rebuilt from hours, minutes and seconds, so milliseconds are dropped.
    return Variant::fromDate(serialFromDateTime(
        moment.date(), QTime(moment.time().hour(), moment.time().minute(), moment.time().second())));
}

Variant timeOfDay(Interpreter& interpreter, Args)
{
    const QTime time = interpreter.clock().now().time();
    // The date is fixed at 1899-12-30, the same date TimeValue uses, so only the time of day
    // varies.
    return Variant::fromDate(
        serialFromDateTime(QDate(1899, 12, 30), QTime(time.hour(), time.minute(), time.second())));
}

// Year, Month, Day, Hour, Minute, Second: one part of a date.
template <int (*Part)(double)> Variant datePart(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    return Variant::fromLong(Part(a[0].toDate()));
}

int yearOf(double serial)
{
    return dateOfSerial(serial).year();
}
int monthOf(double serial)
{
    return dateOfSerial(serial).month();
}
int dayOf(double serial)
{
    return dateOfSerial(serial).day();
}
int hourOf(double serial)
{
    return timeOfSerial(serial).hour();
}
int minuteOf(double serial)
{
    return timeOfSerial(serial).minute();
}
int secondOf(double serial)
{
    return timeOfSerial(serial).second();
}

// 1 for Sunday, as the engine counts unless told another first day.
int weekdayOf(const QDate& date, int firstDay)
{
    // Qt counts Monday as 1 and Sunday as 7, so %7+1 makes Sunday 1 and Saturday 7. Monday with
    // first day 2 gives (2-2+7)%7+1 = 1, and Sunday with first day 2 gives 7.
    const int sundayBased = date.dayOfWeek() % 7 + 1;
    return (sundayBased - firstDay + 7) % 7 + 1;
}

int firstDayArgument(Args a, size_t index)
{
    // The first day defaults to 1, and 0 is mapped to 1. Any other value outside 1 to 7 raises
    // InvalidCall.
    const int first = index < a.size() ? a[index].toLong() : 1;
    if (first < 0 || first > 7)
        raiseRuntime(ErrorNumber::InvalidCall);
    return first == 0 ? 1 : first;
}

Variant weekday(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    return Variant::fromLong(weekdayOf(dateOfSerial(a[0].toDate()), firstDayArgument(a, 1)));
}

Variant dateSerial(Interpreter&, Args a)
{
    return Variant::fromDate(serialFromParts(a[0].toLong(), a[1].toLong(), a[2].toLong()));
}

Variant timeSerial(Interpreter&, Args a)
{
    // The sum is built in doubles so large counts do not overflow 32 bits. For example,
    // TimeSerial(1,30,0) gives 5400/86400 = 0.0625.
    const double seconds = double(a[0].toLong()) * 3600 + double(a[1].toLong()) * 60 + a[2].toLong();
    return Variant::fromDate(checkedDate(seconds / 86400.0));
}

Variant dateValue(Interpreter&, Args a)
{
    // The round trip through a QDate drops the time part.
    return Variant::fromDate(serialFromDateTime(dateOfSerial(a[0].toDate())));
}

Variant timeValue(Interpreter&, Args a)
{
    return Variant::fromDate(serialFromDateTime(QDate(1899, 12, 30), timeOfSerial(a[0].toDate())));
}

QDateTime momentOf(double serial)
{
    // UTC is used so that adding hours or days is not shifted by daylight-saving changes.
    return QDateTime(dateOfSerial(serial), timeOfSerial(serial), Qt::UTC);
}

double serialOf(const QDateTime& moment)
{
    return checkedDate(serialFromDateTime(moment.date(), moment.time()));
}

Variant dateAdd(Interpreter&, Args a)
{
    // The interval is lower-cased, and "d", "y" and "w" all add days.
    const QString interval = a[0].toString().toLower();
    const int32_t n = a[1].toLong();
    // A Null date gives Null only after the interval and the count have been read.
    if (a[2].isNull())
        return a[2];
    const QDateTime moment = momentOf(a[2].toDate());
    QDateTime result;
    if (interval == QLatin1String("yyyy"))
        result = moment.addYears(n);
    else if (interval == QLatin1String("q"))
        result = moment.addMonths(n * 3);
    else if (interval == QLatin1String("m"))
        result = moment.addMonths(n);
    else if (interval == QLatin1String("d") || interval == QLatin1String("y") ||
             interval == QLatin1String("w"))
        result = moment.addDays(n);
    else if (interval == QLatin1String("ww"))
        result = moment.addDays(qint64(n) * 7);
    else if (interval == QLatin1String("h"))
        result = moment.addSecs(qint64(n) * 3600);
    else if (interval == QLatin1String("n"))
        result = moment.addSecs(qint64(n) * 60);
    else if (interval == QLatin1String("s"))
        result = moment.addSecs(n);
    else
        raiseRuntime(ErrorNumber::InvalidCall);
    // A result outside Qt's date range is invalid and raises Overflow.
    if (!result.isValid())
        raiseRuntime(ErrorNumber::Overflow);
    return Variant::fromDate(serialOf(result));
}

int64_t floorDivide(int64_t a, int64_t b)
{
    // Rounds toward negative infinity. For example, floorDivide(-1, 3600) gives 0 - 1 = -1, where
    // plain division would give 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

Variant dateDiff(Interpreter&, Args a)
{
    const QString interval = a[0].toString().toLower();
    if (a[1].isNull() || a[2].isNull())
        return Variant::null();
    const QDateTime from = momentOf(a[1].toDate());
    const QDateTime to = momentOf(a[2].toDate());
    const int64_t days = from.date().daysTo(to.date());
    const int64_t seconds =
        days * 86400 + (to.time().msecsSinceStartOfDay() - from.time().msecsSinceStartOfDay()) / 1000;
    const int64_t fromSeconds = from.time().msecsSinceStartOfDay() / 1000;
    // Both second counts are measured from the start of the first date, so "h" and "n" count
    // boundaries crossed. From 10:59:59 to 11:00:00 is one hour, though only a second passes.
    const int64_t toSeconds = days * 86400 + to.time().msecsSinceStartOfDay() / 1000;
    int64_t result = 0;
    if (interval == QLatin1String("yyyy"))
        result = to.date().year() - from.date().year();
    else if (interval == QLatin1String("q"))
        result = (to.date().year() * 4 + (to.date().month() - 1) / 3) -
                 (from.date().year() * 4 + (from.date().month() - 1) / 3);
    else if (interval == QLatin1String("m"))
        result =
            (to.date().year() * 12 + to.date().month()) - (from.date().year() * 12 + from.date().month());
    else if (interval == QLatin1String("d") || interval == QLatin1String("y"))
        result = days;
    else if (interval == QLatin1String("w"))
        result = days / 7;
    else if (interval == QLatin1String("ww")) {
        // Weeks counted by the first days of week between the two dates.
        const int first = firstDayArgument(a, 3);
        // Each date is moved back to the first day of its own week, and the result counts the
        // weeks between those two days.
        const QDate fromWeek = from.date().addDays(1 - weekdayOf(from.date(), first));
        const QDate toWeek = to.date().addDays(1 - weekdayOf(to.date(), first));
        result = fromWeek.daysTo(toWeek) / 7;
    } else if (interval == QLatin1String("h"))
        result = floorDivide(toSeconds, 3600) - floorDivide(fromSeconds, 3600);
    else if (interval == QLatin1String("n"))
        result = floorDivide(toSeconds, 60) - floorDivide(fromSeconds, 60);
    else if (interval == QLatin1String("s"))
        result = seconds;
    else
        raiseRuntime(ErrorNumber::InvalidCall);
    // The result is made from a 64-bit whole, since a count of seconds can go past 32 bits.
    return Variant::fromWhole(result);
}

Variant monthName(Interpreter&, Args a)
{
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    const int32_t month = a[0].toLong();
    // The month must be 1 to 12, or InvalidCall is raised. When abbreviated, the result is the
    // first three letters of the English name.
    if (month < 1 || month > 12)
        raiseRuntime(ErrorNumber::InvalidCall);
    const QString name = QString::fromLatin1(names[month - 1]);
    const bool abbreviate = a.size() >= 2 && a[1].toBool();
    return Variant::fromString(abbreviate ? name.left(3) : name);
}

const Builtin kDateBuiltins[] = {
    {"Date", 0, 0, today},
    {"Now", 0, 0, now},
    {"Time", 0, 0, timeOfDay},
    {"Year", 1, 1, datePart<yearOf>},
    {"Month", 1, 1, datePart<monthOf>},
    {"Day", 1, 1, datePart<dayOf>},
    {"Hour", 1, 1, datePart<hourOf>},
    {"Minute", 1, 1, datePart<minuteOf>},
    {"Second", 1, 1, datePart<secondOf>},
    {"Weekday", 1, 2, weekday},
    {"DateSerial", 3, 3, dateSerial},
    {"TimeSerial", 3, 3, timeSerial},
    {"DateValue", 1, 1, dateValue},
    {"TimeValue", 1, 1, timeValue},
    {"DateAdd", 3, 3, dateAdd},
    {"DateDiff", 3, 4, dateDiff},
    {"MonthName", 1, 2, monthName},
};

} // namespace

std::span<const Builtin> dateBuiltins()
{
    return kDateBuiltins;
}

} // namespace vbs
