/*
 * Turns values of any QVariant type into the stored form of a column, and reads stored values back
 * as text or integers. convert returns null unchanged and passes through a value that
 * alreadyStored accepts. Otherwise it dispatches on the column type to one of the to* helpers,
 * which either return the stored form or call misfit; misfit throws FieldpostError with the column
 * name. integer reads Integer and Float cells directly and parses text and blob cells.
 */
#include "base/ColumnValue.h"

#include "base/AnsiText.h"
#include "base/DateFormat.h"
#include "base/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void misfit(const ColumnDef& column, const QString& why)
{
    throw FieldpostError(QStringLiteral("Column %1: %2").arg(column.name, why));
}

// Quotes a value for error messages and cuts it after 40 characters: a 50-character text shows as
// its first 40 followed by "...".
QString shortText(const QVariant& value)
{
    QString text = value.toString();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Bool is not listed: toInteger accepts it separately, and toFloat refuses it.
bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant& value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Dates as the rowset stream writes them ("yyyy-mm-ddThh:nn:ss", optional fraction) or as a
// person types them (month/day/year). Invalid when the text is neither.
QDateTime parseDateTimeText(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?)?\\s*$"));
    const auto m = iso.match(text);
    // Not the ISO form, so it falls back to month/day/year. The result is marked UTC like the ISO
    // branch, so alreadyStored later accepts it unchanged.
    if (!m.hasMatch()) {
        const QDateTime mdy = DateFormat::parseMdyTime(text);
        return mdy.isValid() ? QDateTime(mdy.date(), mdy.time(), Qt::UTC) : QDateTime();
    }
    // An impossible day such as 2023-02-30 makes an invalid QDate, which the caller reports as not
    // a date.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    if (m.captured(4).isEmpty())
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    // Only the first three fraction digits count, padded on the right: ".5" gives 500 ms,
    // ".123456" gives 123 ms.
    const int ms =
        m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), ms);
    if (!time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QDateTime toTimestamp(const ColumnDef& column, const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid())
            misfit(column, QStringLiteral("the date and time is not valid"));
        // Keeps the wall-clock date and time and only relabels them as UTC, without shifting:
        // 10:00 local stays 10:00.
        return QDateTime(moment.date(), moment.time(), Qt::UTC);
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (!date.isValid())
            misfit(column, QStringLiteral("the date is not valid"));
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    case QMetaType::QString: {
        const QDateTime moment = parseDateTimeText(value.toString());
        if (!moment.isValid())
            misfit(column, shortText(value) + QStringLiteral(" is not a date"));
        return moment;
    }
    default:
        // misfit never returns, so no value is needed after the switch.
        misfit(column, QStringLiteral("a value of type %1 is not a date").arg(value.typeName()));
    }
}

qlonglong toInteger(const ColumnDef& column, const QVariant& value)
{
    if (isFloating(value)) {
        const double d = value.toDouble();
        // A double with a fraction is refused, not rounded: 3.0 gives 3 and 3.5 throws. The 9e18
        // bound keeps the cast below the qlonglong limit of about 9.22e18.
        if (d != std::trunc(d) || std::fabs(d) > 9.0e18)
            misfit(column, shortText(value) + QStringLiteral(" is not a whole number"));
        return qlonglong(d);
    }
    bool ok = false;
    qlonglong n = 0;
    // A ULongLong above the qlonglong maximum, such as 2^63, is refused here instead of being
    // cast.
    if (value.metaType().id() == QMetaType::ULongLong) {
        const qulonglong u = value.toULongLong();
        ok = u <= qulonglong(std::numeric_limits<qlonglong>::max());
        n = qlonglong(u);
    } else if (isNumber(value) || value.metaType().id() == QMetaType::Bool) {
        n = value.toLongLong(&ok);
    } else if (value.metaType().id() == QMetaType::QString) {
        // Surrounding blanks are dropped, but "4.0" or "1e3" fail, since only integer digits
        // parse.
        n = value.toString().trimmed().toLongLong(&ok);
    }
    if (!ok)
        misfit(column, shortText(value) + QStringLiteral(" is not a whole number"));
    return n;
}

double toFloat(const ColumnDef& column, const QVariant& value)
{
    bool ok = false;
    double d = 0;
    if (isNumber(value))
        d = value.toDouble(&ok);
    else if (value.metaType().id() == QMetaType::QString)
        d = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        misfit(column, shortText(value) + QStringLiteral(" is not a number"));
    return d;
}

QString toText(const ColumnDef& column, const QVariant& value)
{
    QString text;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        text = value.toString();
        break;
    case QMetaType::QByteArray:
        text = AnsiText::decode(value.toByteArray());
        break;
    case QMetaType::QDate:
        text = DateFormat::format(value.toDate(), QLatin1String(DateFormat::kDate));
        break;
    case QMetaType::QDateTime:
        text = DateFormat::format(value.toDateTime(), QLatin1String(DateFormat::kDateTime));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // Gives the shortest form that reads back to the same double: 0.1 gives "0.1", not
        // 0.10000000000000001.
        text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    default:
        // Other integer types and Bool fall through to toString; any other type is refused.
        if (!isNumber(value) && value.metaType().id() != QMetaType::Bool)
            misfit(column, QStringLiteral("a value of type %1 is not a text").arg(value.typeName()));
        text = value.toString();
    }
    // The size limit applies after conversion, so a date put into a 5-character text column
    // throws, because its text is 10 characters long.
    if (column.size != ColumnDef::kUnboundedText && text.size() > column.size)
        misfit(column, QStringLiteral("a text of %1 characters is longer than the %2 the column holds")
                           .arg(text.size())
                           .arg(column.size));
    return text;
}

