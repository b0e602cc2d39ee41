// Sequences of particle and effect calls with hostile numbers: each op is a byte choosing one of the
// part_ and effect_ functions, then its arguments, each a byte choosing a special number (NaN,
// infinities, huge, negative, ids near those made) or eight bytes of a double taken as they are.
#include "Fuzz_Reader.h"
#include "runner/Run_Global.h"
#include "runner/Run_State.h"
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
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < Function_Count(); ++id) {
        const std::string& name = Function_Name(id);
        if (name.rfind("part_", 0) == 0 || name.rfind("effect_", 0) == 0) ids.push_back(id);
    }
    if (ids.empty()) return 0;
    CInstance self(100001, 0);
    FuzzReader in{data, size};
    for (int op = 0; op < kMaxOps; ++op) {
        uint8_t pick = 0;
        if (!in.Byte(pick)) break;
        int32_t id = ids[pick % ids.size()];
        int32_t argc = Function_ArgCount(id);
        RValue args[16];
        for (int32_t i = 0; i < argc && i < 16; ++i) args[i].SetReal(in.Number());
        RValue result;
        Function_Call(id, &self, &self, result, args, argc < 0 ? 0 : argc);
    }
    return 0;
}
