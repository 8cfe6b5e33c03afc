#pragma once

#include "import/vbscript/Ast.h"
#include "import/vbscript/Variant.h"

#include <optional>

namespace vbs {

// The operators with the engine's rules for mixed types: Null spreads, Empty counts as 0 or "",
// True is -1, whole numbers widen to Double past the Long range, And/Or/Not are bitwise on numbers.
Variant applyUnary(UnaryOp op, const Variant& operand);
Variant applyBinary(BinaryOp op, const Variant& left, const Variant& right);

// -1, 0 or 1; no value when either side is Null. Texts compare by character code; a text against a
// number compares as a number when it reads as one, else the number is the smaller.
std::optional<int> compareValues(const Variant& left, const Variant& right, bool ignoreCase = false);
// isTrue of a value that is no Boolean.
bool isTrueOtherwise(const Variant& condition);
// The truth of a condition (If, While): Null counts as false. Most conditions are Booleans.
inline bool isTrue(const Variant& condition)
{
    return condition.type() == VarType::Boolean ? condition.boolean() : isTrueOtherwise(condition);
}

} // namespace vbs
