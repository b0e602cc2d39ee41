// Sounds: sounds/<stem>.json and the sound file itself beside it.
#include "Project_Kinds.h"
#include "Project_Media.h"

#include "core/Support_Stream.h"
#include "sound/Sound_Class.h"

#include <nlohmann/json.hpp>

#include <cctype>

using nlohmann::json;

namespace {

// The data file keeps the sound's extension when it is an ordinary one; anything else in the
// extension (separators, dots, odd characters) must not shape the path, so such files end in ".dat".
std::string DataFileName(const std::string& stem, const std::string& ext) {
    bool ok = ext.size() >= 2 && ext.size() <= 16 && ext[0] == '.';
    for (size_t i = 1; ok && i < ext.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(ext[i]);
        ok = std::isalnum(c) || c == '_' || c == '-';
    }
    // ".json" would take the place of the sound's own description.
    std::string lower = ext;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    ok = ok && lower != ".json";
    return stem + (ok ? ext : std::string(".dat"));
}

} // namespace

void Project_LoadSounds(const fs::path& dir, const json& game) {
    auto& table = Sound_Table();
    table.Clear();
    for (const ProjectSlot& slot : Media_Slots(dir, game, "sounds")) {
        if (!slot.exists) {
            table.Add(nullptr, "");
            continue;
        }
        fs::path file = dir / "sounds" / (slot.stem + ".json");
        json j = Project_ReadJson(file);
        ProjectObject o(j, file);
        auto snd = std::make_unique<CSound>();
        snd->s_kind = o.Int("kind", kSoundNormal);
        snd->s_extension = o.Str("extension", "");
        snd->s_origname = o.Str("origname", "");
        snd->s_effects = o.Int("effects", 0);
        snd->s_volume = o.Real("volume", 1);
        snd->s_pan = o.Real("pan", 0);
        snd->s_preload = o.Bool("preload", true);
        // Without a "file" field the data is the file named after the sound, when there is one.
        std::string fallback = DataFileName(slot.stem, snd->s_extension);
        if (o.Has("file") || fs::exists(dir / "sounds" / fallback)) {
            std::string data = Media_PlainName(o, "file", fallback);
            snd->s_sound = std::make_unique<CStream>(Project_ReadBytes(dir / "sounds" / data));
        }
        table.Add(std::move(snd), slot.name);
    }
}

void Project_SaveSounds(const fs::path& dir, json& game) {
    const auto& table = Sound_Table();
    std::vector<bool> exists;
    for (const auto& item : table.items) exists.push_back(item != nullptr);
    std::vector<std::string> stems;
    game["sounds"] = Project_MakeList(table.names, exists, stems);
    for (int i = 0; i < table.Count(); ++i) {
        const CSound* snd = table.Get(i);
        if (!snd) continue;
        const std::string& stem = stems[size_t(i)];
        json j = json::object();
        j["kind"] = snd->s_kind;
        j["extension"] = snd->s_extension;
        j["origname"] = snd->s_origname;
        j["effects"] = snd->s_effects;
        j["volume"] = snd->s_volume;
        j["pan"] = snd->s_pan;
        j["preload"] = snd->s_preload;
        if (snd->s_sound) {
            std::string data = DataFileName(stem, snd->s_extension);
            j["file"] = data;
            Project_WriteBytes(dir / "sounds" / data, snd->s_sound->Data());
        }
        Project_WriteJson(dir / "sounds" / (stem + ".json"), j);
    }
}
