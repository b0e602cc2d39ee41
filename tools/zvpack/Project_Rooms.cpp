// Rooms: rooms/<stem>.json with the room's fields, background layers, views, instances and tiles;
// game.json keeps the room order and the last instance and tile ids.
#include "Project_Check.h"
#include "Project_Kinds.h"
#include "Project_World.h"

#include "world/Room_Class.h"
#include "world/Room_Main.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// Whole numbers are written without a fraction, so positions read as they were typed.
json Num(double v) {
    // A finite whole value below 1e15 in magnitude is stored as an integer, so 32.0 is written as
    // 32 while 32.5 stays a double. The bound keeps the cast inside the int64 range.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return int64_t(v);
    return v;
}

// The key is written only when the value differs from its default. A left-out key loads back to
// that same default.
template <class T> void Put(json& j, const char* key, const T& value, const T& def) {
    if (value != def) j[key] = value;
}
void PutReal(json& j, const char* key, double value, double def) {
    // Works like Put, but the value goes through Num so that whole reals have no fraction.
    if (value != def) j[key] = Num(value);
}

// Every field starts from a default-constructed CBack, so a key that is not given keeps its
// default. The index is resolved against the "backgrounds" list.
CBack LoadBack(const ProjectObject& o, WorldRefs& refs) {
    CBack b;
    b.visible = o.Bool("visible", b.visible);
    b.foreground = o.Bool("foreground", b.foreground);
    b.index = refs.Ref(o, "index", b.index, "backgrounds");
    b.x = o.Real("x", b.x);
    b.y = o.Real("y", b.y);
    b.htiled = o.Bool("htiled", b.htiled);
    b.vtiled = o.Bool("vtiled", b.vtiled);
    b.hspeed = o.Real("hspeed", b.hspeed);
    b.vspeed = o.Real("vspeed", b.vspeed);
    b.stretch = o.Bool("stretch", b.stretch);
    return b;
}

// The output is compared with a default CBack. An untouched layer becomes {}, which SaveEight can
// then trim.
json SaveBack(const CBack& b) {
    const CBack d;
    json j = json::object();
    Put(j, "visible", b.visible, d.visible);
    Put(j, "foreground", b.foreground, d.foreground);
    Put(j, "index", b.index, d.index);
    PutReal(j, "x", b.x, d.x);
    PutReal(j, "y", b.y, d.y);
    Put(j, "htiled", b.htiled, d.htiled);
    Put(j, "vtiled", b.vtiled, d.vtiled);
    PutReal(j, "hspeed", b.hspeed, d.hspeed);
    PutReal(j, "vspeed", b.vspeed, d.vspeed);
    Put(j, "stretch", b.stretch, d.stretch);
    return j;
}

// The view's integer fields with their JSON names.
struct ViewField {
    const char* key;
    // A pointer to member, so that load and save walk the same twelve integer fields through one
    // table.
    int32_t CView::*field;
};
const ViewField kViewFields[] = {
    {"xview", &CView::xview},     {"yview", &CView::yview},   {"wview", &CView::wview},
    {"hview", &CView::hview},     {"xport", &CView::xport},   {"yport", &CView::yport},
    {"wport", &CView::wport},     {"hport", &CView::hport},   {"hborder", &CView::hborder},
    {"vborder", &CView::vborder}, {"hspeed", &CView::hspeed}, {"vspeed", &CView::vspeed},
};

CView LoadView(const ProjectObject& o, WorldRefs& refs) {
    CView v;
    v.visible = o.Bool("visible", v.visible);
    // Each listed key is read into its member, and the member's current default is the fallback.
    for (const ViewField& f : kViewFields) v.*f.field = o.Int(f.key, v.*f.field);
    // The view's index is resolved against the "objects" list, not the backgrounds.
    v.index = refs.Ref(o, "index", v.index, "objects");
    return v;
}

json SaveView(const CView& v) {
    const CView d;
    json j = json::object();
    Put(j, "visible", v.visible, d.visible);
    for (const ViewField& f : kViewFields) Put(j, f.key, v.*f.field, d.*f.field);
    Put(j, "index", v.index, d.index);
    return j;
}

