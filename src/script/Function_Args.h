// Shared argument access for built-in routines, so every family converts and rounds the same way.
#pragma once

#include "script/Code_Function.h"
#include "script/Variable_Value.h"

#include <cstdint>
#include <string>
#include <string_view>

class CInstance;

// A real as the text `string` gives: integers plainly, others with two decimals.
std::string Value_ToString(const RValue& v);

// The signature of every built-in routine, for the tables next to each family's code.
#define ZV_FUNCTION(name)                                                                                    \
    void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other,                           \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* args)

// The conversions of one value, as CArgs applies them to arguments and the built-in variables' setters to
// what is written to them, so a value means the same passed or assigned.
inline int32_t Arg_Int32(const RValue& v) {
    const int64_t r = Value_Round(v.val);
    return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : int32_t(r);
}
inline int32_t Arg_Count(const RValue& v) {
    const int64_t r = Value_Round(v.val);
    return r > INT32_MAX ? INT32_MAX : r < 0 ? 0 : int32_t(r);
}
inline int32_t Arg_Color(const RValue& v) {
    return int32_t(Value_Round(v.val) & 0xFFFFFF);
}

// How every built-in routine reads its arguments. The one set of conversions, so that an argument
// means the same in every family:
// - a real where a string is expected is the empty text; a string where a real is expected is its real
//   member (normally 0), never its text read as a number;
// - reals become integers by rounding to the nearest, halves to even; beyond the range of the integer
//   asked for they become its nearest end, so an index far out of range stays out of range instead of
//   wrapping onto a valid one; NaN becomes the lowest end;
// - only seeds, bit patterns and colours wrap: they keep the low bits of the rounded value;
// - a flag is true from one half up (a few, rounded first, from one).
struct CArgs {
    RValue* a;
    int32_t n;

    // The argument as it is, for values stored or passed on whatever their kind.
    const RValue& Value(int i) const { return a[i]; }
    double Real(int i) const { return a[i].val; }
    int64_t Int(int i) const { return Value_Round(a[i].val); }
    // Indices, ids, kinds, counts that may be negative: rounded and held to the 32-bit range.
    int32_t Int32(int i) const { return Arg_Int32(a[i]); }
    // Sizes and counts: rounded and held to 0 .. INT32_MAX (a negative size is an empty one).
    int32_t Count(int i) const { return Arg_Count(a[i]); }
    // Seeds and bit patterns: the low 32 bits of the rounded value.
    uint32_t Bits(int i) const { return uint32_t(Value_Round(a[i].val)); }
    // A colour 0x00BBGGRR: the low 24 bits of the rounded value.
    int32_t Color(int i) const { return Arg_Color(a[i]); }
    bool Bool(int i) const { return Value_IsTrue(a[i].val); }
    // The flag of the few arguments taken as a rounded integer: true from 1, so one half is false.
    bool RoundedBool(int i) const { return Value_Round(a[i].val) >= 1; }
    // The text of a string argument, shared with the value (valid while the argument lives).
    std::string_view Str(int i) const { return a[i].Str(); }
    std::string StdStr(int i) const { return a[i].StdStr(); }
    // Any argument as text, as `string` writes it: a string unchanged, a real as a number.
    std::string Text(int i) const { return Value_ToString(a[i]); }
    bool IsString(int i) const { return a[i].IsString(); }
};
