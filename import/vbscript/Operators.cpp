/*
 * Evaluates unary and binary operators on Variants. applyBinary sends each operator to one helper:
 * add, concatenate, comparison, logical or arithmetic. arithmetic turns texts into Doubles first,
 * then picks whole-number math when both sides are Long, Boolean or Empty, date math when a Date
 * is involved, and otherwise Double math checked for overflow. compareValues holds the ordering
 * rules used by comparison and also by outside callers, while isTrueOtherwise handles truth tests
 * of non-Boolean values. Failures are raised through raiseRuntime with an ErrorNumber.
 */
#include "import/vbscript/Operators.h"

#include "import/vbscript/DateText.h"
#include "import/vbscript/ScriptError.h"

#include <cmath>

namespace vbs {
namespace {

bool isWhole(const Variant& v)
{
    return v.type() == VarType::Long || v.type() == VarType::Boolean || v.type() == VarType::Empty;
}

// True counts as -1, False and Empty as 0.
int64_t wholeOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::Long:
        return v.longValue();
    case VarType::Boolean:
        return v.boolean() ? -1 : 0;
    default:
        return 0;
    }
}

// A text operand of arithmetic must read as a number.
Variant numericOperand(const Variant& v)
{
    if (v.isString())
        return Variant::fromDouble(v.toDouble());
    if (v.isArray())
        raiseRuntime(ErrorNumber::TypeMismatch);
    return v;
}

// Past the largest double a result is no number the engine can hold.
Variant finite(double value)
{
    if (!std::isfinite(value))
        raiseRuntime(ErrorNumber::Overflow);
    return Variant::fromDouble(value);
}

Variant arithmetic(BinaryOp op, const Variant& rawLeft, const Variant& rawRight)
{
    const Variant left = numericOperand(rawLeft);
    const Variant right = numericOperand(rawRight);
    // True + 1 is whole math: -1 + 1 = 0, summed in 64 bits before fromWhole.
    const bool whole = isWhole(left) && isWhole(right);
    const bool date = left.type() == VarType::Date || right.type() == VarType::Date;
    switch (op) {
    case BinaryOp::Add:
        if (whole)
            return Variant::fromWhole(wholeOf(left) + wholeOf(right));
        // A date plus a number stays a date, kept in range by checkedDate.
        if (date)
            return Variant::fromDate(checkedDate(left.toDouble() + right.toDouble()));
        return finite(left.toDouble() + right.toDouble());
    case BinaryOp::Subtract:
        if (whole)
            return Variant::fromWhole(wholeOf(left) - wholeOf(right));
        // A date less a date is a number of days; a date less days is a date.
        if (left.type() == VarType::Date && right.type() != VarType::Date)
            return Variant::fromDate(checkedDate(left.toDouble() - right.toDouble()));
        // A number less a date also lands here, as a plain Double.
        return finite(left.toDouble() - right.toDouble());
    case BinaryOp::Multiply:
        if (whole)
            return Variant::fromWhole(wholeOf(left) * wholeOf(right));
        return finite(left.toDouble() * right.toDouble());
    case BinaryOp::Divide: {
        // Always a Double, even for two whole numbers: 7 / 2 gives 3.5.
        const double divisor = right.toDouble();
        if (divisor == 0)
            raiseRuntime(left.toDouble() == 0 ? ErrorNumber::Overflow : ErrorNumber::DivisionByZero);
        return finite(left.toDouble() / divisor);
    }
    case BinaryOp::IntDivide:
    case BinaryOp::Modulo: {
        const int64_t dividend = left.toLong();
        const int64_t divisor = right.toLong();
        if (divisor == 0)
            raiseRuntime(ErrorNumber::DivisionByZero);
        return Variant::fromWhole(op == BinaryOp::IntDivide ? dividend / divisor : dividend % divisor);
    }
    case BinaryOp::Power: {
        const double result = std::pow(left.toDouble(), right.toDouble());
        // A NaN result such as (-8) ^ 0.5 raises InvalidCall; an infinite one raises Overflow.
        if (std::isnan(result))
            raiseRuntime(ErrorNumber::InvalidCall);
        if (std::isinf(result))
            raiseRuntime(ErrorNumber::Overflow);
        return Variant::fromDouble(result);
    }
    default:
        break;
    }
    raiseRuntime(ErrorNumber::TypeMismatch);
}

