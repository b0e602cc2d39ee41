// Backgrounds: backgrounds/<stem>.json and the image as backgrounds/<stem>.png.
#include "Project_Kinds.h"
#include "Project_Media.h"

#include "graphics/Background_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

void Project_LoadBackgrounds(const fs::path& dir, const json& game) {
    auto& table = Background_Table();
    // Loading replaces the whole table: it is cleared first and refilled slot by slot, so indices
    // follow the project's list.
    table.Clear();
    for (const ProjectSlot& slot : Media_Slots(dir, game, "backgrounds")) {
        if (!slot.exists) {
            // An absent slot still takes an index, with no background and no name, so later
            // backgrounds keep their numbers.
            table.Add(nullptr, "");
            continue;
        }
        fs::path file = dir / "backgrounds" / (slot.stem + ".json");
        // A missing JSON file is read as an empty object, so the image loads with no "size" field
        // to check against.
        json j = fs::exists(file) ? Project_ReadJson(file) : json::object();
        ProjectObject o(j, file);
        auto back = std::make_unique<CBackground>();
        back->i_bitmap = Media_LoadImage(dir / "backgrounds" / (slot.stem + ".png"), o, "size", false);
        table.Add(std::move(back), slot.name);
    }
}

void Project_SaveBackgrounds(const fs::path& dir, json& game) {
    const auto& table = Background_Table();
    std::vector<bool> exists;
    // exists runs in step with table.items, and Project_MakeList fills stems with one file stem
    // per index, read below with the same i.
    for (const auto& item : table.items) exists.push_back(item != nullptr);
    std::vector<std::string> stems;
    game["backgrounds"] = Project_MakeList(table.names, exists, stems);
    for (int i = 0; i < table.Count(); ++i) {
        const CBackground* back = table.Get(i);
        if (!back) continue;
        const std::string& stem = stems[size_t(i)];
        json j = json::object();
        json size = Media_SaveImage(dir / "backgrounds" / (stem + ".png"), back->i_bitmap);
        // The size is recorded only when Media_SaveImage returns one.
        if (!size.is_null()) j["size"] = size;
        Project_WriteJson(dir / "backgrounds" / (stem + ".json"), j);
    }
}
