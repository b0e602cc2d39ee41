// The built-in variables: one table, filled at start in a fixed order, global ones first. Each
// subsystem supplies the getters and setters of its variables in an accessor table of its own; a name
// whose subsystem has not supplied it yet is left out of the table (it stays a plain user name).
#pragma once

#include "script/Variable_Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CInstance;

using BuiltinGetter = bool (*)(CInstance* inst, int32_t index, RValue& out);
using BuiltinSetter = bool (*)(CInstance* inst, int32_t index, const RValue& v);

struct RBuiltinVariable {
    std::string name;
    BuiltinGetter get = nullptr;
    BuiltinSetter set = nullptr;
    bool settable = false;
};

struct RBuiltinAccessor {
    const char* name;
    BuiltinGetter get;
    BuiltinSetter set; // null for read-only variables
};

struct RBuiltinAccessorFamily {
    const char* name;
    const RBuiltinAccessor* entries;
    size_t count;
};

#define ZV_VARIABLE_FAMILY(Name, table)                                                                      \
    extern const RBuiltinAccessorFamily g_Variables_##Name;                                                  \
    const RBuiltinAccessorFamily g_Variables_##Name = {#Name, table, sizeof(table) / sizeof(table[0])}

constexpr int32_t kMaxBuiltinVariables = 500;

// Registers one built-in; returns its id (0 after the "too many" message).
int32_t Variable_RegisterBuiltin(std::string_view name, BuiltinGetter get, BuiltinSetter set, bool settable);
// Fills the table from the ordered name list and the accessor families (called once per state).
void Variable_RegisterAllBuiltins();
int32_t Variable_BuiltinCount();
int32_t Variable_BuiltinId(std::string_view name); // -1 when not registered

// Shared rules of built-in setters: the boolean rule (rounded value 1 or more) and array bounds.
inline bool Builtin_Bool(const RValue& v) {
    return Value_Round(v.val) >= 1;
}
