// Triggers: triggers/<stem>.json with the moment and the constant name; the condition code in
// triggers/<stem>.zvs (or inline as "condition").
#include "Project_Check.h"
#include "Project_Kinds.h"
#include "Project_World.h"

#include "core/Resource_Table.h"
#include "world/Trigger_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// A moment's value is its position here: middle is 0, begin is 1 and end is 2.
const char* const kMoments[] = {"middle", "begin", "end"};

// A missing key gives TRIGGER_BEGIN. A number passes through unchecked. A string is matched
// against kMoments, and its position is returned.
int32_t Moment(const ProjectObject& o) {
    if (!o.Has("moment")) return TRIGGER_BEGIN;
    if (!o.Raw("moment").is_string()) return o.Int("moment");
    std::string m = o.Str("moment");
    for (int32_t i = 0; i < 3; ++i)
        if (m == kMoments[i]) return i;
    o.Fail("moment", "expected \"begin\", \"middle\" or \"end\"");
}

} // namespace

void Project_LoadTriggers(const fs::path& dir, const json& game) {
    auto& table = Trigger_Table();
    table.Clear();
    for (const ProjectSlot& slot : World_Slots(dir, game, "triggers")) {
        if (!slot.exists) {
            table.Add(nullptr, "");
            continue;
        }
        fs::path file = dir / "triggers" / (slot.stem + ".json");
        json j = Project_ReadJson(file);
        ProjectObject o(j, file);
        auto t = std::make_unique<CTrigger>();
        // The record's name comes from the slot's name.
        t->i_name = slot.name;
        t->i_moment = Moment(o);
        t->i_constname = o.Str("constname", "");
        fs::path code = dir / "triggers" / (slot.stem + ".zvs");
        // An inline "condition" wins over the .zvs file. The file is read only when the key is
        // absent.
        t->i_condition = o.Has("condition") ? o.Str("condition") : Project_ReadText(code);
        // The site's code path is left empty when the condition was given inline.
        Project_NoteSite(t.get(), {file, "", o.Has("condition") ? fs::path() : code});
        table.Add(std::move(t), slot.name);
    }
}

void Project_SaveTriggers(const fs::path& dir, json& game) {
    const auto& table = Trigger_Table();
    std::vector<bool> exists;
    std::vector<std::string> names;
    // The list carries the record's own name, which is what the game data keeps.
    for (int i = 0; i < table.Count(); ++i) {
        exists.push_back(table.Exists(i));
        names.push_back(table.Exists(i) ? table.Get(i)->i_name : "");
    }
    std::vector<std::string> stems;
    game["triggers"] = Project_MakeList(names, exists, stems);
    for (int i = 0; i < table.Count(); ++i) {
        const CTrigger* t = table.Get(i);
        if (!t) continue;
        const std::string& stem = stems[size_t(i)];
        json j = json::object();
        // Moments 0 to 2 are written by name. Any other value is written as a number, which Moment
        // reads back as an integer.
        if (t->i_moment >= 0 && t->i_moment < 3)
            j["moment"] = kMoments[t->i_moment];
        else
            j["moment"] = t->i_moment;
        j["constname"] = t->i_constname;
        Project_WriteJson(dir / "triggers" / (stem + ".json"), j);
        // The condition is always written to the .zvs file and never as "condition", so an inline
        // condition moves into the file on save.
        Project_WriteText(dir / "triggers" / (stem + ".zvs"), t->i_condition);
    }
}