// An array of at most eight entries (layers or views); entries not given keep their defaults.
template <class T, class LoadFn>
void LoadEight(const ProjectObject& o, const char* key, std::array<T, 8>& out, LoadFn load) {
    // When fewer than eight entries are given, the remaining slots of out are left as they were.
    auto list = o.Array(key);
    if (list.size() > 8) o.Fail(key, "at most 8 entries");
    for (size_t i = 0; i < list.size(); ++i) out[i] = load(list[i]);
}

// Trailing entries that are all defaults are left out.
template <class T, class SaveFn> json SaveEight(const std::array<T, 8>& in, SaveFn save) {
    json list = json::array();
    for (const T& item : in) list.push_back(save(item));
    while (!list.empty() && list.back().empty()) list.erase(list.size() - 1);
    return list;
}

json SaveInstance(const RRoomInstance& inst) {
    const RRoomInstance d;
    // x, y, object and id are always written. The other fields are written only when they differ
    // from a default RRoomInstance.
    json j = {{"x", Num(inst.x)}, {"y", Num(inst.y)}, {"object", inst.object}, {"id", inst.id}};
    Put(j, "code", inst.code, d.code);
    PutReal(j, "xscale", inst.xscale, d.xscale);
    PutReal(j, "yscale", inst.yscale, d.yscale);
    Put(j, "blend", inst.blend, d.blend);
    PutReal(j, "alpha", inst.alpha, d.alpha);
    PutReal(j, "angle", inst.angle, d.angle);
    return j;
}

json SaveTile(const RTile& t) {
    const RTile d;
    // Position, source rectangle, depth and id are always written. Scale, blend and alpha are
    // written only when they differ from their defaults.
    json j = {{"x", Num(t.x)}, {"y", Num(t.y)}, {"index", t.index},      {"xo", t.xo}, {"yo", t.yo},
              {"w", t.w},      {"h", t.h},      {"depth", Num(t.depth)}, {"id", t.id}};
    PutReal(j, "xscale", t.xscale, d.xscale);
    PutReal(j, "yscale", t.yscale, d.yscale);
    Put(j, "blend", t.blend, d.blend);
    PutReal(j, "alpha", t.alpha, d.alpha);
    return j;
}

void LoadRoom(const ProjectObject& o, CRoom& r, WorldRefs& refs) {
    // The version defaults to 811, and only the three listed versions are accepted.
    r.r_version = o.Int("version", kRoomVersion811);
    if (r.r_version != kRoomVersion541 && r.r_version != kRoomVersion810 && r.r_version != kRoomVersion811)
        o.Fail("version", "expected 541, 810 or 811");
    r.r_caption = o.Str("caption", r.r_caption);
    r.r_width = o.Int("width", r.r_width);
    r.r_height = o.Int("height", r.r_height);
    r.r_speed = o.Int("speed", r.r_speed);
    r.r_persistent = o.Bool("persistent", r.r_persistent);
    r.r_color = o.Int("color", r.r_color);
    r.r_showcolor = o.Bool("showcolor", r.r_showcolor);
    r.r_clearViewBackground = o.Bool("clearviewbackground", r.r_clearViewBackground);
    r.r_code = o.Str("code", r.r_code);
    LoadEight(o, "backgrounds", r.r_background,
              [&refs](const ProjectObject& b) { return LoadBack(b, refs); });
    r.UpdateStretch();
    r.r_enableviews = o.Bool("enableviews", r.r_enableviews);
    LoadEight(o, "views", r.r_view, [&refs](const ProjectObject& v) { return LoadView(v, refs); });
    for (const ProjectObject& i : o.Array("instances")) {
        RRoomInstance inst;
        // A missing id stays 0 here. If the entry had no "id" key, NumberIds replaces it after
        // every room has been read.
        inst.x = i.Real("x", 0);
        inst.y = i.Real("y", 0);
        // A missing object reference gives -1.
        inst.object = refs.Ref(i, "object", -1, "objects");
        inst.id = i.Int("id", 0);
        inst.code = i.Str("code", "");
        inst.xscale = i.Real("xscale", 1);
        inst.yscale = i.Real("yscale", 1);
        inst.blend = i.Int("blend", kColorWhite);
        inst.alpha = i.Real("alpha", 1);
        inst.angle = i.Real("angle", 0);
        r.r_startinstance.push_back(inst);
    }
    for (const ProjectObject& i : o.Array("tiles")) {
        RTile t;
        t.x = i.Real("x", 0);
        t.y = i.Real("y", 0);
        // A missing background reference gives -1.
        t.index = refs.Ref(i, "index", -1, "backgrounds");
        t.xo = i.Int("xo", 0);
        t.yo = i.Int("yo", 0);
        t.w = i.Int("w", 0);
        t.h = i.Int("h", 0);
        t.depth = i.Real("depth", 0);
        t.id = i.Int("id", 0);
        t.xscale = i.Real("xscale", 1);
        t.yscale = i.Real("yscale", 1);
        t.blend = i.Int("blend", kColorWhite);
        t.alpha = i.Real("alpha", 1);
        r.r_tile.push_back(t);
    }
}

