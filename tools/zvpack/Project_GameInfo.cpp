// The game information: info/gameinfo.json with the window settings and info/gameinfo.rtf with the text.
#include "Project_Kinds.h"
#include "Project_Media.h"

#include "graphics/GameInfo_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

// Resets the game information first, so a missing gameinfo.json or gameinfo.rtf leaves the values
// Clear sets. A key that is left out keeps the current value, which it gets as its default.
void Project_LoadGameInfo(const fs::path& dir, const json& game) {
    CGameInfo& info = GameInfo_Get();
    info.Clear();
    fs::path file = dir / "info" / "gameinfo.json";
    json j = fs::exists(file) ? Project_ReadJson(file) : json::object();
    ProjectObject o(j, file);
    info.s_color = o.Int("color", info.s_color);
    // The JSON keys "showinside" and "pause" hold s_mimic and s_modal; Project_SaveGameInfo writes
    // the same keys.
    info.s_mimic = o.Bool("showinside", info.s_mimic);
    info.s_caption = o.Str("caption", info.s_caption);
    info.s_left = o.Int("left", info.s_left);
    info.s_top = o.Int("top", info.s_top);
    info.s_width = o.Int("width", info.s_width);
    info.s_height = o.Int("height", info.s_height);
    info.s_border = o.Bool("border", info.s_border);
    info.s_sizeable = o.Bool("sizeable", info.s_sizeable);
    info.s_ontop = o.Bool("ontop", info.s_ontop);
    info.s_modal = o.Bool("pause", info.s_modal);
    fs::path text = dir / "info" / "gameinfo.rtf";
    if (fs::exists(text)) info.s_text = Project_ReadText(text);
}

// Always writes both files, even when the values equal those after Clear, so the next load reads
// every field from disk.
void Project_SaveGameInfo(const fs::path& dir, json& game) {
    const CGameInfo& info = GameInfo_Get();
    json j = json::object();
    j["color"] = info.s_color;
    j["showinside"] = info.s_mimic;
    j["caption"] = info.s_caption;
    j["left"] = info.s_left;
    j["top"] = info.s_top;
    j["width"] = info.s_width;
    j["height"] = info.s_height;
    j["border"] = info.s_border;
    j["sizeable"] = info.s_sizeable;
    j["ontop"] = info.s_ontop;
    j["pause"] = info.s_modal;
    Project_WriteJson(dir / "info" / "gameinfo.json", j);
    Project_WriteText(dir / "info" / "gameinfo.rtf", info.s_text);
}
