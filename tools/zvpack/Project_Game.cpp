// game.json: the header fields, the game settings, the loading images and the library init code.
#include "Project_Check.h"
#include "Project.h"

#include "graphics/BM32_Bitmap.h"
#include "core/Run_Global.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Pairs a JSON key with the GameSettings member it fills. kBools and kInts drive both load and
// save, so each setting is read and written under one key.
struct BoolField {
    const char* key;
    bool GameSettings::*field;
};
struct IntField {
    const char* key;
    int32_t GameSettings::*field;
};

const BoolField kBools[] = {
    {"full_screen", &GameSettings::FullScreen},
    {"interpolate", &GameSettings::Interpolate},
    {"no_border", &GameSettings::NoBorder},
    {"show_cursor", &GameSettings::ShowCursor},
    {"sizeable", &GameSettings::Sizeable},
    {"stay_on_top", &GameSettings::StayOnTop},
    {"set_resolution", &GameSettings::SetResolution},
    {"no_buttons", &GameSettings::NoButtons},
    {"disable_screensaver", &GameSettings::DisableScreensaver},
    {"let_f4", &GameSettings::LetF4},
    {"let_f1", &GameSettings::LetF1},
    {"let_esc", &GameSettings::LetEsc},
    {"let_f5f6", &GameSettings::LetF5F6},
    {"let_f9", &GameSettings::LetF9},
    {"close_as_esc", &GameSettings::CloseAsEsc},
    {"freeze_on_lose_focus", &GameSettings::FreezeOnLoseFocus},
    {"show_load_bar", &GameSettings::ShowLoadBar},
    {"load_transparent", &GameSettings::LoadTransparent},
    {"scale_load_bar", &GameSettings::ScaleLoadBar},
    {"display_errors", &GameSettings::DisplayErrors},
    {"write_errors", &GameSettings::WriteErrors},
    {"abort_on_error", &GameSettings::AbortOnError},
    {"create_before_code", &GameSettings::CreateBeforeCode},
};

const IntField kInts[] = {
    {"scaling", &GameSettings::Scaling},        {"window_color", &GameSettings::WindowColor},
    {"color_depth", &GameSettings::ColorDepth}, {"resolution", &GameSettings::Resolution},
    {"frequency", &GameSettings::Frequency},    {"device_flags", &GameSettings::DeviceFlags},
    {"priority", &GameSettings::Priority},      {"load_alpha", &GameSettings::LoadAlpha},
    {"error_flags", &GameSettings::ErrorFlags}, {"reserved820", &GameSettings::Reserved820},
};

// A settings image: its JSON key, its member, and the fixed project path that Project_SaveGame
// writes it to.
struct ImageField {
    const char* key;
    std::shared_ptr<TBitmap32> GameSettings::*field;
    const char* file;
};
const ImageField kImages[] = {
    {"load_bar_back", &GameSettings::LoadBarBack, "loading/bar_back.png"},
    {"load_bar_front", &GameSettings::LoadBarFront, "loading/bar_front.png"},
    {"loading_image", &GameSettings::LoadingImage, "loading/image.png"},
};

// Writes two lowercase digits per byte, high nibble first: byte 0xAB gives "ab", so 16 bytes give
// the 32 digits Project_LoadGame expects.
std::string HexGuid(const std::array<uint8_t, 16>& g) {
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : g) {
        s.push_back(d[b >> 4]);
        s.push_back(d[b & 15]);
    }
    return s;
}

} // namespace

