// The interpreter's view of instances until a world is installed: no instances at all.
#include "script/Script_Instances.h"

#include "script/Variable_Class.h"

namespace {

CVariableList& NoVariables(CInstance&) {
    // Never reached: without a world no instance is ever handed out.
    static CVariableList none;
    return none;
}

} // namespace

constinit RInstanceSeam g_InstanceSeam = {
    []() { return int32_t(0); },
    [](int32_t) -> CInstance* { return nullptr; },
    [](int32_t) -> CInstance* { return nullptr; },
    [](int32_t, std::vector<CInstance*>& out) { out.clear(); },
    [](const CInstance&) { return false; },
    NoVariables,
    [](const CInstance&) { return int32_t(0); },
    [](const CInstance&) { return int32_t(0); },
    []() -> CInstance* { return nullptr; },
    [](CInstance*) {},
};

void Script_SetInstanceSeam(const RInstanceSeam& seam) {
    g_InstanceSeam = seam;
}
