// Reading saved games: the whole file is read into memory and then into a saved game of its own (new
// rooms, instances, globals and counters); only a file read to its last byte without a fault takes
// the running game's place. Every count is held against the bytes that remain, so a damaged file
// is refused before it can ask for more than it holds.
#include "world/Save_Game.h"

#include "platform/Platform_Storage.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Support_Stream.h"
#include "world/Room_Main.h"
#include "world/World_Texts.h"

namespace {

// The fewest bytes a saved instance and a saved tile take (an instance with an empty creation code
// and no variables), against which their counts are held.
constexpr size_t kInstanceBytes = 368;
constexpr size_t kTileBytes = 80;

size_t ReadCount(CStream& s, size_t itemBytes, size_t most = SIZE_MAX) {
    int32_t n = s.ReadInteger();
    if (n < 0 || size_t(n) > most || size_t(n) > s.Remaining() / itemBytes)
        throw EStreamError("a count beyond what the saved game holds");
    return size_t(n);
}

void ReadRoom(CStream& s, CRunRoom& run) {
    CRoom& r = run.room;
    // A room of another version stays empty, with the defaults.
    if (s.ReadInteger() != kSaveVersion) return;
    r.r_caption = s.ReadString();
    r.r_width = s.ReadInteger();
    r.r_height = s.ReadInteger();
    r.r_speed = s.ReadInteger();
    r.r_persistent = s.ReadBoolean();
    r.r_color = s.ReadInteger();
    int32_t flags = s.ReadInteger();
    r.r_showcolor = (flags & 1) != 0;
    r.r_clearViewBackground = (flags & 2) == 0;
    r.r_code = s.ReadString();
    size_t layers = ReadCount(s, 4, kRoomLayers);
    for (size_t k = 0; k < layers; ++k) {
        CBack& b = r.r_background[k];
        b.visible = s.ReadBoolean();
        b.foreground = s.ReadBoolean();
        b.index = s.ReadInteger();
        b.x = s.ReadReal();
        b.y = s.ReadReal();
        b.htiled = s.ReadBoolean();
        b.vtiled = s.ReadBoolean();
        b.xscale = s.ReadReal();
        b.yscale = s.ReadReal();
        b.hspeed = s.ReadReal();
        b.vspeed = s.ReadReal();
        b.blend = s.ReadInteger();
        b.alpha = s.ReadReal();
    }
    r.r_enableviews = s.ReadBoolean();
    size_t views = ReadCount(s, 4, kRoomViews);
    for (size_t k = 0; k < views; ++k) {
        CView& v = r.r_view[k];
        v.visible = s.ReadBoolean();
        for (int32_t* f : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport})
            *f = s.ReadInteger();
        v.angle = s.ReadReal();
        for (int32_t* f : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.index}) *f = s.ReadInteger();
    }
    // Active instances in room order, then the deactivated ones; the per-object lists are made as the
    // active ones arrive, each by the object its instance names.
    for (bool active : {true, false}) {
        size_t n = ReadCount(s, kInstanceBytes);
        auto& to = active ? run.inst.list : run.inst.deact;
        to.reserve(n);
        for (size_t k = 0; k < n; ++k) {
            auto inst = std::make_unique<CInstance>();
            inst->LoadFromStream(s);
            if (active)
                run.inst.Add(inst.release());
            else
                to.push_back(inst.release());
        }
    }
    size_t tiles = ReadCount(s, kTileBytes);
    r.r_tile.resize(tiles);
    for (RTile& t : r.r_tile) {
        t.x = s.ReadReal();
        t.y = s.ReadReal();
        for (int32_t* f : {&t.index, &t.xo, &t.yo, &t.w, &t.h}) *f = s.ReadInteger();
        t.depth = s.ReadReal();
        t.id = s.ReadInteger();
        t.xscale = s.ReadReal();
        t.yscale = s.ReadReal();
        t.blend = s.ReadInteger();
        t.alpha = s.ReadReal();
        t.visible = s.ReadBoolean();
    }
}

} // namespace

ESavedRead SaveGame_Read(CStream& s, int32_t gameId, RSavedGame& out) {
    try {
        if (s.ReadInteger() != kSaveVersion) return ESavedRead::OtherVersion;
        if (s.ReadInteger() != gameId) return ESavedRead::OtherGame;
        out.room = s.ReadInteger();
        out.transition = s.ReadInteger();
        out.score = s.ReadInteger();
        out.lives = s.ReadInteger();
        out.health = s.ReadReal();
        out.cursorSprite = s.ReadInteger();
        out.cursorFrame = s.ReadInteger();
        out.automaticDraw = s.ReadBoolean();
        out.hasGlobals = Variable_ReadGlobals(s, out.globals);
        out.kept.resize(ReadCount(s, 4));
        for (auto& slot : out.kept) {
            if (!s.ReadBoolean()) continue;
            slot = std::make_unique<CRunRoom>();
            ReadRoom(s, *slot);
        }
        out.lastInstanceId = s.ReadInteger();
        out.lastTileId = s.ReadInteger();
    } catch (const EStreamError&) {
        return ESavedRead::Damaged;
    }
    // A save always holds the room it was made in, and nothing after the counters.
    if (out.room < 0 || size_t(out.room) >= out.kept.size() || !out.kept[size_t(out.room)] || s.Remaining())
        return ESavedRead::Damaged;
    return ESavedRead::Whole;
}

void SaveGame_Apply(RSavedGame& saved) {
    RunGlobal& rg = Run_Global();
    rg.PendingTransition = saved.transition;
    rg.score = saved.score;
    rg.lives = saved.lives;
    rg.health = saved.health;
    rg.cursor_sprite = saved.cursorSprite;
    rg.CursorFrame = saved.cursorFrame;
    rg.AutomaticDraw = saved.automaticDraw;
    if (saved.hasGlobals) Variable_ReplaceGlobals(std::move(saved.globals));
    RoomRunState& r = Room_Run();
    Instance_SetTable(nullptr);
    r.kept.swap(saved.kept);
    saved.kept.clear(); // the replaced rooms and their instances go now
    r.current = saved.room;
    CRunRoom& run = *r.kept[size_t(saved.room)];
    Instance_SetTable(&run.inst);
    Room_State().lastInstanceId = saved.lastInstanceId;
    Room_State().lastTileId = saved.lastTileId;
    Display_RoomStart(run.room);
}

void LoadGame(const std::string& fname) {
    std::string path = Platform_FindPath(fname);
    if (!Platform_FileInfo(path).exists) return;
    std::vector<uint8_t> bytes;
    if (!Platform_ReadFileBytes(path, bytes)) {
        ShowError(WorldText::LoadFailed + fname, false);
        return;
    }
    CStream s(std::move(bytes));
    RSavedGame saved;
    switch (SaveGame_Read(s, Run_Global().GameId, saved)) {
    case ESavedRead::Whole:
        SaveGame_Apply(saved);
        break;
    case ESavedRead::OtherVersion:
        ShowError(WorldText::LoadOtherVersion, false);
        break;
    case ESavedRead::OtherGame:
        ShowError(WorldText::LoadOtherGame, false);
        break;
    case ESavedRead::Damaged:
        ShowError(WorldText::LoadFailed + fname, false);
        break;
    }
}

void Game_LoadNow(const std::string& file) {
    LoadGame(file);
}
