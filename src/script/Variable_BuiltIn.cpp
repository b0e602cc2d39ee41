/*
 * Defines this subsystem's own built-in variables (the argument slots, the argument and instance
 * counts, a few fixed values and the current instance's id and object) as one accessor family, and
 * the registry that turns every installed family into numbered built-ins.
 * Variable_RegisterAllBuiltins lets each family claim its names, then registers the claimed
 * entries in two passes, global ones before per-instance ones, through Variable_RegisterBuiltin.
 * That function appends to ScriptState().builtins, so an entry's id is its position there. The
 * same name is entered in builtinIndex, which Variable_BuiltinId and the name lookups search.
 */
#include "script/Variable_BuiltIn.h"

#include "core/Run_Error.h"
#include "script/Script_State.h"
#include "script/Script_Instances.h"
#include "script/Script_Texts.h"

#include <vector>

namespace {

// --- the variables this subsystem owns -----------------------------------------------------------------

bool GetArgumentRelative(CInstance*, int32_t, RValue& out) {
    // Reads as 1 or 0, and has no setter.
    out.SetReal(ScriptState().argumentRelative ? 1 : 0);
    return true;
}

// One instantiation per slot N. argument3 reads call.slots[3] whatever call.count is, because only
// the array form checks strictness.
template <int N> bool GetArgumentN(CInstance*, int32_t, RValue& out) {
    out = ScriptState().call.slots[N];
    return true;
}
// call.high keeps one past the highest slot written: writing argument3 makes it at least 4, and a
// lower write never lowers it.
template <int N> bool SetArgumentN(CInstance*, int32_t, const RValue& v) {
    auto& st = ScriptState();
    st.call.slots[N] = v;
    st.call.high = std::max(st.call.high, N + 1);
    return true;
}

// In strict mode a read at or past call.count fails with a message. Otherwise an index outside 0
// .. kMaxArgs - 1 reads slot 0, and an index past the count reads whatever the slot holds.
bool GetArgument(CInstance*, int32_t index, RValue& out) {
    auto& st = ScriptState();
    if (st.strictArguments && index >= st.call.count) {
        ShowError(
            ScriptText::ArgumentMissing(st.call.name ? *st.call.name : std::string(), index, st.call.count),
            false);
        return false;
    }
    out = st.call.slots[index >= 0 && index < kMaxArgs ? index : 0];
    return true;
}
// An out-of-range index is written to slot 0, so argument[-1] = x overwrites argument0 and makes
// call.high at least 1.
bool SetArgument(CInstance*, int32_t index, const RValue& v) {
    auto& st = ScriptState();
    const int32_t slot = index >= 0 && index < kMaxArgs ? index : 0;
    st.call.slots[slot] = v;
    st.call.high = std::max(st.call.high, slot + 1);
    return true;
}

bool GetArgumentCount(CInstance*, int32_t, RValue& out) {
    out.SetReal(ScriptState().call.count);
    return true;
}

// Null positions and instances that are not live are skipped.
bool GetInstanceCount(CInstance*, int32_t, RValue& out) {
    int32_t n = 0;
    for (int32_t p = 0, c = Instance_Count(); p < c; ++p)
        if (CInstance* inst = Instance_At(p); inst && Instance_IsLive(*inst)) ++n;
    out.SetReal(n);
    return true;
}

// Returns the index-th live instance in position order. With positions [live, dead, live, live],
// index 2 gives the instance at position 3. A negative index or one past the end gives noone.
bool GetInstanceId(CInstance*, int32_t index, RValue& out) {
    int32_t n = 0;
    for (int32_t p = 0, c = Instance_Count(); p < c; ++p) {
        CInstance* inst = Instance_At(p);
        if (!inst || !Instance_IsLive(*inst)) continue;
        if (n++ == index) {
            out.SetReal(Instance_Id(*inst));
            return true;
        }
    }
    out.SetReal(kOwnerNoone);
    return true;
}

bool GetVersion(CInstance*, int32_t, RValue& out) {
    out.SetReal(810);
    return true;
}
// These variables read -1 and have no setter.
bool GetMinusOne(CInstance*, int32_t, RValue& out) {
    out.SetReal(-1);
    return true;
}

// A null instance reads 0.
bool GetId(CInstance* inst, int32_t, RValue& out) {
    out.SetReal(inst ? Instance_Id(*inst) : 0);
    return true;
}
bool GetObjectIndex(CInstance* inst, int32_t, RValue& out) {
    out.SetReal(inst ? Instance_ObjectIndex(*inst) : 0);
    return true;
}

// argument0 .. argument15 follow one another: the compiler reaches them by slot from argument0's id.
#define ZV_ARG(n) {"argument" #n, GetArgumentN<n>, SetArgumentN<n>},
// Ids follow this order within the family, so argument0 .. argument15 get consecutive ids.
// Reordering the entries changes the ids.
const RBuiltinAccessor kScriptVariables[] = {
    {"argument_relative", GetArgumentRelative, nullptr},
    ZV_ARG(0) ZV_ARG(1) ZV_ARG(2) ZV_ARG(3) ZV_ARG(4) ZV_ARG(5) ZV_ARG(6) ZV_ARG(7) ZV_ARG(8) ZV_ARG(9)
        ZV_ARG(10) ZV_ARG(11) ZV_ARG(12) ZV_ARG(13) ZV_ARG(14)
            ZV_ARG(15){"argument", GetArgument, SetArgument, kBuiltinArray},
    {"argument_count", GetArgumentCount, nullptr},
    {"instance_count", GetInstanceCount, nullptr},
    {"instance_id", GetInstanceId, nullptr, kBuiltinArray},
    {"zorvane_version", GetVersion, nullptr},
    {"os_browser", GetMinusOne, nullptr},
    {"os_version", GetMinusOne, nullptr},
    {"browser_width", GetMinusOne, nullptr},
    {"browser_height", GetMinusOne, nullptr},
    {"async_load", GetMinusOne, nullptr},
    {"id", GetId, nullptr, kBuiltinInstance},
    {"object_index", GetObjectIndex, nullptr, kBuiltinInstance},
};
#undef ZV_ARG

} // namespace