void Project_LoadGame(const fs::path& dir, const json& game) {
    fs::path file = dir / "game.json";
    ProjectObject g(game, file);
    RunGlobal& rg = Run_Global();
    rg.GameId = g.Int("game_id", 0);
    rg.DebugMode = g.Bool("debug", false);
    rg.SettingsVersion = g.Int("settings_version", 820);
    // settings_version defaults to 820, and anything below kSettingsMinVersion stops the load.
    if (rg.SettingsVersion < kSettingsMinVersion) g.Fail("settings_version", "must be 800 or more");
    // The GUID is cleared first, so a game.json without "guid" loads as all zero bytes.
    rg.GameGuid.fill(0);
    if (g.Has("guid")) {
        std::string hex = g.Str("guid");
        if (hex.size() != 32) g.Fail("guid", "expected 32 hexadecimal digits");
        for (size_t i = 0; i < 16; ++i) {
            auto nib = [&](char c) {
                if (!std::isxdigit(static_cast<unsigned char>(c)))
                    g.Fail("guid", "expected 32 hexadecimal digits");
                return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
            };
            // Each byte comes from two digits, the first being the high nibble: "3f" gives 0x3F.
            // Both upper- and lowercase digits are accepted.
            rg.GameGuid[i] = uint8_t(nib(hex[2 * i]) << 4 | nib(hex[2 * i + 1]));
        }
    }
    GameSettings& s = rg.Settings;
    // Settings restart from their defaults, so any key left out of "settings" keeps its default
    // value.
    s = GameSettings{};
    if (g.Has("settings")) {
        ProjectObject so = g.Obj("settings");
        for (const auto& f : kBools) s.*f.field = so.Bool(f.key, s.*f.field);
        for (const auto& f : kInts) s.*f.field = so.Int(f.key, s.*f.field);
        for (const auto& f : kImages) {
            if (!so.Has(f.key)) continue;
            std::string rel = so.Str(f.key);
            std::string err;
            // Image paths are relative to the project folder. An unreadable image stops the load
            // with the decoder's message.
            auto bm = TBitmap32_LoadPNG((dir / rel).string(), &err);
            if (!bm) so.Fail(f.key, "cannot read image \"" + rel + "\": " + err);
            s.*f.field = std::shared_ptr<TBitmap32>(std::move(bm));
        }
    }
    // Two bits of error_flags are mirrored into separate flags: bit 0 sets TreatUninitAsZero and
    // bit 1 sets StrictArguments, so error_flags 3 sets both.
    s.TreatUninitAsZero = (s.ErrorFlags & 1) != 0;
    s.StrictArguments = (s.ErrorFlags & 2) != 0;
    rg.LibInitCode.clear();
    if (g.Has("library_init")) {
        const json& list = g.Raw("library_init");
        if (!list.is_array()) g.Fail("library_init", "expected an array of file names");
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string())
                Project_Fail(file, "library_init[" + std::to_string(i) + "]", "expected a file name");
            rg.LibInitCode.push_back(Project_ReadText(dir / list[i].get<std::string>()));
        }
        // Sites are noted in a second loop because push_back in the first loop can move the
        // vector's strings. That would leave pointers taken earlier pointing at freed memory.
        for (size_t i = 0; i < list.size(); ++i)
            Project_NoteSite(&rg.LibInitCode[i], {file, "library_init[" + std::to_string(i) + "]",
                                                  dir / list[i].get<std::string>()});
    }
}

void Project_SaveGame(const fs::path& dir, json& game) {
    RunGlobal& rg = Run_Global();
    game["game_id"] = rg.GameId;
    // debug is written only when it is on; a missing key loads as off.
    if (rg.DebugMode) game["debug"] = true;
    // A settings version of 0 is saved as 820, the same default that Project_LoadGame uses.
    game["settings_version"] = rg.SettingsVersion ? rg.SettingsVersion : 820;
    game["guid"] = HexGuid(rg.GameGuid);
    const GameSettings defaults;
    const GameSettings& s = rg.Settings;
    json so = json::object();
    // Only what differs from the defaults, so the file says what this game chose.
    for (const auto& f : kBools)
        if (s.*f.field != defaults.*f.field) so[f.key] = s.*f.field;
    for (const auto& f : kInts)
        if (s.*f.field != defaults.*f.field) so[f.key] = s.*f.field;
    for (const auto& f : kImages) {
        const auto& bm = s.*f.field;
        if (!bm) continue;
        // The bars are stored only while the load bar is on.
        if (f.field != &GameSettings::LoadingImage && !s.ShowLoadBar) continue;
        // Each image goes to its fixed path under loading/, and the key holds that path so
        // Project_LoadGame can read it back.
        Project_WriteBytes(dir / f.file, TBitmap32_ToPNG(*bm));
        so[f.key] = f.file;
    }
    game["settings"] = so;
    json lib = json::array();
    // Each init code is written to library_init/<i>.zvs in order, so a load reads them back in the
    // same order. No list is written when there are none.
    for (size_t i = 0; i < rg.LibInitCode.size(); ++i) {
        std::string rel = "library_init/" + std::to_string(i) + ".zvs";
        Project_WriteText(dir / rel, rg.LibInitCode[i]);
        lib.push_back(rel);
    }
    if (!lib.empty()) game["library_init"] = lib;
}
