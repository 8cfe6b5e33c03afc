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
    Variant() : m_number{} {}
    Variant(const Variant& other) : m_type(other.m_type) { copyFrom(other); }
    Variant(Variant&& other) noexcept : m_type(other.m_type) { moveFrom(std::move(other)); }
    Variant& operator=(const Variant& other)
    {
        if (!holdsHandle()) {
            m_type = other.m_type;
            copyFrom(other);
        } else if (this != &other) {
            take(other);
        }
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept
    {
        if (!holdsHandle()) {
            m_type = other.m_type;
            moveFrom(std::move(other));
        } else if (this != &other) {
            take(std::move(other));
        }
        return *this;
    }
    ~Variant()
    {
        if (holdsHandle())
            destroy();
    }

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
    union Number {
        bool boolean;
        int32_t whole;
        double real;
    };
    void copyFrom(const Variant& other)
    {
        if (m_type == VarType::String)
            new (&m_string) QString(other.m_string);
        else if (m_type == VarType::Array)
            new (&m_array) std::shared_ptr<VariantList>(other.m_array);
        else
            m_number = other.m_number;
    }
    void moveFrom(Variant&& other) noexcept
    {
        if (m_type == VarType::String)
            new (&m_string) QString(std::move(other.m_string));
        else if (m_type == VarType::Array)
            new (&m_array) std::shared_ptr<VariantList>(std::move(other.m_array));
        else
            m_number = other.m_number;
    }
    // The new value is taken before the old one goes: it may live inside the old one's array.
    template <typename Source> void take(Source&& other)
    {
        const VarType type = other.m_type;
        if (type == VarType::String) {
            QString text(std::forward<Source>(other).m_string);
            destroy();
            new (&m_string) QString(std::move(text));
        } else if (type == VarType::Array) {
            std::shared_ptr<VariantList> array(std::forward<Source>(other).m_array);
            destroy();
            new (&m_array) std::shared_ptr<VariantList>(std::move(array));
        } else {
            const Number number = other.m_number;
            destroy();
            m_number = number;
        }
        m_type = type;
    }
    // A text or an array: a value that has something to release before it changes.
    bool holdsHandle() const { return m_type == VarType::String || m_type == VarType::Array; }
    void destroy() noexcept
    {
        if (m_type == VarType::String)
            m_string.~QString();
        else if (m_type == VarType::Array)
            m_array.~shared_ptr();
    }

    VarType m_type = VarType::Empty;
    // Only the member of the type lives: values are copied all the time, and a number then
    // copies no text or array handle.
    union {
        Number m_number;
        QString m_string;
        std::shared_ptr<VariantList> m_array;
    };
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