// Defines g_Variables_Script, the family named "Script" with this table's entry count.
ZV_VARIABLE_FAMILY(Script, kScriptVariables);

// The name is cut to 64 characters, and the index is keyed by the cut name. Because emplace keeps
// an existing key, a repeated name still takes a new slot, but lookups by name keep finding the
// first id.
int32_t Variable_RegisterBuiltin(std::string_view name, BuiltinGetter get, BuiltinSetter set, bool settable,
                                 uint8_t traits) {
    auto& st = ScriptState();
    if (int32_t(st.builtins.size()) >= kMaxBuiltinVariables) {
        ShowError(ScriptText::TooManyVariables, false);
        return 0;
    }
    RBuiltinVariable b;
    b.name = std::string(name.substr(0, 64));
    b.get = get;
    b.set = set;
    b.settable = settable;
    b.traits = traits;
    st.builtins.push_back(std::move(b));
    int32_t id = int32_t(st.builtins.size()) - 1;
    st.builtinIndex.emplace(st.builtins.back().name, id);
    return id;
}

// Names a family loses to an earlier claim are left out of listed, so they are never registered.
void Variable_RegisterAllBuiltins() {
    auto& st = ScriptState();
    // Each family's variables claim their names: a variable two families list is an error, not a silent
    // choice of one of them.
    std::vector<const RBuiltinAccessor*> listed;
    const RBuiltinFamilies& families = Script_BuiltinFamilies();
    for (size_t f = 0; f < families.variableCount; ++f) {
        const RBuiltinAccessorFamily& fam = *families.variables[f];
        for (size_t i = 0; i < fam.count; ++i)
            if (st.ClaimName(fam.entries[i].name, ScriptText::KindVariable, fam.name))
                listed.push_back(&fam.entries[i]);
    }
    // Only the kBuiltinInstance bit decides the pass, so an array-only variable such as
    // instance_id (traits 2, and 2 & 1 = 0) is global, while id (traits 1) comes in the second
    // pass.
    for (uint8_t scope : {kBuiltinGlobal, kBuiltinInstance})
        for (const RBuiltinAccessor* a : listed)
            if ((a->traits & kBuiltinInstance) == scope)
                Variable_RegisterBuiltin(a->name, a->get, a->set, a->set != nullptr, a->traits);
}

int32_t Variable_BuiltinCount() {
    return int32_t(ScriptState().builtins.size());
}

// Exact, letter-case-sensitive match on the registered, possibly cut, name.
int32_t Variable_BuiltinId(std::string_view name) {
    auto& st = ScriptState();
    auto it = st.builtinIndex.find(std::string(name));
    return it == st.builtinIndex.end() ? -1 : it->second;
}
