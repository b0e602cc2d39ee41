// The saved-game reader over arbitrary bytes, in a running game of two objects (with step, collision
// and room events) and three rooms, one persistent. A file that is refused must leave the game as it
// was; one that loads must save and load again to the same bytes, and play on for a few frames and
// through room changes into the rooms it brought.
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_State.h"
#include "core/Support_Stream.h"
#include "driver/Run_Main.h"
#include "script/Code_Function.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/Save_Game.h"
#include "world/World_Run.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> Image() {
    CStream s;
    SaveGame_Write(s);
    return s.Data();
}

void StartGame() {
    Run_Global().Settings.DisplayErrors = false;
    Run_Modes().NoWait = true;
    World_InstallNames();
    Code_SetStepBudget(500);
    for (const char* name : {"obj_walker", "obj_crate"}) {
        auto o = std::make_unique<CObject>();
        o->CreateEvent(EV_STEP, 0)->AddCodeAction("x += 1; if (alarm[0] < 0) alarm[0] = 2");
        o->CreateEvent(EV_COLLISION, 1)->AddCodeAction("speed = 0");
        o->CreateEvent(EV_OTHER, EV_OTHER_ROOM_START)->AddCodeAction("visible = !visible");
        Object_Table().Add(std::move(o), name);
    }
    for (bool persistent : {true, false, false}) {
        auto r = std::make_unique<CRoom>();
        r->r_persistent = persistent;
        Room_Table().Add(std::move(r), "rm" + std::to_string(Room_Table().Count()));
        Room_Order().push_back(Room_Table().Count() - 1);
    }
    Object_CompileAll();
    Run_GameStart();
}

void Play(int frames) {
    for (int f = 0; f < frames && Run_Global().RoomChangeRequest != kRequestAbort && Instance_Count() < 150;
         ++f) {
        if (Run_Global().RoomChangeRequest == kRequestNone) Run_Frame();
        if (Run_Global().RoomChangeRequest == kRequestEnd) break;
        if (Run_Global().RoomChangeRequest != kRequestNone && !Run_HandleRequest()) break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRunStateScope scope;
    StartGame();
    const std::vector<uint8_t> before = Image();
    CStream in(std::vector<uint8_t>(data, data + size));
    RSavedGame saved;
    if (SaveGame_Read(in, Run_Global().GameId, saved) != ESavedRead::Whole) {
        if (Image() != before) __builtin_trap();
        Run_GameEnd();
        return 0;
    }
    SaveGame_Apply(saved);
    const std::vector<uint8_t> first = Image();
    {
        CStream again(first);
        RSavedGame copy;
        if (SaveGame_Read(again, Run_Global().GameId, copy) != ESavedRead::Whole) __builtin_trap();
        SaveGame_Apply(copy);
        if (Image() != first) __builtin_trap();
    }
    // Play on, then through every room (kept ones come back as loaded).
    Play(3);
    for (int32_t room = 0; room < Room_Table().Count() && Run_Global().RoomChangeRequest != kRequestAbort;
         ++room) {
        Run_Global().RoomChangeRequest = room;
        if (!Run_HandleRequest()) break;
        Play(2);
    }
    Run_GameEnd();
    return 0;
}
