/*
 * Formats dates and times from Delphi-style patterns and reads month/day/year texts. format walks
 * the pattern once, taking at each step a quoted literal, an am/pm or a/p marker, or a run of one
 * letter; the length of the run picks the field's form. The afterHour flag records whether the
 * last letter run was an hour, which decides whether m means month or minute. The parsers check
 * the shape with a regular expression and leave range checks to QDate and QTime.
 */
#include "base/DateFormat.h"

#include <QRegularExpression>

namespace {
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Length of the run of the letter at pos (case-insensitive).
int runLength(const QString& pattern, int pos)
{
    // Runs ignore case, so "Mm" is a two-letter m run.
    const QChar letter = pattern[pos].toLower();
    int n = 1;
    while (pos + n < pattern.size() && pattern[pos + n].toLower() == letter)
        ++n;
    return n;
}

bool startsWithNoCase(const QString& pattern, int pos, QLatin1StringView token)
{
    return pattern.mid(pos, token.size()).compare(token, Qt::CaseInsensitive) == 0;
}

bool usesTwelveHourClock(const QString& pattern)
{
    return pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
           pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
}
} // namespace

namespace DateFormat {

QString format(const QDateTime& moment, const QString& pattern)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    const bool twelveHour = usesTwelveHourClock(pattern);
    QString out;
    bool afterHour = false;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        // The quote characters are dropped and the text between them is copied as is. An unclosed
        // quote takes the rest of the pattern.
        if (c == u'"' || c == u'\'') {
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? int(pattern.size()) : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lower == u'a' && startsWithNoCase(pattern, i, QLatin1StringView("am/pm"))) {
            // The output copies the pattern's own letters, so after noon "AM/PM" gives "PM" and
            // "am/pm" gives "pm".
            out += time.hour() < 12 ? pattern.mid(i, 2) : pattern.mid(i + 3, 2);
            i += 5;
            continue;
        }
        if (lower == u'a' && startsWithNoCase(pattern, i, QLatin1StringView("a/p"))) {
            out += time.hour() < 12 ? pattern.mid(i, 1) : pattern.mid(i + 2, 1);
            i += 3;
            continue;
        }
        const int n = runLength(pattern, i);
        // yy gives the last two digits (2023 gives 23). Three or more y give the full year,
        // zero-padded to four.
        if (lower == u'y') {
            out +=
                n <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
        } else if (lower == u'm' && afterHour && n <= 2) {
            // m right after an h run means minutes: in "hh:mm" the colon is not a letter, so
            // afterHour still holds when mm comes.
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (lower == u'm') {
            if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += twoDigits(date.month());
            else if (n == 3)
                out += QString::fromLatin1(kMonthNames[date.month() - 1]).left(3);
            else
                out += QString::fromLatin1(kMonthNames[date.month() - 1]);
        } else if (lower == u'd') {
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += twoDigits(date.day());
            else if (n == 3)
                out += QString::fromLatin1(kDayNames[date.dayOfWeek() - 1]).left(3);
            else
                out += QString::fromLatin1(kDayNames[date.dayOfWeek() - 1]);
        } else if (lower == u'h') {
            int hour = time.hour();
            // Set when the pattern contains am/pm or a/p anywhere: hour 0 shows as 12 and hour 13
            // as 1.
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += n == 1 ? QString::number(hour) : twoDigits(hour);
        } else if (lower == u'n') {
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (lower == u's') {
            out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else if (lower == u'z') {
            // zzz pads milliseconds to three digits (7 gives 007); a shorter z run shows the plain
            // number.
            out += n >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                          : QString::number(time.msec());
        } else {
            // Any other character, letter or not, is copied as its whole run.
            out += pattern.mid(i, n);
        }
        // Only letter runs change afterHour. Markers and quoted literals continue earlier and
        // leave it as it was.
        if (lower.isLetter())
            afterHour = lower == u'h';
        i += n;
    }
    return out;
}

QString format(const QDate& date, const QString& pattern)
{
    // The time is midnight, so hour fields show 00, or 12 with am/pm.
    return format(QDateTime(date, QTime(0, 0)), pattern);
}

QDate parseMdy(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    // QDate rejects an impossible day such as 2/30/2023 by being invalid, which the caller sees as
    // no date.
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

QDateTime parseMdyTime(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/"
                       "(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!date.isValid())
        return {};
    if (m.captured(4).isEmpty())
        return QDateTime(date, QTime(0, 0));
    int hour = m.captured(4).toInt();
    const QString half = m.captured(7).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        // 12-hour reading: 12 AM gives 0, 12 PM gives 12 and 5 PM gives 17. An hour outside 1..12
        // with a marker is refused.
        hour = (hour % 12) + (half == QLatin1String("PM") ? 12 : 0);
    }
    // Without a marker the hour is read on the 24-hour clock, and QTime refuses 25:00 or a minute
    // of 60.
    const QTime time(hour, m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace DateFormat
