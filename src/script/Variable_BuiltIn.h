// The built-in variables: one table, filled at start from the families of variables in their fixed
// order, global ones first. Each subsystem lists its variables once, in a table of its own beside their
// getters and setters; a name no installed family lists is not a built-in (it stays a plain user name).
#pragma once

#include "script/Variable_Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CInstance;

using BuiltinGetter = bool (*)(CInstance* inst, int32_t index, RValue& out);
using BuiltinSetter = bool (*)(CInstance* inst, int32_t index, const RValue& v);

// What a built-in variable is besides its name and routines.
enum : uint8_t {
    kBuiltinGlobal = 0,   // one for the whole game
    kBuiltinInstance = 1, // one in each instance; numbered after every global one
    kBuiltinArray = 2,    // takes the combined array index
};

struct RBuiltinVariable {
    std::string name;
    BuiltinGetter get = nullptr;
    BuiltinSetter set = nullptr;
    bool settable = false;
    uint8_t traits = kBuiltinGlobal;
};

// A built-in variable as its family lists it. One without a setter is read-only.
struct RBuiltinAccessor {
    const char* name;
    BuiltinGetter get;
    BuiltinSetter set;
    uint8_t traits = kBuiltinGlobal;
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
int32_t Variable_RegisterBuiltin(std::string_view name, BuiltinGetter get, BuiltinSetter set, bool settable,
                                 uint8_t traits = kBuiltinGlobal);
// Fills the table from the installed families (called once per state): ids follow the families' order
// and each family's own, every global variable before those of an instance.
void Variable_RegisterAllBuiltins();
int32_t Variable_BuiltinCount();
int32_t Variable_BuiltinId(std::string_view name); // -1 when not registered

// Shared rules of built-in setters: the boolean rule (rounded value 1 or more) and array bounds.
inline bool Builtin_Bool(const RValue& v) {
    return Value_Round(v.val) >= 1;
}
