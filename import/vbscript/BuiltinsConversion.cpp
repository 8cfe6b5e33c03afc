/*
 * Implements the conversion, rounding and type-testing built-ins, published through
 * conversionBuiltins with their argument counts. Plain conversions hand off to Variant's own to…
 * methods, and range errors or bad arguments are raised with raiseRuntime. Int, Fix, Abs and Round
 * keep the argument's kind where they can. VarType and TypeName share a single lookup table.
 */
#include "import/vbscript/Builtins.h"

#include "import/vbscript/DateText.h"
#include "import/vbscript/ScriptError.h"

#include <cmath>

namespace vbs {
namespace {

using Args = const Arguments&;

Variant cLng(Interpreter&, Args a)
{
    return Variant::fromLong(a[0].toLong());
}

template <int32_t Low, int32_t High> Variant cRanged(Interpreter&, Args a)
{
    // For example, CInt(40000) and CByte(-1) both raise Overflow, while CInt(-32768) passes.
    const int32_t value = a[0].toLong();
    if (value < Low || value > High)
        raiseRuntime(ErrorNumber::Overflow);
    return Variant::fromLong(value);
}

Variant cDbl(Interpreter&, Args a)
{
    return Variant::fromDouble(a[0].toDouble());
}

Variant cStr(Interpreter&, Args a)
{
    return Variant::fromString(a[0].toString());
}

Variant cBool(Interpreter&, Args a)
{
    return Variant::fromBool(a[0].toBool());
}

Variant cDate(Interpreter&, Args a)
{
    return Variant::fromDate(a[0].toDate());
}

// Int, Fix and Abs keep whole numbers whole and dates dates.
template <double (*Apply)(double)> Variant numberFunction(Interpreter&, Args a)
{
    const Variant& v = a[0];
    // Null passes through unchanged and Empty becomes 0. For example, Int(-2.5) gives -3,
    // Fix(-2.5) gives -2, and Abs keeps a Date a Date.
    switch (v.type()) {
    case VarType::Null:
        return v;
    case VarType::Empty:
        return Variant::fromLong(0);
    case VarType::Boolean:
    case VarType::Long:
        // Booleans and Longs are rebuilt from a 64-bit whole number rather than kept as a double.
        return Variant::fromWhole(int64_t(Apply(v.toDouble())));
    case VarType::Date:
        // A date result is checked, since Abs of a negative serial can move it to a date out of
        // range.
        return Variant::fromDate(checkedDate(Apply(v.realValue())));
    default:
        return Variant::fromDouble(Apply(v.toDouble()));
    }
}

double floorOf(double x)
{
    return std::floor(x);
}
double truncOf(double x)
{
    return std::trunc(x);
}
double absOf(double x)
{
    return std::fabs(x);
}

Variant sgn(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    const double x = a[0].toDouble();
    return Variant::fromLong(x < 0 ? -1 : (x > 0 ? 1 : 0));
}

Variant sqr(Interpreter&, Args a)
{
    const double x = a[0].toDouble();
    // Sqr of a negative number raises InvalidCall instead of returning NaN.
    if (x < 0)
        raiseRuntime(ErrorNumber::InvalidCall);
    return Variant::fromDouble(std::sqrt(x));
}

Variant round(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    const int32_t digits = a.size() >= 2 ? a[1].toLong() : 0;
    // Digits default to 0 and must be 0 to 15.
    if (digits < 0 || digits > 15)
        raiseRuntime(ErrorNumber::InvalidCall);
    // Longs and Empty need no rounding, so they come back as a Long without being scaled.
    if (a[0].type() == VarType::Long || a[0].type() == VarType::Empty)
        return Variant::fromLong(a[0].toLong());
    const double scale = std::pow(10.0, digits);
    const double x = a[0].toDouble();
    // Ties go to the even neighbour: Round(2.5) gives 2 and Round(3.5) gives 4. With one digit,
    // 0.25 scales to 2.5, rounds to 2 and gives 0.2.
    const double rounded = roundHalfEven(x * scale) / scale;
    // If scaling overflows, for example 1e300 with 15 digits, the value is returned unrounded.
    return Variant::fromDouble(std::isfinite(rounded) ? rounded : x);
}

Variant hex(Interpreter&, Args a)
{
    if (a[0].isNull())
        return a[0];
    // The value is cast to unsigned, so a negative number prints in two's complement: Hex(-1)
    // gives FFFFFFFF and Hex(255) gives FF.
    return Variant::fromString(QString::number(uint32_t(a[0].toLong()), 16).toUpper());
}

Variant isNumeric(Interpreter&, Args a)
{
    const Variant& v = a[0];
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Long:
    case VarType::Double:
        return Variant::fromBool(true);
    case VarType::String:
        // A string counts only if parseNumber accepts it. Null, Date and Array are not numeric.
        return Variant::fromBool(parseNumber(v.string()).has_value());
    default:
        return Variant::fromBool(false);
    }
}

Variant isDate(Interpreter&, Args a)
{
    const Variant& v = a[0];
    if (v.type() == VarType::Date)
        return Variant::fromBool(true);
    return Variant::fromBool(v.isString() && parseDate(v.string()).has_value());
}

template <VarType Type> Variant isType(Interpreter&, Args a)
{
    return Variant::fromBool(a[0].type() == Type);
}

// The engine has no object values, so this is false for every argument.
Variant isObject(Interpreter&, Args)
{
    return Variant::fromBool(false);
}

struct TypeInfo
{
    VarType type;
    int code;
    const char* name;
};

const TypeInfo kTypes[] = {
    {VarType::Empty, 0, "Empty"},      {VarType::Null, 1, "Null"},          {VarType::Long, 3, "Long"},
    {VarType::Double, 5, "Double"},    {VarType::Date, 7, "Date"},          {VarType::String, 8, "String"},
    {VarType::Boolean, 11, "Boolean"}, {VarType::Array, 8204, "Variant()"},
};

const TypeInfo& typeInfo(const Variant& v)
{
    // A type missing from kTypes falls back to the first entry, Empty.
    for (const TypeInfo& info : kTypes) {
        if (info.type == v.type())
            return info;
    }
    return kTypes[0];
}

Variant varType(Interpreter&, Args a)
{
    return Variant::fromLong(typeInfo(a[0]).code);
}

Variant typeName(Interpreter&, Args a)
{
    return Variant::fromString(QString::fromLatin1(typeInfo(a[0]).name));
}

const Builtin kConversionBuiltins[] = {
    {"CLng", 1, 1, cLng},
    {"CInt", 1, 1, cRanged<-32768, 32767>},
    {"CByte", 1, 1, cRanged<0, 255>},
    {"CDbl", 1, 1, cDbl},
    {"CSng", 1, 1, cDbl},
    {"CStr", 1, 1, cStr},
    {"CBool", 1, 1, cBool},
    {"CDate", 1, 1, cDate},
    {"Int", 1, 1, numberFunction<floorOf>},
    {"Fix", 1, 1, numberFunction<truncOf>},
    {"Abs", 1, 1, numberFunction<absOf>},
    {"Sgn", 1, 1, sgn},
    {"Sqr", 1, 1, sqr},
    {"Round", 1, 2, round},
    {"Hex", 1, 1, hex},
    {"IsNumeric", 1, 1, isNumeric},
    {"IsDate", 1, 1, isDate},
    {"IsEmpty", 1, 1, isType<VarType::Empty>},
    {"IsNull", 1, 1, isType<VarType::Null>},
    {"IsArray", 1, 1, isType<VarType::Array>},
    {"IsObject", 1, 1, isObject},
    {"VarType", 1, 1, varType},
    {"TypeName", 1, 1, typeName},
};

} // namespace

std::span<const Builtin> conversionBuiltins()
{
    return kConversionBuiltins;
}

} // namespace vbs
