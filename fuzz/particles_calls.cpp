// Sequences of particle and effect calls with hostile numbers: each op is a byte choosing one of the
// part_ and effect_ functions, then its arguments, each a byte choosing a special number (NaN,
// infinities, huge, negative, ids near those made) or eight bytes of a double taken as they are.
#include "Fuzz_Calls.h"
#include "core/Run_Global.h"
#include "core/Run_State.h"
#include "script/Code_Function.h"
#include "script/Variable_Class.h"
#include "world/Instance_Class.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Calls per input: enough to make types, systems and elements and step them a few times.
constexpr int kMaxOps = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRunStateScope scope;
    Run_Global().Settings.DisplayErrors = false;
    Variable_ResetGlobals();
    const std::vector<int32_t> ids = FuzzFunctions(
        [](const std::string& name) { return name.rfind("part_", 0) == 0 || name.rfind("effect_", 0) == 0; });
    if (ids.empty()) return 0;
    CInstance self(100001, 0);
    FuzzReader in{data, size};
    for (int op = 0; op < kMaxOps; ++op) {
        uint8_t pick = 0;
        if (!in.Byte(pick)) break;
        int32_t id = ids[pick % ids.size()];
        RValue args[kFuzzMaxArgs];
        int32_t argc = FuzzReadArguments(in, id, args);
        RValue result;
        Function_Call(id, &self, &self, result, args, argc);
    }
    return 0;
}
