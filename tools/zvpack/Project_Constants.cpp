// Constants: a list of {"name", "value"} in game.json under "constants", in the order they are defined.
#include "Project_Kinds.h"

#include "script/Code_Function.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

void Project_LoadConstants(const fs::path& dir, const json& game) {
    std::vector<std::pair<std::string, std::string>> list;
    ProjectObject root(game, dir / "game.json");
    for (const ProjectObject& c : root.Array("constants")) list.emplace_back(c.Str("name"), c.Str("value"));
    Constant_SetUser(list);
}

void Project_SaveConstants(const fs::path& dir, json& game) {
    const auto& list = Constant_User();
    if (list.empty()) {
        game.erase("constants");
        return;
    }
    json out = json::array();
    for (const auto& [name, value] : list) out.push_back({{"name", name}, {"value", value}});
    game["constants"] = out;
}
