// The registry of built-in functions, the id space shared with scripts and extension functions, the
// argument slots, and the start-up of the script subsystem's tables.
#include "core/Run_Global.h"
#include "script/Script_State.h"
#include "script/Script_Texts.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string_view>

namespace {
// The program's families of built-in names, installed once before any run state starts.
RBuiltinFamilies g_families;
} // namespace

// Copies the families into this file's one record. Init reads the function families from it when a
// script state starts, so they must be installed before then or none of them is registered.
void Script_SetBuiltinFamilies(const RBuiltinFamilies& families) {
    g_families = families;
}
const RBuiltinFamilies& Script_BuiltinFamilies() {
    return g_families;
}

void Constant_RegisterBuiltins();

// Adds a built-in only when ClaimName accepts its name, so a second registration of a taken name
// adds nothing to the table. The index maps the stored name to the function's position, which is
// also its id.
static void Function_Register(CScriptState& st, const char* family, const char* name, FunctionRoutine fn,
                              int32_t argc) {
    if (!st.ClaimName(name, ScriptText::KindFunction, family)) return;
    // Grows the reserve ten entries at a time, and only when the vector is full.
    if (st.functions.size() == st.functions.capacity()) st.functions.reserve(st.functions.size() + 10);
    // Names longer than 64 characters are stored cut to 64. The index is keyed by the stored name,
    // so a lookup by the full name finds nothing.
    st.functions.push_back(RFunction{std::string(name).substr(0, 64), fn, argc});
    st.functionIndex.emplace(st.functions.back().f_name, int32_t(st.functions.size()) - 1);
}

// Whether a name may be registered as both kinds: a function is reached only by a call and a variable
// never is (a path's path_scale function and an instance's path_scale).
static bool MayShareName(std::string_view kind1, std::string_view kind2) {
    // Only a function-and-variable pair may share a name, in either order. Function then function,
    // or variable then variable, is a clash.
    std::string_view f = ScriptText::KindFunction, v = ScriptText::KindVariable;
    return (kind1 == f && kind2 == v) || (kind1 == v && kind2 == f);
}

// The first use of a name creates an empty list of places. The name is checked against each kind
// it already holds, and the first clash adds one error line and rejects the claim. Example: a name
// held as function and variable refuses a third claim as function, because the function place
// clashes. A place is recorded only for an accepted claim, so whichever registration comes first
// keeps the name.
bool CScriptState::ClaimName(std::string_view name, const char* kind, const char* family) {
    std::vector<RNamePlace>& places = builtinPlaces[std::string(name)];
    for (const RNamePlace& p : places) {
        if (MayShareName(p.kind, kind)) continue;
        registryErrors += ScriptText::RegisteredTwice(name, p.kind, p.family, kind, family);
        registryErrors += '\n';
        return false;
    }
    places.push_back(RNamePlace{kind, family});
    return true;
}

const std::string& Function_RegistryErrors() {
    return ScriptState().registryErrors;
}

void CScriptState::Init() {
    static std::atomic<uint64_t> s_serials{0};
    ready = true;
    // The counter is shared by every state, so each Init gets a serial no earlier state had. Call
    // nodes store it beside the script pointer they keep.
    serial = ++s_serials;
    const char* general = std::getenv("ZV_SCRIPT_GENERAL");
    // Only the exact text "1" turns general-only mode on; any other value, or none, leaves it off.
    generalOnly = general && std::string_view(general) == "1";
    // Sets 10000 global flags, all zero, before announcing the replacement.
    globalFlags.assign(10000, 0);
    GlobalFlagsReplaced();
    Variable_RegisterAllBuiltins();
    // This must follow the variable registration, because argument0 is found in the built-in index
    // that registration fills. If the name is absent, argFirstId keeps its earlier value.
    if (auto it = builtinIndex.find("argument0"); it != builtinIndex.end()) argFirstId = it->second;
    // Families register in their installed order, then constants register last. Since ClaimName
    // rejects later clashes, that order decides which family keeps a shared name.
    for (size_t f = 0; f < g_families.functionCount; ++f) {
        const RFunctionFamily& fam = *g_families.functions[f];
        for (size_t i = 0; i < fam.count; ++i)
            Function_Register(*this, fam.name, fam.entries[i].name, fam.entries[i].fn, fam.entries[i].argc);
    }
    Constant_RegisterBuiltins();
}

void CScriptState::RebuildScriptIndex() {
    // Empty script entries get no index entry. Each kept name maps to its position, which
    // Function_Find offsets by kScriptIdBase.
    scriptIndex.clear();
    for (int32_t i = 0; i < scripts.Count(); ++i)
        if (scripts.items[i]) scriptIndex.emplace(scripts.names[i], i);
}

void Function_SetExtensionHooks(const RExtensionHooks& hooks) {
    ScriptState().extensions = hooks;
}
void Code_SetResourceLookup(bool (*lookup)(std::string_view, double&)) {
    ScriptState().resourceLookup = lookup;
}

int32_t Function_Count() {
    return int32_t(ScriptState().functions.size());
}

