#include "import/vbscript/DateText.h"

#include "import/vbscript/ScriptError.h"

#include <QRegularExpression>
#include <cmath>

namespace vbs {
namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kFirstSerial = -657434;      // 01/01/100
constexpr double kLastSerial = 2958465.99999; // 12/31/9999 23:59:59

int fullYear(const QString& digits)
{
    const int year = digits.toInt();
    if (digits.size() <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

std::optional<QTime> parseTime(const QString& hours, const QString& minutes, const QString& seconds,
                               const QString& half)
{
    int hour = hours.toInt();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (half.compare(QLatin1String("pm"), Qt::CaseInsensitive) == 0 ? 12 : 0);
    }
    const QTime time(hour, minutes.isEmpty() ? 0 : minutes.toInt(), seconds.isEmpty() ? 0 : seconds.toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace

double serialFromDateTime(const QDate& date, const QTime& time)
{
    const double days = double(kEpoch.daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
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
    return QTime(0, 0).addSecs(int(seconds) % 86400);
}

double serialFromParts(int year, int month, int day)
{
    if (year >= 0 && year < 100)
        year = year < 30 ? 2000 + year : 1900 + year;
    const int monthIndex = month - 1;
    const int yearShift = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const QDate first(year + yearShift, monthIndex - yearShift * 12 + 1, 1);
    if (!first.isValid())
        raiseRuntime(ErrorNumber::InvalidCall);
    return checkedDate(serialFromDateTime(first) + (day - 1));
}

double checkedDate(double serial)
{
    if (!(serial >= kFirstSerial && serial <= kLastSerial))
        raiseRuntime(ErrorNumber::Overflow);
    return serial;
}

std::optional<double> parseDate(const QString& text)
{
    static const QRegularExpression dateTime(QStringLiteral(
        "^\\s*(?:(\\d{1,4})([/-])(\\d{1,2})\\2(\\d{1,4}))?"
        "(?:(?:^|\\s+)(\\d{1,2})(?::(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?|\\s*([AaPp][Mm])))?\\s*$"));
    const QRegularExpressionMatch m = dateTime.match(text);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(5).isEmpty()))
        return std::nullopt;
    QDate date = kEpoch;
    if (!m.captured(1).isEmpty()) {
        const bool yearFirst = m.captured(1).size() > 2;
        if (yearFirst)
            date = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        else
            date = QDate(fullYear(m.captured(4)), m.captured(1).toInt(), m.captured(3).toInt());
        if (!date.isValid() || date.year() < 100 || date.year() > 9999)
            return std::nullopt;
    }
    QTime time(0, 0);
    if (!m.captured(5).isEmpty()) {
        const QString half = m.captured(8).isEmpty() ? m.captured(9) : m.captured(8);
        // A bare hour needs its AM or PM; "5" alone is a number, not a time.
        if (m.captured(6).isEmpty() && half.isEmpty())
            return std::nullopt;
        const std::optional<QTime> parsed = parseTime(m.captured(5), m.captured(6), m.captured(7), half);
        if (!parsed)
            return std::nullopt;
        time = *parsed;
    }
    return serialFromDateTime(date, time);
}

QString formatDate(double serial)
{
    const QDate date = dateOfSerial(serial);
    const QTime time = timeOfSerial(serial);
    const QString dateText = QStringLiteral("%1/%2/%3")
                                 .arg(date.month(), 2, 10, QLatin1Char('0'))
                                 .arg(date.day(), 2, 10, QLatin1Char('0'))
                                 .arg(date.year(), 4, 10, QLatin1Char('0'));
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString timeText = QStringLiteral("%1:%2:%3 %4")
                                 .arg(hour12, 2, 10, QLatin1Char('0'))
                                 .arg(time.minute(), 2, 10, QLatin1Char('0'))
                                 .arg(time.second(), 2, 10, QLatin1Char('0'))
                                 .arg(time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    if (date == kEpoch && time != QTime(0, 0))
        return timeText;
    if (time == QTime(0, 0))
        return dateText;
    return dateText + u' ' + timeText;
}

} // namespace vbs
