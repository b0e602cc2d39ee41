// The pieces the families of action functions share.
#include "world/Action_Library.h"

#include "runner/Run_Hooks.h"
#include "script/Script_State.h"
#include "world/Instance_Class.h"

#include <algorithm>

bool Function_ArgumentRelative() {
    return ScriptState().argumentRelative;
}

RActionPoint Action_Point(const CInstance* self, double x, double y) {
    if (self && Function_ArgumentRelative()) return {self->i_x + x, self->i_y + y};
    return {x, y};
}

namespace {
ZV_FUNCTION(f_missing) {}
} // namespace

FunctionRoutine Action_Routine(const char* name) {
    FunctionRoutine fn = Function_Builtin(name);
    return fn ? fn : f_missing;
}

RValue Action_Forward(FunctionRoutine fn, CInstance* self, CInstance* other,
                      std::initializer_list<RValue> args) {
    RValue slots[kMaxArgs];
    int32_t n = int32_t(std::min(args.size(), size_t(kMaxArgs)));
    std::copy_n(args.begin(), n, slots);
    RValue result;
    fn(self, other, n, result, slots);
    return result;
}

bool Action_Compare(double current, double value, int64_t operation) {
    if (operation == 1) return current < value;
    if (operation == 2) return current > value;
    return current == value;
}

void Actions_GameEnd() {
    Action_ParticlesForget();
}
