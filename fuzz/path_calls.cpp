// Sequences of path calls from game code with hostile numbers, with an instance following whatever
// path it was set on: each op is a byte choosing one of the path_ and path action functions or a
// step of the instance along its path, then the function's arguments, each a byte choosing a special
// number (NaN, infinities, huge, negative, indices near those made) or eight bytes of a double taken
// as they are.
#include "Fuzz_Calls.h"
#include "core/Resource_Table.h"
#include "core/Run_Global.h"
#include "core/Run_State.h"
#include "script/Code_Function.h"
#include "script/Variable_Class.h"
#include "world/Instance_Class.h"
#include "world/Path_Class.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Calls per input: enough to build paths, change them and walk them for a while.
constexpr int kMaxOps = 64;
// Waypoints in all paths together before the run ends: appending a path to itself doubles it, and
// a game that asks for all memory that way is not what this looks for.
constexpr size_t kMaxPoints = 2048;
// Picks from here on are steps of the instance; those below choose a function.
constexpr uint8_t kWalkPick = 224;

size_t TotalPoints() {
    size_t total = 0;
    for (const auto& p : Path_Table().items)
        if (p) total += size_t(p->Count());
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRunStateScope scope;
    Run_Global().Settings.DisplayErrors = false;
    Variable_ResetGlobals();
    const std::vector<int32_t> ids = FuzzFunctions([](const std::string& name) {
        return name.rfind("path_", 0) == 0 || name.rfind("action_path", 0) == 0;
    });
    if (ids.empty()) return 0;
    CInstance self(100001, 0);
    FuzzReader in{data, size};
    for (int op = 0; op < kMaxOps; ++op) {
        uint8_t pick = 0;
        if (!in.Byte(pick)) break;
        if (TotalPoints() > kMaxPoints) break;
        // The highest picks walk the instance a few steps instead of calling.
        if (pick >= kWalkPick) {
            for (int i = 0; i < (pick - kWalkPick) % 4 + 1; ++i) self.Adapt_Path();
            continue;
        }
        int32_t id = ids[pick % ids.size()];
        RValue args[kFuzzMaxArgs];
        int32_t argc = FuzzReadArguments(in, id, args);
        RValue result;
        Function_Call(id, &self, &self, result, args, argc);
    }
    return 0;
}
