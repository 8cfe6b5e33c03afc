#include "import/vbscript/Variant.h"

#include "import/vbscript/DateText.h"
#include "import/vbscript/ScriptError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace vbs {

Variant Variant::null()
{
    Variant v;
    v.m_type = VarType::Null;
    return v;
}

Variant Variant::fromBool(bool value)
{
    Variant v;
    v.m_type = VarType::Boolean;
    v.m_number.boolean = value;
    return v;
}

Variant Variant::fromLong(int32_t value)
{
    Variant v;
    v.m_type = VarType::Long;
    v.m_number.whole = value;
    return v;
}

Variant Variant::fromDouble(double value)
{
    Variant v;
    v.m_type = VarType::Double;
    v.m_number.real = value;
    return v;
}

// For example 2147483647 stays a Long, while 2147483648 or -2147483649 becomes a Double.
Variant Variant::fromWhole(int64_t value)
{
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
        return fromLong(int32_t(value));
    return fromDouble(double(value));
}

Variant Variant::fromDate(double serial)
{
    Variant v;
    v.m_type = VarType::Date;
    v.m_number.real = serial;
    return v;
}

Variant Variant::fromString(QString value)
{
    // The length is checked before any Variant is built, so an oversized text raises Out of string
    // space and no String value is ever made.
    if (value.size() > kMaxStringLength)
        raiseRuntime(ErrorNumber::OutOfStringSpace);
    Variant v;
    v.m_type = VarType::String;
    // The union member holds no live object yet, so the text is constructed in place rather than
    // assigned; destroy later releases it because m_type is String.
    new (&v.m_string) QString(std::move(value));
    return v;
}

Variant Variant::fromArray(VariantList items)
{
    Variant v;
    v.m_type = VarType::Array;
    new (&v.m_array) std::shared_ptr<VariantList>(std::make_shared<VariantList>(std::move(items)));
    return v;
}

bool Variant::isNumber() const
{
    return m_type == VarType::Boolean || m_type == VarType::Long || m_type == VarType::Double ||
           m_type == VarType::Empty;
}

VariantList& Variant::mutableItems()
{
    // Copy on write: a count above one means another Variant shares the list, so this one gets its
    // own copy first and the others keep the old items.
    if (m_array.use_count() > 1)
        m_array = std::make_shared<VariantList>(*m_array);
    return *m_array;
}

double Variant::toDouble() const
{
    switch (m_type) {
    case VarType::Empty:
        return 0;
    case VarType::Boolean:
        // True is -1, so CDbl(True) gives -1.
        return m_number.boolean ? -1 : 0;
    case VarType::Long:
        return m_number.whole;
    case VarType::Double:
    case VarType::Date:
        return m_number.real;
    case VarType::String: {
        // Text goes through parseNumber: " 12.5 " gives 12.5, "&HFF" gives 255, and "abc" raises
        // Type mismatch.
        if (const std::optional<double> number = parseNumber(m_string))
            return *number;
        raiseRuntime(ErrorNumber::TypeMismatch);
    }
    case VarType::Null:
        raiseRuntime(ErrorNumber::InvalidUseOfNull);
    case VarType::Array:
        break;
    }
    raiseRuntime(ErrorNumber::TypeMismatch);
}

int32_t Variant::toLong() const
{
    if (m_type == VarType::Long)
        return m_number.whole;
    return toLongChecked(toDouble());
}

