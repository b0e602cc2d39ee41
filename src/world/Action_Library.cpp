// The pieces the families of action functions share.
#include "world/Action_Library.h"

#include "core/Run_Error.h"
#include "core/Run_Hooks.h"
#include "script/Script_State.h"
#include "world/Instance_Class.h"
#include "world/World_Texts.h"

#include <algorithm>
#include <string>
#include <vector>

// The flag lives in the script state; the caller sets it before a function reads it.
bool Function_ArgumentRelative() {
    return ScriptState().argumentRelative;
}

// Relative to self's position: with self at (100, 50), (10, -5) gives (110, 45). With no self, the
// point stays absolute.
RActionPoint Action_Point(const CInstance* self, double x, double y) {
    if (self && Function_ArgumentRelative()) return {self->i_x + x, self->i_y + y};
    return {x, y};
}

namespace {

// Does nothing and leaves the result at its default; it stands in for a routine when binding
// fails.
ZV_FUNCTION(f_missing) {}

// A function-local static, so references made by static constructors in other files find the list
// already built.
std::vector<CBuiltinRef*>& Refs() {
    static std::vector<CBuiltinRef*> refs;
    return refs;
}

} // namespace

// Each reference registers itself here and takes itself off the list when it is destroyed.
CBuiltinRef::CBuiltinRef(const char* name) : m_name(name) {
    Refs().push_back(this);
}

CBuiltinRef::~CBuiltinRef() {
    auto& refs = Refs();
    refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
}

// The looked-up routine is cached in m_fn even when it is null.
FunctionRoutine CBuiltinRef::Bind() {
    m_fn = Function_Builtin(m_name);
    if (m_fn) return m_fn;
    // Only where no game was loaded: a loaded game has had every name bound.
    ShowError(WorldText::ActionBuiltinMissing + std::string(m_name), true);
    return f_missing;
}

// Rebinds every registered reference and adds one line for each missing name; true only when no
// name is missing.
bool Action_BindBuiltins(std::string& missing) {
    missing.clear();
    for (CBuiltinRef* ref : Refs()) {
        ref->m_fn = Function_Builtin(ref->m_name);
        if (!ref->m_fn) missing += WorldText::ActionBuiltinMissing + std::string(ref->m_name) + "\n";
    }
    return missing.empty();
}

RValue Action_Forward(FunctionRoutine fn, CInstance* self, CInstance* other,
                      std::initializer_list<RValue> args) {
    RValue slots[kMaxArgs];
    // Arguments past kMaxArgs are dropped without a report.
    int32_t n = int32_t(std::min(args.size(), size_t(kMaxArgs)));
    std::copy_n(args.begin(), n, slots);
    RValue result;
    fn(self, other, n, result, slots);
    return result;
}

// Operation 1 tests less, 2 tests greater, and any other value tests exact equality of the
// doubles.
bool Action_Compare(double current, double value, int64_t operation) {
    if (operation == 1) return current < value;
    if (operation == 2) return current > value;
    return current == value;
}

void Actions_GameEnd() {
    Action_ParticlesForget();
}
