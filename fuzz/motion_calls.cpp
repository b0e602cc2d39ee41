// Sequences of motion-planning calls with hostile numbers: each op is a byte choosing one of the mp_
// functions or the two step actions, then its arguments, each a byte choosing a special number (NaN,
// infinities, huge, negative, small ids and counts) or eight bytes of a double taken as they are.
// The walker shares the room with a solid block, and one path exists, so steps, paths and grids all
// have something to work on.
#include "Fuzz_Calls.h"
#include "graphics/Sprite_Class.h"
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
#include <memory>
#include <vector>

namespace {

// Calls per input: enough to make grids, fill them and search them a few times.
constexpr int kMaxOps = 48;

int AddSprite() {
    auto s = std::make_unique<CSprite>();
    TBitmap32 bm(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) bm.SetPixel(x, y, (x + y) % 3 ? 0xFFFFFFFFu : 0u);
    s->i_bitmap.push_back(bm);
    s->i_numb = 1;
    s->ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
    return Sprite_Table().Add(std::move(s), "spr");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRunStateScope scope;
    Run_Global().Settings.DisplayErrors = false;
    Variable_ResetGlobals();
    const std::vector<int32_t> ids = FuzzFunctions([](const std::string& name) {
        return name.rfind("mp_", 0) == 0 || name == "action_linear_step" || name == "action_potential_step";
    });
    if (ids.empty()) return 0;
    const int32_t create = Function_Find("mp_grid_create");
    const int spr = AddSprite();
    Path_Table().Add(std::make_unique<CPath>(), "pth");
    CInstance* self = Instance_Add(100001, 0);
    self->SetSpriteIndex(spr);
    CInstance* block = Instance_Add(100002, 0);
    block->SetSpriteIndex(spr);
    block->i_solid = true;
    block->SetPosition(12, 3);
    FuzzReader in{data, size};
    for (int op = 0; op < kMaxOps; ++op) {
        uint8_t pick = 0;
        if (!in.Byte(pick)) break;
        int32_t id = ids[pick % ids.size()];
        RValue args[kFuzzMaxArgs];
        int32_t argc = FuzzReadArguments(in, id, args);
        // Large grids are allowed but take their memory; the input may not spend the fuzzer's on them.
        if (id == create && std::fabs(args[2].val) * std::fabs(args[3].val) > 1e6) continue;
        RValue result;
        Function_Call(id, self, block, result, args, argc);
    }
    Instance_ClearAll();
    return 0;
}
