// Objects, a time line and a room read from arbitrary bytes, then played for a few frames: records
// that load must run without faults whatever their events, codes, instances and sizes hold.
#include "graphics/Sprite_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "driver/Run_Main.h"
#include "core/Run_State.h"
#include "core/Support_Stream.h"
#include "script/Code_Function.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/TimeLine_Class.h"
#include "world/World_Run.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A few things the records can refer to: one 8 x 8 sprite with a hole, so precise tests matter.
void AddSprite() {
    auto s = std::make_unique<CSprite>();
    TBitmap32 bm(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) bm.SetPixel(x, y, (x + y) % 3 ? 0xFFFFFFFFu : 0u);
    s->i_bitmap.push_back(bm);
    s->i_numb = 1;
    s->i_xorig = 4;
    s->i_yorig = 4;
    s->ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
    Sprite_Table().Add(std::move(s), "spr");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRunStateScope scope;
    Run_Global().Settings.DisplayErrors = false;
    Run_Modes().NoWait = true;
    World_InstallNames();
    Code_SetStepBudget(500);
    AddSprite();
    // The bytes hold, one after the other: two object records, a time line record and a room record.
    // Whatever loads before the first bad or missing record is played.
    CStream in(std::vector<uint8_t>(data, data + size));
    auto room = std::make_unique<CRoom>();
    try {
        for (int i = 0; i < 2; ++i) {
            auto o = std::make_unique<CObject>();
            if (!o->LoadFromStream(in)) break;
            Object_Table().Add(std::move(o), "obj" + std::to_string(i));
        }
        auto tl = std::make_unique<CTimeLine>();
        if (tl->LoadFromStream(in)) TimeLine_Table().Add(std::move(tl), "tl");
        if (!room->LoadFromStream(in)) room = std::make_unique<CRoom>();
    } catch (const EStreamError&) {
        room = std::make_unique<CRoom>();
    }
    // Keep each frame small: every pair of instances may collide.
    if (room->r_startinstance.size() > 100) room->r_startinstance.resize(100);
    Room_Table().Add(std::move(room), "rm");
    Room_Order() = {0};
    TimeLine_CompileAll();
    Object_CompileAll();
    Run_GameStart();
    // Code that keeps making instances could fill any amount of time; a hundred or so say enough.
    for (int f = 0; f < 4 && Run_Global().RoomChangeRequest != kRequestAbort && Instance_Count() < 150; ++f) {
        if (Run_Global().RoomChangeRequest == kRequestNone) Run_Frame();
        if (Run_Global().RoomChangeRequest == kRequestEnd) break;
        if (Run_Global().RoomChangeRequest != kRequestNone && !Run_HandleRequest()) break;
    }
    Run_GameEnd();
    return 0;
}
