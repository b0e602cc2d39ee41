// Extension packages: listed in game.json under "extensions"; extensions/<stem>.json holds the
// package's files, functions and constants, and extensions/<stem>/ the files themselves.
#include "Project_Kinds.h"
#include "Project_Media.h"

#include "script/Extension_Class.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Builds one function from its JSON entry; each key read with a default keeps the value a fresh
// CExtensionFunction starts with when the key is left out.
CExtensionFunction LoadFunction(const ProjectObject& o) {
    CExtensionFunction f;
    f.s_name = o.Str("name");
    f.s_extname = o.Str("extname", "");
    f.s_kind = o.Int("kind", f.s_kind);
    f.s_id = o.Int("id");
    f.s_argcount = o.Int("argcount", f.s_argcount);
    if (o.Has("argtypes")) {
        auto types = Media_IntList(o, "argtypes", -1);
        // The list may be shorter than s_argtype, as the trimmed lists from SaveFunction are, and
        // entries past its end keep their defaults. A longer list is refused before any index past
        // the array is written.
        if (types.size() > size_t(kExtensionArgTypes))
            o.Fail("argtypes", "at most " + std::to_string(kExtensionArgTypes) + " types");
        for (size_t k = 0; k < types.size(); ++k) f.s_argtype[k] = types[k];
    }
    f.s_returntype = o.Int("returntype", f.s_returntype);
    return f;
}

// Writes every field. Only argtypes is shortened, so LoadFunction reads back a prefix and leaves
// the rest at their defaults. For example, a list ending in two real types loses those two.
json SaveFunction(const CExtensionFunction& f) {
    json j = json::object();
    j["name"] = f.s_name;
    j["extname"] = f.s_extname;
    j["kind"] = f.s_kind;
    j["id"] = f.s_id;
    j["argcount"] = f.s_argcount;
    // Trailing real types are the default and left out.
    size_t n = f.s_argtype.size();
    while (n > 0 && f.s_argtype[n - 1] == kExtTypeReal) --n;
    j["argtypes"] = std::vector<int32_t>(f.s_argtype.begin(), f.s_argtype.begin() + long(n));
    j["returntype"] = f.s_returntype;
    return j;
}

} // namespace

// Replaces the whole package list. The list is cleared first, then one package is built per slot
// in game.json order, each from extensions/<stem>.json and the files under extensions/<stem>/.
void Project_LoadExtensions(const fs::path& dir, const json& game) {
    auto& packages = Extension_Packages();
    packages.clear();
    for (const ProjectSlot& slot : Media_Slots(dir, game, "extensions")) {
        // Packages have no empty slots, so a null entry stops the load.
        if (!slot.exists)
            Project_Fail(dir / "game.json", "extensions", "an extension package cannot be null");
        fs::path file = dir / "extensions" / (slot.stem + ".json");
        fs::path folder = dir / "extensions" / slot.stem;
        json j = Project_ReadJson(file);
        ProjectObject o(j, file);
        CExtensionPackage p;
        p.s_name = slot.name;
        // A built game should not differ from build to build, so the folder defaults to the name.
        p.s_folder = o.Str("folder", slot.stem);
        p.s_key = o.Int("key", 0);
        for (const ProjectObject& fo : o.Array("files")) {
            CExtensionFile& f = p.s_includes.emplace_back();
            f.s_filename = fo.Str("filename");
            f.s_kind = fo.Int("kind", f.s_kind);
            f.s_init = fo.Str("init", "");
            f.s_final = fo.Str("final", "");
            for (const ProjectObject& fn : fo.Array("functions")) f.s_functions.push_back(LoadFunction(fn));
            for (const ProjectObject& c : fo.Array("constants"))
                f.s_constants.push_back({c.Str("name"), c.Str("value", "")});
            // Only files with data have bytes on disk. Their disk name is the "file" key when
            // present, otherwise the last part of s_filename, and it must be a plain name so it
            // cannot leave the folder.
            if (f.s_kind != kExtFileNoData)
                f.s_data =
                    Project_ReadBytes(folder / Media_PlainName(fo, "file", Project_FileName(f.s_filename)));
        }
        // Normalise runs once all files of the package are read, and before the package joins the
        // list.
        p.Normalise();
        packages.push_back(std::move(p));
    }
}

// Every package is listed as present. Project_MakeList fills stems in the same order as packages,
// so stems[i] names the JSON file and the folder of packages[i].
void Project_SaveExtensions(const fs::path& dir, json& game) {
    const auto& packages = Extension_Packages();
    std::vector<std::string> names;
    for (const auto& p : packages) names.push_back(p.s_name);
    std::vector<std::string> stems;
    game["extensions"] = Project_MakeList(names, std::vector<bool>(names.size(), true), stems);
    for (size_t i = 0; i < packages.size(); ++i) {
        const CExtensionPackage& p = packages[i];
        fs::path folder = dir / "extensions" / stems[i];
        json j = json::object();
        j["folder"] = p.s_folder;
        j["key"] = p.s_key;
        json files = json::array();
        std::vector<std::string> used;
        for (size_t k = 0; k < p.s_includes.size(); ++k) {
            const CExtensionFile& f = p.s_includes[k];
            json fj = json::object();
            fj["filename"] = f.s_filename;
            fj["kind"] = f.s_kind;
            fj["init"] = f.s_init;
            fj["final"] = f.s_final;
            json fns = json::array();
            for (const auto& fn : f.s_functions) fns.push_back(SaveFunction(fn));
            fj["functions"] = fns;
            json consts = json::array();
            for (const auto& c : f.s_constants) consts.push_back({{"name", c.s_name}, {"value", c.s_value}});
            fj["constants"] = consts;
            if (f.s_kind != kExtFileNoData) {
                // The file name comes from the game data; it only ever names a file inside the folder.
                std::string disk = Project_FileName(f.s_filename);
                // Two files of one package can share a file name, so a later one gets "~" and its
                // index appended. For example, a second "a.dll" at index 2 is written as
                // "a.dll~2".
                for (const auto& u : used)
                    if (u == disk) disk.append("~").append(std::to_string(k));
                used.push_back(disk);
                // The "file" key is written only for renamed files, which Project_LoadExtensions
                // needs to find their bytes; otherwise it falls back to the name taken from
                // s_filename.
                if (disk != Project_FileName(f.s_filename)) fj["file"] = disk;
                Project_WriteBytes(folder / disk, f.s_data);
            }
            files.push_back(fj);
        }
        j["files"] = files;
        Project_WriteJson(dir / "extensions" / (stems[i] + ".json"), j);
    }
}
