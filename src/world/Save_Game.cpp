// Writing saved games: the whole image is built in memory and written in one go through a temporary
// file renamed over the old one, so a runner stopped at any moment leaves the old save or the new.
#include "world/Save_Game.h"

#include "platform/Platform_Storage.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_Secure.h"
#include "core/Support_Stream.h"
#include "script/Function_Args.h"
#include "world/Room_Main.h"
#include "world/World_Texts.h"

namespace {

void WriteRoom(CStream& s, const CRunRoom& run) {
    const CRoom& r = run.room;
    s.WriteInteger(kSaveVersion);
    s.WriteString(r.r_caption);
    s.WriteInteger(r.r_width);
    s.WriteInteger(r.r_height);
    s.WriteInteger(r.r_speed);
    s.WriteBoolean(r.r_persistent);
    s.WriteInteger(r.r_color);
    s.WriteInteger((r.r_showcolor ? 1 : 0) | (r.r_clearViewBackground ? 0 : 2));
    s.WriteString(r.r_code);
    s.WriteInteger(kRoomLayers);
    for (const CBack& b : r.r_background) {
        s.WriteBoolean(b.visible);
        s.WriteBoolean(b.foreground);
        s.WriteInteger(b.index);
        s.WriteReal(b.x);
        s.WriteReal(b.y);
        s.WriteBoolean(b.htiled);
        s.WriteBoolean(b.vtiled);
        s.WriteReal(b.xscale);
        s.WriteReal(b.yscale);
        s.WriteReal(b.hspeed);
        s.WriteReal(b.vspeed);
        s.WriteInteger(b.blend);
        s.WriteReal(b.alpha);
    }
    s.WriteBoolean(r.r_enableviews);
    s.WriteInteger(kRoomViews);
    for (const CView& v : r.r_view) {
        s.WriteBoolean(v.visible);
        for (int32_t f : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport})
            s.WriteInteger(f);
        s.WriteReal(v.angle);
        for (int32_t f : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.index}) s.WriteInteger(f);
    }
    for (const auto* list : {&run.inst.list, &run.inst.deact}) {
        s.WriteInteger(int32_t(list->size()));
        for (const CInstance* i : *list) i->SaveToStream(s);
    }
    s.WriteInteger(int32_t(r.r_tile.size()));
    for (const RTile& t : r.r_tile) {
        s.WriteReal(t.x);
        s.WriteReal(t.y);
        for (int32_t f : {t.index, t.xo, t.yo, t.w, t.h}) s.WriteInteger(f);
        s.WriteReal(t.depth);
        s.WriteInteger(t.id);
        s.WriteReal(t.xscale);
        s.WriteReal(t.yscale);
        s.WriteInteger(t.blend);
        s.WriteReal(t.alpha);
        s.WriteBoolean(t.visible);
    }
}

// A rough size of the image, so the buffer grows once or not at all.
size_t EstimatedSize() {
    size_t n = 1 << 16;
    for (const auto& run : Room_Run().kept)
        if (run) n += (run->inst.list.size() + run->inst.deact.size()) * 512 + run->room.r_tile.size() * 80;
    return n;
}

} // namespace

void SaveGame_Write(CStream& s) {
    const RunGlobal& rg = Run_Global();
    s.Data().reserve(s.Size() + EstimatedSize());
    s.WriteInteger(kSaveVersion);
    s.WriteInteger(rg.GameId);
    s.WriteInteger(Room_Run().current);
    s.WriteInteger(rg.PendingTransition);
    // Score and lives are whole numbers as the game sets them; health keeps its fraction.
    s.WriteInteger(Arg_Int32(RValue(rg.score)));
    s.WriteInteger(Arg_Int32(RValue(rg.lives)));
    s.WriteReal(rg.health);
    s.WriteInteger(rg.cursor_sprite);
    s.WriteInteger(rg.CursorFrame);
    s.WriteBoolean(rg.AutomaticDraw);
    Variable_SaveGlobals(s);
    const auto& kept = Room_Run().kept;
    s.WriteInteger(int32_t(kept.size()));
    for (const auto& run : kept) {
        s.WriteBoolean(run != nullptr);
        if (run) WriteRoom(s, *run);
    }
    s.WriteInteger(Room_State().lastInstanceId);
    s.WriteInteger(Room_State().lastTileId);
}

bool SaveGame(const std::string& fname) {
    // In secure mode a save stays in the game's folder: no folder in the name, and no link out of it
    // (the policy every write follows).
    if (Secure_Mode() && Secure_Outside(fname)) {
        ShowError(WorldText::SaveSecure + fname, false);
        return false;
    }
    CStream s;
    SaveGame_Write(s);
    const auto& bytes = s.Data();
    if (!Platform_WriteFileAtomic(
            Platform_FindPath(fname),
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        ShowError(WorldText::SaveFailed + fname, false);
        return false;
    }
    return true;
}

void Game_SaveQuick(const std::string& file) {
    SaveGame(file);
}