// Two texts are joined, a text and a number add as numbers ("2" + 3 gives 5), and Empty + "x"
// gives "x" unchanged.
Variant add(const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull())
        return Variant::null();
    if (left.isString() && right.isString())
        return Variant::fromString(left.string() + right.string());
    // Empty added to anything gives the other side unchanged.
    if (left.isEmpty() && !right.isEmpty())
        return right.isString() ? right : arithmetic(BinaryOp::Add, Variant::fromLong(0), right);
    if (right.isEmpty() && !left.isEmpty())
        return left.isString() ? left : arithmetic(BinaryOp::Add, left, Variant::fromLong(0));
    return arithmetic(BinaryOp::Add, left, right);
}

Variant concatenate(const Variant& left, const Variant& right)
{
    // Null vanishes unless both sides are Null: "a" & Null gives "a".
    if (left.isNull() && right.isNull())
        return Variant::null();
    QString convertedLeft, convertedRight;
    const QString& a = left.isNull() ? convertedLeft : textOf(left, convertedLeft);
    const QString& b = right.isNull() ? convertedRight : textOf(right, convertedRight);
    // The length is checked before the joined text is built.
    if (a.size() + b.size() > kMaxStringLength)
        raiseRuntime(ErrorNumber::OutOfStringSpace);
    return Variant::fromString(a + b);
}

Variant logical(BinaryOp op, const Variant& left, const Variant& right)
{
    if (left.isNull() || right.isNull()) {
        // False And Null is False, True Or Null is True; otherwise the unknown stays unknown.
        const Variant& known = left.isNull() ? right : left;
        // A text beside Null leaves the result Null.
        if (!known.isNull() && known.type() != VarType::String) {
            if (op == BinaryOp::And && known.toLong() == 0)
                return known.type() == VarType::Boolean ? Variant::fromBool(false) : Variant::fromLong(0);
            // Only exactly -1 decides Or: True Or Null is True, but 5 Or Null stays Null.
            if (op == BinaryOp::Or && known.toLong() == -1)
                return known.type() == VarType::Boolean ? Variant::fromBool(true) : Variant::fromLong(-1);
        }
        return Variant::null();
    }
    // The result is Boolean only when both sides are: True And 5 gives -1 & 5, the Long 5.
    const bool booleans = left.type() == VarType::Boolean && right.type() == VarType::Boolean;
    const int32_t a = left.type() == VarType::Boolean ? (left.boolean() ? -1 : 0) : left.toLong();
    const int32_t b = right.type() == VarType::Boolean ? (right.boolean() ? -1 : 0) : right.toLong();
    int32_t result = 0;
    switch (op) {
    case BinaryOp::And:
        result = a & b;
        break;
    case BinaryOp::Or:
        result = a | b;
        break;
    case BinaryOp::Xor:
        result = a ^ b;
        break;
    case BinaryOp::Eqv:
        // Bitwise, so True Eqv True gives ~(-1 ^ -1) = -1, which is True.
        result = ~(a ^ b);
        break;
    case BinaryOp::Imp:
        // False Imp anything gives -1, because ~0 is -1.
        result = ~a | b;
        break;
    default:
        break;
    }
    return booleans ? Variant::fromBool(result != 0) : Variant::fromLong(result);
}