// Instances and tiles given without an id are numbered after the highest id in use (and the last id
// of game.json) once all rooms are read. Returns the last id for the game data.
int32_t NumberIds(std::vector<std::pair<int32_t*, bool>>& ids, const ProjectObject& g, const char* key,
                  int32_t base) {
    // last is the game.json value or base, and highest starts at last. Example: last_instance_id
    // is 100005 and the explicit ids are 100003 and 100010. Two ids are missing, so they become
    // 100011 and 100012, and 100012 is returned.
    bool given = g.Has(key);
    int32_t last = g.Int(key, base);
    int32_t highest = last;
    bool missing = false;
    for (auto& [id, explicitId] : ids) {
        if (explicitId)
            highest = std::max(highest, *id);
        else
            missing = true;
    }
    // When every id is explicit, a stored last id is kept as it is. Without the key, the result is
    // the highest explicit id, or base.
    if (!missing) return given ? last : highest;
    for (auto& [id, explicitId] : ids)
        if (!explicitId) *id = ++highest;
    return highest;
}

// One instance or tile per line keeps large rooms readable and their diffs small.
std::string RoomText(const json& room, const json& instances, const json& tiles) {
    // The room's fields are dumped with indentation. The closing "\n}" is cut off so the two
    // arrays can be appended before the brace is put back.
    std::string text = room.dump(2);
    text.erase(text.size() - 2); // the closing "\n}"
    auto list = [&text](const char* key, const json& items) {
        text += ",\n  \"" + std::string(key) + "\": [";
        // The first item starts on a new line, and each later item is preceded by a comma. An
        // empty list stays as "[]".
        for (size_t i = 0; i < items.size(); ++i) text += (i ? ",\n    " : "\n    ") + items[i].dump();
        text += items.empty() ? "]" : "\n  ]";
    };
    list("instances", instances);
    list("tiles", tiles);
    return text + "\n}\n";
}

} // namespace

