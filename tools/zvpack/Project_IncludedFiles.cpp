// Included files: listed in game.json under "includes" by their file names; includes/<stem>.json
// holds the settings and includes/data/<stem> the file's bytes.
#include "Project_Kinds.h"
#include "Project_Media.h"

#include "library/DataNew_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

// Rebuilds the data-file table from "includes" in game.json. The settings file may be missing, and
// then every field takes its default.
void Project_LoadIncludedFiles(const fs::path& dir, const json& game) {
    auto& table = DataFile_Table();
    table.clear();
    for (const ProjectSlot& slot : Media_Slots(dir, game, "includes")) {
        // Included files have no empty slots in the game data.
        if (!slot.exists) Project_Fail(dir / "game.json", "includes", "an included file cannot be null");
        fs::path file = dir / "includes" / (slot.stem + ".json");
        fs::path data = dir / "includes" / "data" / slot.stem;
        json j = fs::exists(file) ? Project_ReadJson(file) : json::object();
        ProjectObject o(j, file);
        auto f = std::make_unique<CDataFile>();
        // Whether includes/data/<stem> exists sets the defaults of "exists" and "store". A project
        // with only a data file therefore loads that file as stored.
        bool hasData = fs::exists(data);
        f->s_filename = slot.name;
        f->s_origname = o.Str("origname", "");
        f->s_exists = o.Bool("exists", hasData);
        f->s_store = o.Bool("store", hasData);
        // Bytes are read only when the file both exists and is stored; otherwise s_data stays
        // empty.
        if (f->s_exists && f->s_store) f->s_data = CStream(Project_ReadBytes(data));
        // The size defaults to the number of bytes read, for example 0 when nothing was read, but
        // an explicit "size" wins even when it differs.
        f->s_size = o.Int("size", int32_t(f->s_data.Size()));
        f->s_exportaction = o.Int("exportaction", f->s_exportaction);
        f->s_exportdir = o.Str("exportdir", "");
        f->s_overwrite = o.Bool("overwrite", f->s_overwrite);
        f->s_freedata = o.Bool("freedata", f->s_freedata);
        f->s_removeend = o.Bool("removeend", f->s_removeend);
        table.push_back(std::move(f));
    }
}

// Every entry is listed as present, and stems[i] from Project_MakeList names both files of
// table[i].
void Project_SaveIncludedFiles(const fs::path& dir, json& game) {
    const auto& table = DataFile_Table();
    std::vector<std::string> names;
    for (const auto& f : table) names.push_back(f->s_filename);
    std::vector<std::string> stems;
    game["includes"] = Project_MakeList(names, std::vector<bool>(names.size(), true), stems);
    for (size_t i = 0; i < table.size(); ++i) {
        const CDataFile& f = *table[i];
        json j = json::object();
        j["origname"] = f.s_origname;
        j["exists"] = f.s_exists;
        j["size"] = f.s_size;
        j["store"] = f.s_store;
        j["exportaction"] = f.s_exportaction;
        j["exportdir"] = f.s_exportdir;
        j["overwrite"] = f.s_overwrite;
        j["freedata"] = f.s_freedata;
        j["removeend"] = f.s_removeend;
        // Data is written under the same condition that the load reads it, so an entry that is not
        // stored has no data file.
        if (f.s_exists && f.s_store)
            Project_WriteBytes(dir / "includes" / "data" / stems[i], f.s_data.Data());
        Project_WriteJson(dir / "includes" / (stems[i] + ".json"), j);
    }
}
