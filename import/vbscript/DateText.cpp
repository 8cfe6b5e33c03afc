/*
 * Converts between date serials (whole days from the epoch, with the time of day as the fraction),
 * Qt dates and times, and the fixed month/day/year text. parseDate reads text from left to right
 * with DateReader. It first looks for a date through readDateParts, then for a time gathered in
 * TimeParts and checked by timeOf, and joins the two with serialFromDateTime. formatDate goes the
 * other way through dateOfSerial, timeOfSerial and appendPadded. serialFromParts and checkedDate
 * keep results between the years 100 and 9999 and raise script errors beyond them.
 */
#include "import/vbscript/DateText.h"

#include "base/PlainText.h"
#include "import/vbscript/ScriptError.h"

#include <cmath>

namespace vbs {
namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kFirstSerial = -657434;      // 01/01/100
constexpr double kLastSerial = 2958465.99999; // 12/31/9999 23:59:59

// Blanks between the pieces: space, tab, line feed, vertical tab, form feed, carriage return.
bool isBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int valueOf(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

int fullYear(QStringView digits)
{
    const int year = valueOf(digits);
    if (digits.size() <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

// Reads a date text from left to right. Each number is a whole run of digits, so a run too long
// or too short for its place means the text is no date.
class DateReader
{
public:
    explicit DateReader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar();
    }
    qsizetype place() const { return m_at; }
    void moveTo(qsizetype place) { m_at = place; }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    qsizetype skipBlanks()
    {
        const qsizetype from = m_at;
        while (!atEnd() && isBlank(m_text[m_at]))
            ++m_at;
        return m_at - from;
    }
    // The run of digits here when it has min to max of them, taken; otherwise nothing is taken.
    std::optional<QStringView> digits(qsizetype min, qsizetype max)
    {
        qsizetype end = m_at;
        while (end < m_text.size() && isDigit(m_text[end]))
            ++end;
        // A run of the wrong length is left in place: in "2024/1/5", digits(1, 2) refuses "2024"
        // instead of taking part of it.
        if (end - m_at < min || end - m_at > max)
            return std::nullopt;
        const QStringView run = m_text.sliced(m_at, end - m_at);
        m_at = end;
        return run;
    }
    // AM or PM in either letter case, taken: whether it is PM.
    std::optional<bool> halfDay()
    {
        const QChar half = peek();
        const bool pm = half == u'p' || half == u'P';
        // Both letters are needed; a lone "A" returns nothing and takes nothing.
        if ((!pm && half != u'a' && half != u'A') || (peek(1) != u'm' && peek(1) != u'M'))
            return std::nullopt;
        m_at += 2;
        return pm;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

struct DateParts
{
    QStringView first, second, third;
};

// month/day/year or year/month/day, split by / or -, the same both times.
std::optional<DateParts> readDateParts(DateReader& in)
{
    const qsizetype start = in.place();
    const std::optional<QStringView> first = in.digits(1, 4);
    const QChar separator = in.peek();
    // Both separators must match, so "1/2-2024" is no date.
    if (first && (separator == u'/' || separator == u'-') && in.take(separator)) {
        const std::optional<QStringView> second = in.digits(1, 2);
        if (second && in.take(separator)) {
            if (const std::optional<QStringView> third = in.digits(1, 4))
                return DateParts{*first, *second, *third};
        }
    }
    // Rewinding lets the same digits be read as a time instead, as in "5:30 PM", where "5" is
    // followed by ':'.
    in.moveTo(start);
    return std::nullopt;
}

struct TimeParts
{
    int hour = 0;
    std::optional<int> minute;
    int second = 0;
    std::optional<bool> pm;
};

std::optional<QTime> timeOf(const TimeParts& parts)
{
    int hour = parts.hour;
    if (parts.pm) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // With AM or PM the hour must be 1 to 12: 12 AM becomes 0, 12 PM becomes 12 and 3 PM
        // becomes 15. Without them, QTime accepts 0 to 23.
        hour = hour % 12 + (*parts.pm ? 12 : 0);
    }
    const QTime time(hour, parts.minute.value_or(0), parts.second);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

void appendPadded(QString& out, int value, int width)
{
    // One zero is added for each power of ten the value stays under: 987 at width 4 gives "0987"
    // and 5 at width 2 gives "05".
    for (int limit = 10; width > 1; --width, limit *= 10) {
        if (value < limit)
            out += u'0';
    }
    PlainText::appendNumber(out, value);
}

} // namespace

double serialFromDateTime(const QDate& date, const QTime& time)
{
    const double days = double(kEpoch.daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction is subtracted, so 6:00 on day -1 is -1.25. This matches
    // dateOfSerial and timeOfSerial, which truncate toward zero and read the fraction's magnitude.
    return days < 0 ? days - fraction : days + fraction;
}

QDate dateOfSerial(double serial)
{
    double days = std::trunc(serial);
    // The time of day is rounded to the second; 23:59:59.7 belongs to the next day.
    const double seconds = std::round(std::fabs(serial - days) * 86400.0);
    if (seconds >= 86400)
        days += serial < 0 ? -1 : 1;
    return kEpoch.addDays(qint64(days));
}

QTime timeOfSerial(double serial)
{
    const double seconds = std::round(std::fabs(serial - std::trunc(serial)) * 86400.0);
    // The % turns a time rounded up to a full day into 00:00:00, while dateOfSerial moves to the
    // next day.
    return QTime(0, 0).addSecs(int(seconds) % 86400);
}

double serialFromParts(int year, int month, int day)
{
    // Only years 0 to 99 turn at 30, the same as fullYear.
    if (year >= 0 && year < 100)
        year = year < 30 ? 2000 + year : 1900 + year;
    const int monthIndex = month - 1;
    // Months outside 1 to 12 move the year: month 13 gives index 12, shift 1, January of the next
    // year; month 0 gives shift -1, December of the year before.
    const int yearShift = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const QDate first(year + yearShift, monthIndex - yearShift * 12 + 1, 1);
    if (!first.isValid())
        raiseRuntime(ErrorNumber::InvalidCall);
    // The day is added as an offset from the first of the month, so day 0 is the last day of the
    // month before.
    return checkedDate(serialFromDateTime(first) + (day - 1));
}

double checkedDate(double serial)
{
    // The negated test also rejects NaN, which fails every comparison.
    if (!(serial >= kFirstSerial && serial <= kLastSerial))
        raiseRuntime(ErrorNumber::Overflow);
    return serial;
}

std::optional<double> parseDate(const QString& text)
{
    DateReader in(text);
    in.skipBlanks();
    const std::optional<DateParts> dateParts = readDateParts(in);
    // A time follows the date after a blank, or stands alone.
    const qsizetype blanks = in.skipBlanks();
    std::optional<TimeParts> timeParts;
    // After a date, a time is read only when blanks separate the two.
    if (isDigit(in.peek()) && (!dateParts || blanks > 0)) {
        TimeParts parts;
        const std::optional<QStringView> hour = in.digits(1, 2);
        if (!hour)
            return std::nullopt;
        parts.hour = valueOf(*hour);
        if (in.take(u':')) {
            const std::optional<QStringView> minute = in.digits(1, 2);
            if (!minute)
                return std::nullopt;
            parts.minute = valueOf(*minute);
            if (in.take(u':')) {
                const std::optional<QStringView> second = in.digits(1, 2);
                if (!second)
                    return std::nullopt;
                parts.second = valueOf(*second);
            }
        }
        in.skipBlanks();
        parts.pm = in.halfDay();
        timeParts = parts;
    }
    in.skipBlanks();
    // Anything left over means the text is no date: "1/2/2024 x" gives no value.
    if (!in.atEnd() || (!dateParts && !timeParts))
        return std::nullopt;
    QDate date = kEpoch;
    if (dateParts) {
        // A first run longer than two digits means year first, as in "2024-01-15"; otherwise it is
        // month/day/year.
        if (dateParts->first.size() > 2)
            date = QDate(valueOf(dateParts->first), valueOf(dateParts->second), valueOf(dateParts->third));
        else
            date = QDate(fullYear(dateParts->third), valueOf(dateParts->first), valueOf(dateParts->second));
        if (!date.isValid() || date.year() < 100 || date.year() > 9999)
            return std::nullopt;
    }
    QTime time(0, 0);
    if (timeParts) {
        // A bare hour needs its AM or PM; "5" alone is a number, not a time.
        if (!timeParts->minute && !timeParts->pm)
            return std::nullopt;
        const std::optional<QTime> read = timeOf(*timeParts);
        if (!read)
            return std::nullopt;
        time = *read;
    }
    // A time alone lands on the epoch day, so its serial is only the fraction.
    return serialFromDateTime(date, time);
}

QString formatDate(double serial)
{
    const QDate date = dateOfSerial(serial);
    const QTime time = timeOfSerial(serial);
    const bool hasTime = time != QTime(0, 0);
    QString text;
    text.reserve(22);
    // The date is left out only for a time on the epoch day: 0.5 formats as "12:00:00 PM", while 0
    // formats as "12/30/1899".
    if (date != kEpoch || !hasTime) {
        appendPadded(text, date.month(), 2);
        text += u'/';
        appendPadded(text, date.day(), 2);
        text += u'/';
        appendPadded(text, date.year(), 4);
    }
    if (hasTime) {
        if (!text.isEmpty())
            text += u' ';
        // Hours 0 and 12 show as 12, and 13 shows as 1.
        const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        appendPadded(text, hour12, 2);
        text += u':';
        appendPadded(text, time.minute(), 2);
        text += u':';
        appendPadded(text, time.second(), 2);
        text += time.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM");
    }
    return text;
}

} // namespace vbs
