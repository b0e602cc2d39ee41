// Shared argument access for built-in routines, so every family converts and rounds the same way.
#pragma once

#include "script/Code_Function.h"
#include "script/Variable_Value.h"

#include <string>
#include <string_view>

class CInstance;

// The signature of every built-in routine, for the tables next to each family's code.
#define ZV_FUNCTION(name)                                                                                    \
    void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other,                           \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* args)

struct CArgs {
    RValue* a;
    int32_t n;

    // The real member, whatever the kind (a string's real member is 0).
    double Real(int i) const { return a[i].val; }
    // Rounded to the nearest integer, halves to even.
    int64_t Int(int i) const { return Value_Round(a[i].val); }
    int32_t Int32(int i) const { return Value_RoundInt(a[i].val); }
    std::string_view Str(int i) const { return a[i].Str(); }
    // A flag argument: true from one half up, as conditions take it.
    bool Bool(int i) const { return Value_IsTrue(a[i].val); }
    bool IsString(int i) const { return a[i].IsString(); }
};

// A real as the text `string` gives: integers plainly, others with two decimals.
std::string Value_ToString(const RValue& v);
