// The operators of the language with their type rules. Each returns null on success, else the error text.
#pragma once

#include "script/Variable_Value.h"

#include <cstdint>

const char* Op_Unary(int32_t op, const RValue& a, RValue& out);
const char* Op_Binary(int32_t op, const RValue& a, const RValue& b, RValue& out);
// Ordinal comparison of two texts by UTF-16 code units: negative, zero or positive.
int Op_CompareText(const RValue& a, const RValue& b);
// Both operands equal in the sense of switch labels: same kind and exactly the same value.
bool Op_SameValue(const RValue& a, const RValue& b);
