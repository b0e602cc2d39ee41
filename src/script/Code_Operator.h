// The operators of the language with their type rules. Each returns null on success, else the error text.
#pragma once

#include "script/Variable_Value.h"

#include <cmath>
#include <cstdint>

const char* Op_Unary(int32_t op, const RValue& a, RValue& out);
const char* Op_Binary(int32_t op, const RValue& a, const RValue& b, RValue& out);
// Ordinal comparison of two texts by UTF-16 code units: negative, zero or positive.
int Op_CompareText(const RValue& a, const RValue& b);
// Both operands equal in the sense of switch labels: same kind and exactly the same value.
bool Op_SameValue(const RValue& a, const RValue& b);

// The whole part towards zero, the rounding of div and mod. Reals below 2^52 in size go through an
// integer, which compiles to two instructions where the library call would not; the sign of a zero
// result is kept as the library gives it.
inline double Op_Trunc(double v) {
    if (std::fabs(v) < 4503599627370496.0) return std::copysign(double(int64_t(v)), v);
    return std::trunc(v);
}