bool Variant::toBool() const
{
    switch (m_type) {
    case VarType::Boolean:
        return m_number.boolean;
    case VarType::String:
        // "True" or "false" in any letter case, with blanks around, reads as that word; any other
        // text must be numeric, so "0" is False and "yes" raises Type mismatch.
        if (m_string.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (m_string.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return toDouble() != 0;
    default:
        return toDouble() != 0;
    }
}

QString Variant::toString() const
{
    switch (m_type) {
    case VarType::Empty:
        // Empty prints as an empty string, not as "0".
        return QString();
    case VarType::Boolean:
        return m_number.boolean ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Long:
        return QString::number(m_number.whole);
    case VarType::Double:
        return formatNumber(m_number.real);
    case VarType::Date:
        return formatDate(m_number.real);
    case VarType::String:
        return m_string;
    case VarType::Null:
        raiseRuntime(ErrorNumber::InvalidUseOfNull);
    case VarType::Array:
        break;
    }
    raiseRuntime(ErrorNumber::TypeMismatch);
}

double Variant::toDate() const
{
    switch (m_type) {
    case VarType::Date:
        return m_number.real;
    case VarType::String: {
        // Date text is tried before number text, so a string that parses as a date is never read
        // as a day count; a plain number such as "2" is taken as a serial and goes through
        // checkedDate.
        if (const std::optional<double> serial = parseDate(m_string))
            return *serial;
        if (const std::optional<double> number = parseNumber(m_string))
            return checkedDate(*number);
        raiseRuntime(ErrorNumber::TypeMismatch);
    }
    case VarType::Null:
        raiseRuntime(ErrorNumber::InvalidUseOfNull);
    case VarType::Array:
        raiseRuntime(ErrorNumber::TypeMismatch);
    default:
        // Empty, Boolean, Long and Double arrive here as numbers; Empty becomes serial 0.
        return checkedDate(toDouble());
    }
}

QString Variant::toDisplayText() const
{
    // Unlike toString, Null and Array give text here instead of raising.
    if (m_type == VarType::Null)
        return QString();
    if (m_type == VarType::Array)
        return QStringLiteral("(array)");
    return toString();
}

namespace {

std::optional<double> parseRadix(QStringView digits, int radix)
{
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok, radix);
    // Values above 32 bits are refused, so "100000000" gives no value; within range the bits are
    // reread as signed.
    if (!ok || value > 0xFFFFFFFFLL)
        return std::nullopt;
    // &H literals are 32-bit: &HFFFFFFFF is -1.
    return double(int32_t(uint32_t(value)));
}

// A short decimal without exponent, as field values are: read without Qt's general parser. Both
// round correctly, so the value is the same.
std::optional<double> parsePlainDecimal(QStringView decimal)
{
    char ascii[32];
    size_t length = 0;
    // parseNumber calls this only with up to 32 characters of sign, ASCII digits and one point, so
    // each character fits one byte and the buffer. A leading '+' is dropped because
    // std::from_chars takes no plus sign.
    for (const QChar c : decimal.mid(decimal.front() == u'+' ? 1 : 0))
        ascii[length++] = char(c.unicode());
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + length, value);
    if (error != std::errc() || end != ascii + length)
        return std::nullopt;
    return value;
}

// The general form with 15 significant digits, when the shortest digits that read back as the
// value are 15 or fewer: the form rounds to those very digits. No value otherwise, and for the
// smallest magnitudes, whose shortest digits say less than 15 would.
std::optional<QString> shortGeneralForm(double value)
{
    // The negated test also refuses zero, subnormals and NaN, which all fail the comparison.
    if (!(std::abs(value) >= std::numeric_limits<double>::min()))
        return std::nullopt;
    char shortest[32];
    // Scientific to_chars with no precision gives the shortest digits that read back exactly:
    // 123.25 gives "1.2325e+02", and the digits before 'e' without the point become "12325".
    char* const end =
        std::to_chars(shortest, shortest + sizeof shortest, std::abs(value), std::chars_format::scientific)
            .ptr;
    const char* const exponentAt = std::find(shortest, end, 'e');
    char digits[20];
    size_t count = 0;
    for (const char* c = shortest; c != exponentAt; ++c) {
        if (*c != '.' && count < sizeof digits)
            digits[count++] = *c;
    }
    // For example 0.1 + 0.2 is 3.0000000000000004e-01, which has 17 digits, so formatNumber falls
    // back to the 15-digit general form.
    if (count > 15)
        return std::nullopt;
    // std::from_chars rejects a leading plus, so it is skipped; a minus is kept.
    const char* const exponentText = exponentAt + (exponentAt[1] == '+' ? 2 : 1);
    int exponent = 0;
    std::from_chars(exponentText, end, exponent);
    char out[40];
    char* o = out;
    if (value < 0)
        *o++ = '-';
    // Exponents outside -4..14 use the scientific form with at least two exponent digits: 1.5e20
    // prints "1.5E+20" and 1e-5 prints "1E-05".
    if (exponent < -4 || exponent >= 15) {
        *o++ = digits[0];
        if (count > 1) {
            *o++ = '.';
            o = std::copy(digits + 1, digits + count, o);
        }
        o += std::snprintf(o, 8, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    } else if (exponent >= 0) {
        // The first exponent+1 digits form the whole part, padded with zeros when fewer exist:
        // 123.25 has exponent 2, giving "123", ".", "25"; 1.5e3 gives "1500" with no point.
        const size_t whole = size_t(exponent) + 1;
        for (size_t i = 0; i < std::max(whole, count); ++i) {
            if (i == whole)
                *o++ = '.';
            *o++ = i < count ? digits[i] : '0';
        }
    } else {
        *o++ = '0';
        *o++ = '.';
        // There are -exponent-1 zeros after the point: 0.0125 has exponent -2, one zero, and
        // prints "0.0125".
        o = std::fill_n(o, -exponent - 1, '0');
        o = std::copy(digits, digits + count, o);
    }
    return QString::fromLatin1(out, o - out);
}

} // namespace

std::optional<double> parseNumber(const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // &H and &O need the marker letter; "&" followed by any other letter is not a number.
    if (trimmed.front() == u'&' && trimmed.size() >= 2) {
        const QChar marker = trimmed[1].toLower();
        if (marker == u'h')
            return parseRadix(trimmed.mid(2), 16);
        if (marker == u'o')
            return parseRadix(trimmed.mid(2), 8);
        return std::nullopt;
    }
    // Only the characters of a decimal number; QString::toDouble alone would take "inf" and "nan".
    int i = 0;
    if (trimmed[i] == u'+' || trimmed[i] == u'-')
        ++i;
    bool digits = false;
    // The unicode() < 128 test keeps out digits of other scripts, which QChar::isDigit accepts.
    while (i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < trimmed.size() && trimmed[i] == u'.') {
        ++i;
        while (i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or point has no digits and is refused; "5." and ".5" are accepted.
    if (!digits)
        return std::nullopt;
    // A plain decimal short enough for the fixed buffer takes the fast path; if that fails, the
    // checks below still run.
    if (i == trimmed.size() && trimmed.size() <= 32) {
        if (const std::optional<double> value = parsePlainDecimal(trimmed))
            return value;
    }
    if (i < trimmed.size() &&
        (trimmed[i] == u'e' || trimmed[i] == u'E' || trimmed[i] == u'd' || trimmed[i] == u'D')) {
        ++i;
        if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            ++i;
        bool exponentDigits = false;
        while (i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 128) {
            ++i;
            exponentDigits = true;
        }
        if (!exponentDigits)
            return std::nullopt;
    }
    if (i != trimmed.size())
        return std::nullopt;
    bool ok = false;
    double value = 0;
    // Qt reads only e, so D is rewritten first: "1D3" becomes "1e3" and gives 1000.
    if (trimmed.contains(u'd', Qt::CaseInsensitive)) {
        QString normal = trimmed.toString();
        normal.replace(u'd', u'e').replace(u'D', u'e');
        value = normal.toDouble(&ok);
    } else {
        value = trimmed.toDouble(&ok);
    }
    // Overflowing text such as "1e999" gives no value rather than infinity.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatNumber(double value)
{
    // Negative zero compares equal to 0, so it also prints "0".
    if (value == 0)
        return QStringLiteral("0");
    // Whole numbers of up to 15 digits print as they are; the general form costs far more.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    if (std::optional<QString> text = shortGeneralForm(value))
        return *std::move(text);
    // Reached when the shortest digits exceed 15 or the magnitude is below the normal range; Qt
    // writes a lower-case e, so "e+20" becomes "E+20".
    QString text = QString::number(value, 'g', 15);
    text.replace(u'e', u'E');
    return text;
}

double roundHalfEven(double value)
{
    // std::nearbyint follows the current rounding mode, which by default rounds ties to even: 2.5
    // gives 2, 3.5 gives 4, -2.5 gives -2.
    return std::nearbyint(value);
}

int32_t toLongChecked(double value)
{
    const double rounded = roundHalfEven(value);
    // The negated range test also sends NaN to Overflow; 2147483647.5 rounds to 2147483648 and
    // overflows.
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        raiseRuntime(ErrorNumber::Overflow);
    return int32_t(rounded);
}

} // namespace vbs
