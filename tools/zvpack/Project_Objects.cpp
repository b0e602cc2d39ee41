// Objects: objects/<stem>.json with the object's fields and its events; event code in
// objects/<stem>/<event>.zvs.
#include "Project_Kinds.h"
#include "Project_World.h"

#include "core/Resource_Table.h"
#include "world/Object_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

// Rebuilds the object table; null slots keep their index with no object. WorldRefs is built once
// from game.json and reads the "sprite", "parent" and "mask" references against the named kind,
// giving -1 when a key is left out.
void Project_LoadObjects(const fs::path& dir, const json& game) {
    auto& table = Object_Table();
    table.Clear();
    WorldRefs refs(dir, game);
    for (const ProjectSlot& slot : World_Slots(dir, game, "objects")) {
        if (!slot.exists) {
            table.Add(nullptr, "");
            continue;
        }
        fs::path file = dir / "objects" / (slot.stem + ".json");
        json j = Project_ReadJson(file);
        ProjectObject o(j, file);
        auto obj = std::make_unique<CObject>();
        obj->o_spriteindex = refs.Ref(o, "sprite", -1, "sprites");
        obj->o_solid = o.Bool("solid", false);
        obj->o_visible = o.Bool("visible", true);
        obj->o_depth = o.Int("depth", 0);
        obj->o_persistent = o.Bool("persistent", false);
        obj->o_parent = refs.Ref(o, "parent", -1, "objects");
        obj->o_mask = refs.Ref(o, "mask", -1, "sprites");
        for (const ProjectObject& e : o.Array("events")) {
            std::string name = e.Str("event");
            int32_t kind = 0, number = 0;
            // An event name gives both the kind and the number; a name that does not parse stops
            // the load.
            if (!World_ParseEventName(name, kind, number, refs))
                e.Fail("event", "unknown event \"" + name + "\"");
            // Checked before CreateEvent, so the same kind and number cannot appear twice in one
            // object.
            if (obj->o_events[size_t(kind)].count(number)) e.Fail("event", "\"" + name + "\" is given twice");
            CEvent* ev = obj->CreateEvent(kind, number);
            // Event code files live in objects/<stem>/, the same folder World_SaveEvent writes to.
            World_LoadEvent(e, dir / "objects" / slot.stem, *ev, refs);
        }
        table.Add(std::move(obj), slot.name);
    }
}

void Project_SaveObjects(const fs::path& dir, json& game) {
    const auto& table = Object_Table();
    std::vector<bool> exists;
    for (const auto& item : table.items) exists.push_back(item != nullptr);
    std::vector<std::string> stems;
    game["objects"] = Project_MakeList(table.names, exists, stems);
    for (int i = 0; i < table.Count(); ++i) {
        const CObject* obj = table.Get(i);
        if (!obj) continue;
        const std::string& stem = stems[size_t(i)];
        json j = json::object();
        j["sprite"] = obj->o_spriteindex;
        j["solid"] = obj->o_solid;
        j["visible"] = obj->o_visible;
        j["depth"] = obj->o_depth;
        j["persistent"] = obj->o_persistent;
        j["parent"] = obj->o_parent;
        j["mask"] = obj->o_mask;
        json events = json::array();
        // Events are saved kind by kind, and within a kind in the iteration order of that kind's
        // container. Each gets the name that World_ParseEventName reads back on load.
        for (int32_t kind = 0; kind < kEventKinds; ++kind) {
            for (const auto& [number, ev] : obj->o_events[size_t(kind)]) {
                std::string name = World_EventName(kind, number);
                json e = {{"event", name}};
                World_SaveEvent(*ev, dir / "objects" / stem, name, e);
                events.push_back(std::move(e));
            }
        }
        j["events"] = std::move(events);
        Project_WriteJson(dir / "objects" / (stem + ".json"), j);
    }
}
