// Scripts: listed in game.json under "scripts"; script i is the code file scripts/<stem>.zvs.
#include "Project_Check.h"
#include "Project_Kinds.h"

#include "script/Script_State.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

void Project_LoadScripts(const fs::path& dir, const json& game) {
    auto& st = ScriptState();
    st.scripts.Clear();
    // A game without a "scripts" key passes a null value to Project_ParseList.
    const json& list = game.contains("scripts") ? game["scripts"] : json();
    auto slots = Project_ParseList(list, dir / "game.json", "scripts");
    for (size_t i = 0; i < slots.size(); ++i) {
        const ProjectSlot& slot = slots[i];
        // An empty entry keeps each script's index equal to its position in the list.
        if (!slot.exists) {
            st.scripts.Add(nullptr, "");
            continue;
        }
        auto script = std::make_unique<CScript>();
        fs::path file = dir / "scripts" / (slot.stem + ".zvs");
        script->s_text = Project_ReadText(file);
        // The site ties the script to its entry in game.json's list and to its .zvs file.
        Project_NoteSite(script.get(), {dir / "game.json", "scripts[" + std::to_string(i) + "]", file});
        st.scripts.Add(std::move(script), slot.name);
    }
    // Runs once, after the table is filled, and not once per script.
    st.RebuildScriptIndex();
}

void Project_SaveScripts(const fs::path& dir, json& game) {
    const auto& table = ScriptState().scripts;
    std::vector<bool> exists;
    for (const auto& item : table.items) exists.push_back(item != nullptr);
    std::vector<std::string> stems;
    game["scripts"] = Project_MakeList(table.names, exists, stems);
    // Each existing script's text is written as it is to <stem>.zvs.
    for (int i = 0; i < table.Count(); ++i)
        if (const CScript* script = table.Get(i))
            Project_WriteText(dir / "scripts" / (stems[size_t(i)] + ".zvs"), script->s_text);
}