const std::string& Function_Name(int32_t id) {
    static const std::string unknown = "<unknown function>";
    auto& st = ScriptState();
    // Built-ins use ids 0 to count-1, and scripts use kScriptIdBase up to kExtensionIdBase.
    // Extension ids and ids of missing scripts get the fixed unknown text.
    if (id >= 0 && id < int32_t(st.functions.size())) return st.functions[id].f_name;
    if (id >= kScriptIdBase && id < kExtensionIdBase && st.scripts.Exists(id - kScriptIdBase))
        return st.scripts.names[id - kScriptIdBase];
    return unknown;
}

int32_t Function_Find(std::string_view name) {
    auto& st = ScriptState();
    std::string key(name);
    // A script shadows an extension function of the same name, and both shadow a built-in. A
    // negative result from the extension hook falls through to the built-ins.
    auto s = st.scriptIndex.find(key);
    if (s != st.scriptIndex.end()) return kScriptIdBase + s->second;
    if (st.extensions.find) {
        int32_t e = st.extensions.find(name);
        if (e >= 0) return kExtensionIdBase + e;
    }
    auto f = st.functionIndex.find(key);
    return f != st.functionIndex.end() ? f->second : -1;
}

int32_t Function_ArgCount(int32_t id) {
    auto& st = ScriptState();
    // A script id matches neither range and returns -1. An extension id needs the hook installed
    // to get a count.
    if (id >= 0 && id < int32_t(st.functions.size())) return st.functions[id].f_argnumb;
    if (id >= kExtensionIdBase && st.extensions.argCount)
        return st.extensions.argCount(id - kExtensionIdBase);
    return -1;
}

FunctionRoutine Function_Builtin(std::string_view name) {
    auto& st = ScriptState();
    auto f = st.functionIndex.find(std::string(name));
    return f != st.functionIndex.end() ? st.functions[size_t(f->second)].f_routine : nullptr;
}

FunctionRoutine Function_Routine(int32_t id) {
    auto& st = ScriptState();
    return id >= 0 && id < int32_t(st.functions.size()) ? st.functions[size_t(id)].f_routine : nullptr;
}

bool Function_Call(int32_t id, CInstance* self, CInstance* other, RValue& result, RValue* args,
                   int32_t argc) {
    auto& st = ScriptState();
    // The callee works on this local array, not on args. Past 16 arguments are dropped, and a
    // negative count becomes 0.
    RValue slots[kMaxArgs];
    argc = std::clamp(argc, 0, kMaxArgs);
    for (int32_t i = 0; i < argc; ++i) slots[i] = args[i];
    // Every callee starts from real 0. A built-in call always reports success; a script or
    // extension call passes its own result on.
    result.SetReal(0);
    if (id >= 0 && id < int32_t(st.functions.size())) {
        st.functions[id].f_routine(self, other, argc, result, slots);
        return true;
    }
    if (id >= kScriptIdBase && id < kExtensionIdBase)
        return Script_Call(id - kScriptIdBase, self, other, result, true, slots, argc);
    if (id >= kExtensionIdBase && st.extensions.call)
        return st.extensions.call(id - kExtensionIdBase, self, other, result, slots, argc);
    return false;
}

RValue* Function_ArgSlots() {
    return ScriptState().call.slots;
}
int32_t Function_ArgCountCurrent() {
    return ScriptState().call.count;
}
const std::string& Function_CurrentScriptName() {
    static const std::string none;
    auto& st = ScriptState();
    return st.call.name ? *st.call.name : none;
}

// Saves the whole call record and swaps in only the slots. The count and name stay the outer
// call's until SetCall, and the destructor puts the saved record back. Nested frames must end in
// reverse order of creation.
CArgFrame::CArgFrame(RValue* slots) {
    auto& st = ScriptState();
    m_prev = st.call;
    st.call.slots = slots;
}

CArgFrame::~CArgFrame() {
    ScriptState().call = m_prev;
}

void CArgFrame::SetCall(int32_t count, const std::string* scriptName) {
    auto& st = ScriptState();
    st.call.count = count;
    st.call.name = scriptName;
}

void Script_FollowSettings() {
    auto& st = ScriptState();
    const GameSettings& gs = Run_Global().Settings;
    st.treatUninitAsZero = gs.TreatUninitAsZero;
    st.strictArguments = gs.StrictArguments;
}

void Function_SetStrictArguments(bool on) {
    ScriptState().strictArguments = on;
}
bool Function_StrictArguments() {
    return ScriptState().strictArguments;
}
bool& Function_ArgumentRelativeFlag() {
    return ScriptState().argumentRelative;
}

void Function_SetArgumentRelative(bool on) {
    ScriptState().argumentRelative = on;
}

void Code_SetGeneralOnly(bool on) {
    ScriptState().generalOnly = on;
}

void Code_SetStepBudget(int64_t steps) {
    auto& st = ScriptState();
    // Setting a budget also restarts the step count, so it counts from this call.
    st.stepBudget = steps;
    st.steps = 0;
}
