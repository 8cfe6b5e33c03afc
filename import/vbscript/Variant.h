#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vbs {

enum class VarType { Empty, Null, Boolean, Long, Double, Date, String, Array };

class Variant;
using VariantList = std::vector<Variant>;

// One value of the script: the subtypes rules meet, with the conversions between them.
// Dates are day numbers counted from 12/30/1899 with the time as the fraction; arrays are
// values (assignment copies them), shared until one copy changes.
class Variant
{
public:
    Variant() = default;
    static Variant null();
    static Variant fromBool(bool value);
    static Variant fromLong(int32_t value);
    static Variant fromDouble(double value);
    // A whole number in a Long when it fits, else in a Double, as the engine's arithmetic widens.
    static Variant fromWhole(int64_t value);
    static Variant fromDate(double serial);
    static Variant fromString(QString value);
    static Variant fromArray(VariantList items);

    VarType type() const { return m_type; }
    bool isEmpty() const { return m_type == VarType::Empty; }
    bool isNull() const { return m_type == VarType::Null; }
    bool isString() const { return m_type == VarType::String; }
    bool isArray() const { return m_type == VarType::Array; }
    // Boolean, Long, Double or Empty: what the arithmetic takes without reading a text.
    bool isNumber() const;

    // Raw access; valid only for the matching type.
    bool boolean() const { return m_number.boolean; }
    int32_t longValue() const { return m_number.whole; }
    double realValue() const { return m_number.real; }
    const QString& string() const { return m_string; }
    const VariantList& items() const { return *m_array; }
    // The array's items for a change; a shared array is copied first.
    VariantList& mutableItems();

    // Conversions as CDbl, CLng, CBool, CStr and CDate do them; a value that has no such form
    // raises Type mismatch (Invalid use of Null for Null, Overflow past the range).
    double toDouble() const;
    int32_t toLong() const;
    bool toBool() const;
    QString toString() const;
    double toDate() const;
    // The text of the value as a caller outside the script sees it: Empty and Null give "".
    QString toDisplayText() const;

private:
    VarType m_type = VarType::Empty;
    union {
        bool boolean;
        int32_t whole;
        double real;
    } m_number{};
    QString m_string;
    std::shared_ptr<VariantList> m_array;
};

// The text of a value as toString gives it, borrowed when the value is a text: built-ins read
// their arguments' texts all the time, and a copy would be counted up and down for nothing.
inline const QString& textOf(const Variant& value, QString& converted)
{
    if (value.isString())
        return value.string();
    converted = value.toString();
    return converted;
}

// Longest text the engine builds; longer texts raise Out of string space.
inline constexpr qsizetype kMaxStringLength = 16 * 1024 * 1024;

// Numeric text as the engine reads it: blanks around, a sign, digits with a decimal point and an
// exponent, or &H / &O whole numbers. No value when the text is not a number.
std::optional<double> parseNumber(const QString& text);
// Number text in the engine's form: up to 15 significant digits, exponent as "1E+20".
QString formatNumber(double value);
// Rounds half to even, as CLng and CInt do.
double roundHalfEven(double value);
// A Long from a double, rounding half to even; Overflow outside the 32-bit range.
int32_t toLongChecked(double value);

} // namespace vbs