QByteArray toBlob(const ColumnDef& column, const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    // A text is accepted only if every character has a Windows-1252 byte. The message names the
    // first one that has none, in four hex digits.
    if (value.metaType().id() != QMetaType::QString)
        misfit(column, QStringLiteral("a value of type %1 is not a blob").arg(value.typeName()));
    const QString text = value.toString();
    const QChar bad = AnsiText::firstUnrepresentable(text);
    if (!bad.isNull())
        misfit(column, QStringLiteral("the character U+%1 has no Windows-1252 byte")
                           .arg(bad.unicode(), 4, 16, QLatin1Char('0')));
    return AnsiText::encode(text);
}

} // namespace

namespace ColumnValue {

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// A value already in its stored form needs no conversion, only the text size check.
static bool alreadyStored(const ColumnDef& column, const QVariant& value)
{
    // Looks at the held value in place: this runs for every cell a reader loads.
    const int id = value.metaType().id();
    switch (column.type) {
    case ColumnType::Integer:
        return id == QMetaType::LongLong;
    case ColumnType::Float:
        return id == QMetaType::Double;
    case ColumnType::Date:
        return id == QMetaType::QDate && static_cast<const QDate*>(value.constData())->isValid();
    case ColumnType::Timestamp: {
        if (id != QMetaType::QDateTime)
            return false;
        const auto* moment = static_cast<const QDateTime*>(value.constData());
        // A QDateTime not marked UTC goes through toTimestamp, which relabels it, so every stored
        // timestamp carries the UTC spec.
        return moment->isValid() && moment->timeSpec() == Qt::UTC;
    }
    case ColumnType::Text:
        // A text within the column size is kept as is; a longer one goes to toText, which throws.
        return id == QMetaType::QString &&
               (column.size == ColumnDef::kUnboundedText ||
                static_cast<const QString*>(value.constData())->size() <= column.size);
    case ColumnType::Blob:
        return id == QMetaType::QByteArray;
    }
    return false;
}

QVariant convert(const ColumnDef& column, const QVariant& value)
{
    // Null (an invalid or null QVariant) stays null for every column type, before any type check.
    if (isNull(value))
        return {};
    if (alreadyStored(column, value))
        return value;
    switch (column.type) {
    case ColumnType::Integer:
        return QVariant(toInteger(column, value));
    case ColumnType::Float:
        return QVariant(toFloat(column, value));
    case ColumnType::Date:
        // A date column takes everything a timestamp takes and drops the time: "2023-03-04T10:00"
        // stores 2023-03-04.
        return QVariant(toTimestamp(column, value).date());
    case ColumnType::Timestamp:
        return QVariant(toTimestamp(column, value));
    case ColumnType::Text:
        return QVariant(toText(column, value));
    case ColumnType::Blob:
        return QVariant(toBlob(column, value));
    }
    return {};
}

void convertInPlace(const ColumnDef& column, QVariant& value)
{
    // Skips the copy and the assignment when the cell is already stored, the common case when rows
    // are loaded.
    if (!alreadyStored(column, value))
        value = convert(column, std::as_const(value));
}

QString text(const ColumnDef& column, const QVariant& value)
{
    if (isNull(value))
        return QString();
    // A stored text is returned as is. Other types go through toText with the size limit lifted,
    // since the column size only bounds texts.
    if (column.type == ColumnType::Text)
        return value.toString();
    ColumnDef unbounded = column;
    unbounded.size = ColumnDef::kUnboundedText;
    return toText(unbounded, value);
}

QString text(const ColumnDef& column, const QVariant& value, int decimals)
{
    const bool numeric = column.type == ColumnType::Float || column.type == ColumnType::Integer;
    if (!numeric || isNull(value))
        return text(column, value);
    // Integers are shown with decimals too: 7 with 2 decimals gives "7.00".
    return QString::number(value.toDouble(), 'f', decimals);
}

qlonglong integer(const ColumnDef& column, const QVariant& value)
{
    if (isNull(value))
        return 0;
    switch (column.type) {
    case ColumnType::Integer:
        return value.toLongLong();
    case ColumnType::Float:
        // The cast truncates toward zero: 3.9 gives 3, -3.9 gives -3.
        return qlonglong(value.toDouble());
    case ColumnType::Text:
        return toInteger(column, value);
    case ColumnType::Blob:
        // Blob bytes are decoded from Windows-1252 and must then read as a whole number.
        return toInteger(column, AnsiText::decode(value.toByteArray()));
    case ColumnType::Date:
    case ColumnType::Timestamp:
        break;
    }
    // Date and timestamp columns break out of the switch to reach this throw.
    misfit(column, QStringLiteral("a date is not a whole number"));
}

} // namespace ColumnValue