// Rooms are cleared and reloaded in slot order. Instance and tile ids are numbered only after
// every room is read, so the new ids do not collide across rooms.
void Project_LoadRooms(const fs::path& dir, const json& game) {
    RoomState& st = Room_State();
    st.rooms.Clear();
    st.order.clear();
    WorldRefs refs(dir, game);
    // Each pair holds the address of an id and whether its JSON entry gave one. The addresses stay
    // valid because each CRoom lives on the heap behind its unique_ptr, and its vectors are not
    // resized after LoadRoom.
    std::vector<std::pair<int32_t*, bool>> instanceIds, tileIds;
    auto slots = World_Slots(dir, game, "rooms");
    for (const ProjectSlot& slot : slots) {
        if (!slot.exists) {
            st.rooms.Add(nullptr, "");
            continue;
        }
        fs::path file = dir / "rooms" / (slot.stem + ".json");
        json j = Project_ReadJson(file);
        ProjectObject o(j, file);
        auto room = std::make_unique<CRoom>();
        LoadRoom(o, *room, refs);
        // The arrays are read again to match the loaded vectors index by index. LoadRoom pushed
        // exactly one element per entry.
        auto inst = o.Array("instances");
        for (size_t i = 0; i < room->r_startinstance.size(); ++i) {
            instanceIds.push_back({&room->r_startinstance[i].id, inst[i].Has("id")});
            // Passes each instance's code string address along with the room file and the JSON
            // field it came from.
            Project_NoteSite(&room->r_startinstance[i].code, {file, inst[i].Field("code"), {}});
        }
        Project_NoteSite(&room->r_code, {file, "code", {}});
        auto tiles = o.Array("tiles");
        for (size_t i = 0; i < room->r_tile.size(); ++i)
            tileIds.push_back({&room->r_tile[i].id, tiles[i].Has("id")});
        st.rooms.Add(std::move(room), slot.name);
    }

    ProjectObject g(game, dir / "game.json");
    st.lastInstanceId = NumberIds(instanceIds, g, "last_instance_id", kInstanceIdBase);
    // Tile ids are numbered from their own base and stored under their own key, separately from
    // instance ids.
    st.lastTileId = NumberIds(tileIds, g, "last_tile_id", 10000000);

    // An entry of room_order is either a room name, looked up among the rooms, or an integer index
    // of an existing room. Anything else fails. Without the key, every existing room is placed in
    // table order.
    if (g.Has("room_order")) {
        const json& list = g.Raw("room_order");
        if (!list.is_array()) g.Fail("room_order", "expected an array of rooms");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string field = "room_order[" + std::to_string(i) + "]";
            int32_t room = -1;
            if (list[i].is_string()) {
                room = refs.Find(list[i].get<std::string>(), "rooms");
                if (room < 0)
                    Project_Fail(g.File(), field, "no room named \"" + list[i].get<std::string>() + "\"");
            } else if (list[i].is_number_integer()) {
                room = list[i].get<int32_t>();
                if (!st.rooms.Exists(room)) Project_Fail(g.File(), field, "no room with this index");
            } else {
                Project_Fail(g.File(), field, "expected a room name or index");
            }
            st.order.push_back(room);
        }
    } else {
        for (int i = 0; i < st.rooms.Count(); ++i)
            if (st.rooms.Exists(i)) st.order.push_back(i);
    }
}

// room_order is written as numeric indexes. The version is written only when it differs from the
// default, but every other room field is always written.
void Project_SaveRooms(const fs::path& dir, json& game) {
    const RoomState& st = Room_State();
    std::vector<bool> exists;
    for (const auto& item : st.rooms.items) exists.push_back(item != nullptr);
    std::vector<std::string> stems;
    game["rooms"] = Project_MakeList(st.rooms.names, exists, stems);
    game["room_order"] = st.order;
    game["last_instance_id"] = st.lastInstanceId;
    game["last_tile_id"] = st.lastTileId;
    const CRoom d;
    for (int i = 0; i < st.rooms.Count(); ++i) {
        const CRoom* r = st.rooms.Get(i);
        if (!r) continue;
        json j = json::object();
        Put(j, "version", r->r_version, d.r_version);
        j["caption"] = r->r_caption;
        j["width"] = r->r_width;
        j["height"] = r->r_height;
        j["speed"] = r->r_speed;
        j["persistent"] = r->r_persistent;
        j["color"] = r->r_color;
        j["showcolor"] = r->r_showcolor;
        j["clearviewbackground"] = r->r_clearViewBackground;
        j["code"] = r->r_code;
        j["backgrounds"] = SaveEight(r->r_background, SaveBack);
        j["enableviews"] = r->r_enableviews;
        j["views"] = SaveEight(r->r_view, SaveView);
        json instances = json::array(), tiles = json::array();
        for (const RRoomInstance& inst : r->r_startinstance) instances.push_back(SaveInstance(inst));
        for (const RTile& t : r->r_tile) tiles.push_back(SaveTile(t));
        // The file is written as text through RoomText, so each instance and tile sits on its own
        // line.
        Project_WriteText(dir / "rooms" / (stems[size_t(i)] + ".json"), RoomText(j, instances, tiles));
    }
}