Variant comparison(BinaryOp op, const Variant& left, const Variant& right)
{
    // Most comparisons in rules test two texts for equality; that needs no ordering.
    if ((op == BinaryOp::Equal || op == BinaryOp::NotEqual) && left.isString() && right.isString())
        return Variant::fromBool((left.string() == right.string()) == (op == BinaryOp::Equal));
    const std::optional<int> order = compareValues(left, right);
    if (!order)
        return Variant::null();
    switch (op) {
    case BinaryOp::Equal:
        return Variant::fromBool(*order == 0);
    case BinaryOp::NotEqual:
        return Variant::fromBool(*order != 0);
    case BinaryOp::Less:
        return Variant::fromBool(*order < 0);
    case BinaryOp::Greater:
        return Variant::fromBool(*order > 0);
    case BinaryOp::LessEqual:
        return Variant::fromBool(*order <= 0);
    default:
        // The remaining operator here is GreaterEqual.
        return Variant::fromBool(*order >= 0);
    }
}

int sign(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

// Null passes through unchanged. Not complements the bits of a non-Boolean (Not 0 = -1, Not 5 =
// -6), and negating the text "3" gives the Double -3.
Variant applyUnary(UnaryOp op, const Variant& operand)
{
    if (operand.isNull())
        return operand;
    switch (op) {
    case UnaryOp::Plus:
        return operand;
    case UnaryOp::Not:
        if (operand.type() == VarType::Boolean)
            return Variant::fromBool(!operand.boolean());
        return Variant::fromLong(~operand.toLong());
    case UnaryOp::Negate: {
        const Variant value = numericOperand(operand);
        if (isWhole(value))
            return Variant::fromWhole(-wholeOf(value));
        if (value.type() == VarType::Date)
            return Variant::fromDate(checkedDate(-value.realValue()));
        return Variant::fromDouble(-value.toDouble());
    }
    }
    return operand;
}

Variant applyBinary(BinaryOp op, const Variant& left, const Variant& right)
{
    switch (op) {
    case BinaryOp::Add:
        return add(left, right);
    case BinaryOp::Concat:
        return concatenate(left, right);
    case BinaryOp::Equal:
    case BinaryOp::NotEqual:
    case BinaryOp::Less:
    case BinaryOp::Greater:
    case BinaryOp::LessEqual:
    case BinaryOp::GreaterEqual:
        return comparison(op, left, right);
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
    case BinaryOp::Eqv:
    case BinaryOp::Imp:
        return logical(op, left, right);
    default:
        // Here the arithmetic operators let Null spread: Null - 1 gives Null.
        if (left.isNull() || right.isNull())
            return Variant::null();
        return arithmetic(op, left, right);
    }
}

std::optional<int> compareValues(const Variant& left, const Variant& right, bool ignoreCase)
{
    if (left.isNull() || right.isNull())
        return std::nullopt;
    // The Null check runs first, so Null against an array gives no order rather than an error.
    if (left.isArray() || right.isArray())
        raiseRuntime(ErrorNumber::TypeMismatch);
    if (left.isString() && right.isString()) {
        const int order = QString::compare(left.string(), right.string(),
                                           ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return sign(order);
    }
    if (left.isString() || right.isString()) {
        const Variant& text = left.isString() ? left : right;
        const Variant& other = left.isString() ? right : left;
        // The work below compares the other value against the text; flip turns the result back to
        // left-against-right.
        const int flip = left.isString() ? -1 : 1;
        if (other.isEmpty())
            return flip * sign(QString::compare(QString(), text.string()));
        const std::optional<double> number = parseNumber(text.string());
        // 5 against "abc" gives -1; "abc" against 5 gives 1.
        if (!number)
            return -flip;
        // 5 against "3" gives sign(5 - 3) = 1.
        return flip * sign(other.toDouble() - *number);
    }
    return sign(left.toDouble() - right.toDouble());
}

// Null counts as false; anything else uses Variant::toBool.
bool isTrueOtherwise(const Variant& condition)
{
    if (condition.isNull())
        return false;
    return condition.toBool();
}

} // namespace vbs
