// Built-in functions of rooms and of the tiles of the running room.
#include "graphics/Background_Class.h"
#include "world/Room_Main.h"
#include "world/Room_Run.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Request.h"
#include "world/World_Texts.h"
#include "script/Function_Args.h"
#include "world/World_Game.h"

#include <algorithm>

namespace {

// --- room requests and the room order ---------------------------------------------------------------

ZV_FUNCTION(f_room_goto) {
    CArgs a{args, argc};
    // The room index goes with the transition held in the run state; Room_Goto handles the request
    // itself.
    Room_Goto(a.Int32(0), Run_Global().PendingTransition);
}
ZV_FUNCTION(f_room_goto_previous) {
    Room_GotoPrevious();
}
ZV_FUNCTION(f_room_goto_next) {
    Room_GotoNext();
}
ZV_FUNCTION(f_room_restart) {
    // A restart is a request to go to the current room again, with the same pending transition.
    Room_Goto(Room_Current(), Run_Global().PendingTransition);
}
ZV_FUNCTION(f_room_previous) {
    CArgs a{args, argc};
    // The result is -1 for a room index not in the table; otherwise it is the neighbour in the
    // room order.
    result.SetReal(Room_Table().Exists(a.Int32(0)) ? Room_OrderPrevious(a.Int32(0)) : -1);
}
ZV_FUNCTION(f_room_next) {
    CArgs a{args, argc};
    result.SetReal(Room_Table().Exists(a.Int32(0)) ? Room_OrderNext(a.Int32(0)) : -1);
}
ZV_FUNCTION(f_room_exists) {
    CArgs a{args, argc};
    result.SetReal(Room_Table().Exists(a.Int32(0)) ? 1 : 0);
}
ZV_FUNCTION(f_room_name) {
    CArgs a{args, argc};
    result.SetString(Room_Name(a.Int32(0)));
}

// --- the room resources ------------------------------------------------------------------------------

CRoom* Res(const CArgs& a) {
    // This returns the room resource named by argument 0, or null when it does not exist. The
    // setters below then do nothing and show no error. They change the resource itself, which the
    // tile_ functions further down do not touch.
    return Room_Table().Get(a.Int32(0));
}

ZV_FUNCTION(f_room_set_width) {
    CArgs a{args, argc};
    if (CRoom* r = Res(a)) r->r_width = a.Int32(1);
}
ZV_FUNCTION(f_room_set_height) {
    CArgs a{args, argc};
    if (CRoom* r = Res(a)) r->r_height = a.Int32(1);
}
ZV_FUNCTION(f_room_set_caption) {
    CArgs a{args, argc};
    if (CRoom* r = Res(a)) r->r_caption = a.StdStr(1);
}
ZV_FUNCTION(f_room_set_persistent) {
    CArgs a{args, argc};
    if (CRoom* r = Res(a)) r->r_persistent = a.Bool(1);
}
ZV_FUNCTION(f_room_set_code) {
    CArgs a{args, argc};
    if (CRoom* r = Res(a)) r->r_code = a.StdStr(1);
}
ZV_FUNCTION(f_room_set_background_color) {
    CArgs a{args, argc};
    if (CRoom* r = Res(a)) {
        r->r_color = a.Color(1);
        r->r_showcolor = a.Bool(2);
    }
}
ZV_FUNCTION(f_room_set_background) {
    CArgs a{args, argc};
    CRoom* r = Res(a);
    int32_t n = a.Int32(1);
    // Layer numbers outside 0-7 are ignored.
    if (!r || n < 0 || n >= kRoomLayers) return;
    CBack& b = r->r_background[size_t(n)];
    b.visible = a.Bool(2);
    b.foreground = a.Bool(3);
    b.index = a.Int32(4);
    b.x = a.Real(5);
    b.y = a.Real(6);
    b.htiled = a.Bool(7);
    b.vtiled = a.Bool(8);
    b.hspeed = a.Real(9);
    b.vspeed = a.Real(10);
    // Argument 11 is the alpha; the blend is left as it was.
    b.alpha = a.Real(11);
    // The scales are reset and stretch is cleared, so the layer is drawn unscaled and
    // UpdateStretch no longer changes it.
    b.xscale = b.yscale = 1;
    b.stretch = false;
}
ZV_FUNCTION(f_room_set_view) {
    CArgs a{args, argc};
    CRoom* r = Res(a);
    int32_t n = a.Int32(1);
    if (!r || n < 0 || n >= kRoomViews) return;
    CView& v = r->r_view[size_t(n)];
    v.visible = a.Bool(2);
    int32_t* fields[] = {&v.xview, &v.yview,   &v.wview,   &v.hview,  &v.xport,  &v.yport, &v.wport,
                         &v.hport, &v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.index};
    // Arguments 3 to 15 fill the thirteen fields in record order: argument 3 is xview, 10 is hport
    // and 15 is index. Argument 2 is visibility, and the view angle is not set.
    for (int i = 0; i < 13; ++i) *fields[i] = a.Int32(3 + i);
}
ZV_FUNCTION(f_room_set_view_enabled) {
    CArgs a{args, argc};
    if (CRoom* r = Res(a)) r->r_enableviews = a.Bool(1);
}
ZV_FUNCTION(f_room_add) {
    // A fresh room with Clear's defaults is stored under a generated name with the "__newroom"
    // prefix; the result is the number AddGenerated returns.
    result.SetReal(Room_Table().AddGenerated(std::make_unique<CRoom>(), "__newroom"));
}
ZV_FUNCTION(f_room_duplicate) {
    CArgs a{args, argc};
    CRoom* src = Res(a);
    if (!src) {
        ShowErrorInContext(WorldText::DuplicateRoom, false);
        return;
    }
    auto copy = std::make_unique<CRoom>();
    // Assign copies every member, placed instances and tiles included.
    copy->Assign(*src);
    result.SetReal(Room_Table().AddGenerated(std::move(copy), "__newroom"));
}
ZV_FUNCTION(f_room_assign) {
    CArgs a{args, argc};
    auto& t = Room_Table();
    int32_t n = a.Int32(0);
    CRoom* src = t.Get(a.Int32(1));
    // The target n only has to be a slot of the table, while the source has to exist.
    if (!src || n < 0 || n >= t.Count()) {
        ShowErrorInContext(WorldText::AssignRoom, false);
        return;
    }
    // An empty slot gets a fresh room before the copy.
    if (!t.items[size_t(n)]) t.items[size_t(n)] = std::make_unique<CRoom>();
    // Assigning a room to itself copies nothing.
    if (t.items[size_t(n)].get() != src) t.items[size_t(n)]->Assign(*src);
}
ZV_FUNCTION(f_room_instance_add) {
    CArgs a{args, argc};
    CRoom* r = Res(a);
    if (!r) return result.SetReal(-1);
    RRoomInstance ri;
    ri.x = a.Real(1);
    ri.y = a.Real(2);
    ri.object = a.Int32(3);
    // The id comes from Room_NewInstanceId, the same source CreateInstance uses for live
    // instances.
    ri.id = Room_NewInstanceId();
    r->r_startinstance.push_back(ri);
    result.SetReal(ri.id);
}
ZV_FUNCTION(f_room_instance_clear) {
    CArgs a{args, argc};
    if (CRoom* r = Res(a)) r->r_startinstance.clear();
}

// Reads the tile arguments from index first on: background, left, top, width, height, x, y and
// depth. room_tile_add passes 1 because argument 0 is the room; tile_add passes 0.
RTile NewTile(const CArgs& a, int first) {
    RTile t;
    t.index = a.Int32(first);
    t.xo = a.Int32(first + 1);
    t.yo = a.Int32(first + 2);
    t.w = a.Int32(first + 3);
    t.h = a.Int32(first + 4);
    t.x = a.Real(first + 5);
    t.y = a.Real(first + 6);
    t.depth = a.Real(first + 7);
    return t;
}

// Adds a tile to a room, giving it the next id; -1 when the background does not exist.
int32_t AddTile(CRoom& room, RTile t) {
    if (!Background_Table().Exists(t.index)) {
        ShowErrorInContext(WorldText::NoBackground, false);
        return -1;
    }
    // Ids come from lastTileId in the room state, raised before use, for the resources and the
    // running room alike.
    t.id = ++Room_State().lastTileId;
    room.r_tile.push_back(t);
    // The new tile becomes the cached one, so a lookup right after adding finds it without a
    // search.
    room.r_lasttile = int32_t(room.r_tile.size()) - 1;
    return t.id;
}

ZV_FUNCTION(f_room_tile_add) {
    CArgs a{args, argc};
    CRoom* r = Res(a);
    result.SetReal(r ? AddTile(*r, NewTile(a, 1)) : -1);
}
ZV_FUNCTION(f_room_tile_add_ext) {
    CArgs a{args, argc};
    CRoom* r = Res(a);
    if (!r) return result.SetReal(-1);
    RTile t = NewTile(a, 1);
    // Arguments 9 to 11 are the scales and the alpha; blend keeps its white default.
    t.xscale = a.Real(9);
    t.yscale = a.Real(10);
    t.alpha = a.Real(11);
    result.SetReal(AddTile(*r, t));
}
ZV_FUNCTION(f_room_tile_clear) {
    CArgs a{args, argc};
    if (CRoom* r = Res(a)) {
        r->r_tile.clear();
        r->r_lasttile = -1;
    }
}

// --- tiles of the running room -----------------------------------------------------------------------

CRoom* RunningRoom() {
    // The tile_ functions below work on the running room's copy, not on the room resources.
    // Without a running room they do nothing, return their fallback or report that there is no
    // tile.
    CRunRoom* run = Room_Running();
    return run ? &run->room : nullptr;
}

int32_t FindTile(CRoom& r, int32_t id) {
    // The bounds check keeps a stale cache index from reading past the tiles. When the cached tile
    // has the id, no search is made.
    if (r.r_lasttile >= 0 && size_t(r.r_lasttile) < r.r_tile.size() &&
        r.r_tile[size_t(r.r_lasttile)].id == id)
        return r.r_lasttile;
    // A linear search in list order: with duplicate ids the first match wins, and it becomes the
    // cache.
    for (size_t i = 0; i < r.r_tile.size(); ++i)
        if (r.r_tile[i].id == id) {
            r.r_lasttile = int32_t(i);
            return int32_t(i);
        }
    return -1;
}

// The tile of the running room with the id of argument 0, or null after the error.
RTile* Tile(const CArgs& a) {
    CRoom* r = RunningRoom();
    int32_t i = r ? FindTile(*r, a.Int32(0)) : -1;
    if (i < 0) {
        ShowErrorInContext(WorldText::NoTile, false);
        return nullptr;
    }
    return &r->r_tile[size_t(i)];
}

bool Contains(const RTile& t, double px, double py) {
    // The rectangle is half-open. Example: x 10, width 16 and xscale 2 cover 10 <= px < 42; a
    // negative scaled size covers nothing.
    return t.x <= px && px < t.x + t.w * t.xscale && t.y <= py && py < t.y + t.h * t.yscale;
}

ZV_FUNCTION(f_tile_add) {
    CArgs a{args, argc};
    CRoom* r = RunningRoom();
    // The result is -1 without a running room.
    result.SetReal(r ? AddTile(*r, NewTile(a, 0)) : -1);
}
ZV_FUNCTION(f_tile_delete) {
    CArgs a{args, argc};
    CRoom* r = RunningRoom();
    int32_t i = r ? FindTile(*r, a.Int32(0)) : -1;
    if (i < 0) return ShowErrorInContext(WorldText::NoTile, false);
    // Erasing shifts the later indices, so the cache is dropped on the next line.
    r->r_tile.erase(r->r_tile.begin() + i);
    r->r_lasttile = -1;
}
ZV_FUNCTION(f_tile_exists) {
    CArgs a{args, argc};
    CRoom* r = RunningRoom();
    // Unlike the other tile lookups, a missing tile shows no error here.
    result.SetReal(r && FindTile(*r, a.Int32(0)) >= 0 ? 1 : 0);
}
ZV_FUNCTION(f_tile_find) {
    CArgs a{args, argc};
    result.SetReal(-1);
    CRoom* r = RunningRoom();
    if (!r) return;
    bool fg = a.Bool(2);
    // This picks the first tile in list order that contains the point. The third argument selects
    // negative depths when true, and the others, depth 0 included, when false.
    for (const RTile& t : r->r_tile)
        if (Contains(t, a.Real(0), a.Real(1)) && (fg ? t.depth < 0 : t.depth >= 0))
            return result.SetReal(t.id);
}
ZV_FUNCTION(f_tile_delete_at) {
    CArgs a{args, argc};
    CRoom* r = RunningRoom();
    if (!r) return;
    bool fg = a.Bool(2);
    double px = a.Real(0), py = a.Real(1);
    // Unlike Contains, the edges here are inclusive. With the third argument true, depth 0 is
    // deleted too, so a tile at depth 0 is removed in either mode. Every matching tile is removed,
    // not only the first.
    std::erase_if(r->r_tile, [&](const RTile& t) {
        bool in = t.x <= px && px <= t.x + t.w * t.xscale && t.y <= py && py <= t.y + t.h * t.yscale;
        return in && (fg ? t.depth <= 0 : t.depth >= 0);
    });
    r->r_lasttile = -1;
}

// Each getter starts from the fallback value none and overwrites it only when the tile is found;
// otherwise Tile shows the error. tile_get_background falls back to -1, the others to 0.
#define ZV_TILE_GET(name, expr, none)                                                                        \
    ZV_FUNCTION(name) {                                                                                      \
        result.SetReal(none);                                                                                \
        if (const RTile* t = Tile(CArgs{args, argc})) result.SetReal(double(expr));                          \
    }
ZV_TILE_GET(f_tile_get_x, t->x, 0)
ZV_TILE_GET(f_tile_get_y, t->y, 0)
ZV_TILE_GET(f_tile_get_left, t->xo, 0)
ZV_TILE_GET(f_tile_get_top, t->yo, 0)
ZV_TILE_GET(f_tile_get_width, t->w, 0)
ZV_TILE_GET(f_tile_get_height, t->h, 0)
ZV_TILE_GET(f_tile_get_depth, t->depth, 0)
ZV_TILE_GET(f_tile_get_visible, t->visible ? 1 : 0, 0)
ZV_TILE_GET(f_tile_get_xscale, t->xscale, 0)
ZV_TILE_GET(f_tile_get_yscale, t->yscale, 0)
ZV_TILE_GET(f_tile_get_blend, t->blend, 0)
ZV_TILE_GET(f_tile_get_alpha, t->alpha, 0)
ZV_TILE_GET(f_tile_get_background, t->index, -1)
#undef ZV_TILE_GET

ZV_FUNCTION(f_tile_set_position) {
    CArgs a{args, argc};
    if (RTile* t = Tile(a)) {
        t->x = a.Real(1);
        t->y = a.Real(2);
    }
}
ZV_FUNCTION(f_tile_set_visible) {
    CArgs a{args, argc};
    if (RTile* t = Tile(a)) t->visible = a.Bool(1);
}
ZV_FUNCTION(f_tile_set_background) {
    CArgs a{args, argc};
    RTile* t = Tile(a);
    if (!t) return;
    // An unknown background shows the error and leaves the tile unchanged.
    if (!Background_Table().Exists(a.Int32(1))) return ShowErrorInContext(WorldText::NoBackground, false);
    t->index = a.Int32(1);
}
ZV_FUNCTION(f_tile_set_region) {
    CArgs a{args, argc};
    if (RTile* t = Tile(a)) {
        t->xo = a.Int32(1);
        t->yo = a.Int32(2);
        t->w = a.Int32(3);
        t->h = a.Int32(4);
    }
}
ZV_FUNCTION(f_tile_set_depth) {
    CArgs a{args, argc};
    if (RTile* t = Tile(a)) t->depth = a.Real(1);
}
ZV_FUNCTION(f_tile_set_scale) {
    CArgs a{args, argc};
    if (RTile* t = Tile(a)) {
        t->xscale = a.Real(1);
        t->yscale = a.Real(2);
    }
}
ZV_FUNCTION(f_tile_set_blend) {
    CArgs a{args, argc};
    if (RTile* t = Tile(a)) t->blend = a.Color(1);
}
ZV_FUNCTION(f_tile_set_alpha) {
    CArgs a{args, argc};
    if (RTile* t = Tile(a)) t->alpha = a.Real(1);
}

// This uses exact equality on the real depth, so a tile at 1000.5 is not in layer 1000. Without a
// running room nothing happens.
template <class Fn> void ForDepth(double depth, Fn fn) {
    if (CRoom* r = RunningRoom())
        for (RTile& t : r->r_tile)
            if (t.depth == depth) fn(t);
}

ZV_FUNCTION(f_tile_layer_hide) {
    CArgs a{args, argc};
    ForDepth(a.Real(0), [](RTile& t) { t.visible = false; });
}
ZV_FUNCTION(f_tile_layer_show) {
    CArgs a{args, argc};
    ForDepth(a.Real(0), [](RTile& t) { t.visible = true; });
}
ZV_FUNCTION(f_tile_layer_delete) {
    CArgs a{args, argc};
    if (CRoom* r = RunningRoom()) {
        double d = a.Real(0);
        // Every tile at the depth is removed, and the cache is dropped with them.
        std::erase_if(r->r_tile, [d](const RTile& t) { return t.depth == d; });
        r->r_lasttile = -1;
    }
}
ZV_FUNCTION(f_tile_layer_shift) {
    CArgs a{args, argc};
    double dx = a.Real(1), dy = a.Real(2);
    ForDepth(a.Real(0), [&](RTile& t) {
        t.x += dx;
        t.y += dy;
    });
}
ZV_FUNCTION(f_tile_layer_find) {
    CArgs a{args, argc};
    result.SetReal(-1);
    CRoom* r = RunningRoom();
    if (!r) return;
    // This returns the first tile at the depth that contains the point, using the half-open
    // rectangle of Contains.
    for (const RTile& t : r->r_tile)
        if (t.depth == a.Real(0) && Contains(t, a.Real(1), a.Real(2))) return result.SetReal(t.id);
}
ZV_FUNCTION(f_tile_layer_delete_at) {
    CArgs a{args, argc};
    if (CRoom* r = RunningRoom()) {
        double d = a.Real(0), px = a.Real(1), py = a.Real(2);
        // Here the rectangle is half-open, as in tile_layer_find, unlike the inclusive edges of
        // tile_delete_at.
        std::erase_if(r->r_tile, [&](const RTile& t) { return t.depth == d && Contains(t, px, py); });
        r->r_lasttile = -1;
    }
}
ZV_FUNCTION(f_tile_layer_depth) {
    CArgs a{args, argc};
    double nd = a.Real(1);
    // Tiles moved onto a depth that already has tiles join that layer and cannot be told apart
    // from its own tiles afterwards.
    ForDepth(a.Real(0), [nd](RTile& t) { t.depth = nd; });
}

// Each entry gives the script name, the argument count and the function. Each count matches the
// arguments its function reads, such as 16 for arguments 0-15 of room_set_view. room_get_name is a
// second name for room_name.
const RFunctionEntry kRoomFunctions[] = {
    {"room_goto", 1, f_room_goto},
    {"room_goto_previous", 0, f_room_goto_previous},
    {"room_goto_next", 0, f_room_goto_next},
    {"room_restart", 0, f_room_restart},
    {"room_previous", 1, f_room_previous},
    {"room_next", 1, f_room_next},
    {"room_exists", 1, f_room_exists},
    {"room_name", 1, f_room_name},
    {"room_get_name", 1, f_room_name},
    {"room_set_width", 2, f_room_set_width},
    {"room_set_height", 2, f_room_set_height},
    {"room_set_caption", 2, f_room_set_caption},
    {"room_set_persistent", 2, f_room_set_persistent},
    {"room_set_code", 2, f_room_set_code},
    {"room_set_background_color", 3, f_room_set_background_color},
    {"room_set_background", 12, f_room_set_background},
    {"room_set_view", 16, f_room_set_view},
    {"room_set_view_enabled", 2, f_room_set_view_enabled},
    {"room_add", 0, f_room_add},
    {"room_duplicate", 1, f_room_duplicate},
    {"room_assign", 2, f_room_assign},
    {"room_instance_add", 4, f_room_instance_add},
    {"room_instance_clear", 1, f_room_instance_clear},
    {"room_tile_add", 9, f_room_tile_add},
    {"room_tile_add_ext", 12, f_room_tile_add_ext},
    {"room_tile_clear", 1, f_room_tile_clear},
    {"tile_add", 8, f_tile_add},
    {"tile_delete", 1, f_tile_delete},
    {"tile_exists", 1, f_tile_exists},
    {"tile_find", 3, f_tile_find},
    {"tile_delete_at", 3, f_tile_delete_at},
    {"tile_get_x", 1, f_tile_get_x},
    {"tile_get_y", 1, f_tile_get_y},
    {"tile_get_left", 1, f_tile_get_left},
    {"tile_get_top", 1, f_tile_get_top},
    {"tile_get_width", 1, f_tile_get_width},
    {"tile_get_height", 1, f_tile_get_height},
    {"tile_get_depth", 1, f_tile_get_depth},
    {"tile_get_visible", 1, f_tile_get_visible},
    {"tile_get_xscale", 1, f_tile_get_xscale},
    {"tile_get_yscale", 1, f_tile_get_yscale},
    {"tile_get_blend", 1, f_tile_get_blend},
    {"tile_get_alpha", 1, f_tile_get_alpha},
    {"tile_get_background", 1, f_tile_get_background},
    {"tile_set_position", 3, f_tile_set_position},
    {"tile_set_visible", 2, f_tile_set_visible},
    {"tile_set_background", 2, f_tile_set_background},
    {"tile_set_region", 5, f_tile_set_region},
    {"tile_set_depth", 2, f_tile_set_depth},
    {"tile_set_scale", 3, f_tile_set_scale},
    {"tile_set_blend", 2, f_tile_set_blend},
    {"tile_set_alpha", 2, f_tile_set_alpha},
    {"tile_layer_hide", 1, f_tile_layer_hide},
    {"tile_layer_show", 1, f_tile_layer_show},
    {"tile_layer_delete", 1, f_tile_layer_delete},
    {"tile_layer_shift", 3, f_tile_layer_shift},
    {"tile_layer_find", 3, f_tile_layer_find},
    {"tile_layer_delete_at", 3, f_tile_layer_delete_at},
    {"tile_layer_depth", 2, f_tile_layer_depth},
};

} // namespace

// Hands the table to ZV_FUNCTION_FAMILY under the name Rooms.
ZV_FUNCTION_FAMILY(Rooms, kRoomFunctions);
