/*
 * Reads a project folder into the running state, writes it back, builds the game executable from
 * it, and reads a built game back. Loading checks the folder and game.json, clears the noted code
 * sites, then loads the game settings and each resource kind in the kKinds order. Saving runs the
 * same steps into one JSON object and writes game.json last. Building packs the running state
 * behind a runner image.
 */
#include "Project.h"

#include "Project_Check.h"
#include "Project_Kinds.h"
#include "core/Run_Global.h"
#include "driver/Runner_Load.h"
#include "core/Support_Stream.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

using nlohmann::json;

namespace {

// The load and save functions of one resource kind; Project_Load and Project_Save both walk kKinds
// in the same order.
struct Kind {
    void (*load)(const fs::path&, const json&);
    void (*save)(const fs::path&, json&);
};

// Resource kinds in the order the game data stores their sections.
const Kind kKinds[] = {
    {Project_LoadExtensions, Project_SaveExtensions},
    {Project_LoadTriggers, Project_SaveTriggers},
    {Project_LoadConstants, Project_SaveConstants},
    {Project_LoadSounds, Project_SaveSounds},
    {Project_LoadSprites, Project_SaveSprites},
    {Project_LoadBackgrounds, Project_SaveBackgrounds},
    {Project_LoadPaths, Project_SavePaths},
    {Project_LoadScripts, Project_SaveScripts},
    {Project_LoadFonts, Project_SaveFonts},
    {Project_LoadTimeLines, Project_SaveTimeLines},
    {Project_LoadObjects, Project_SaveObjects},
    {Project_LoadRooms, Project_SaveRooms},
    {Project_LoadIncludedFiles, Project_SaveIncludedFiles},
    {Project_LoadGameInfo, Project_SaveGameInfo},
};

} // namespace

void Project_Load(const fs::path& dir) {
    if (!fs::is_directory(dir)) Project_Fail(dir, "", "is not a project folder");
    json game = Project_ReadJson(dir / "game.json");
    if (!game.is_object()) Project_Fail(dir / "game.json", "", "expected an object");
    // Sites are keyed by item address, so entries left by an earlier load are dropped before the
    // loaders note new ones.
    Project_ClearSites();
    Project_LoadGame(dir, game);
    for (const Kind& k : kKinds) k.load(dir, game);
}

void Project_Save(const fs::path& dir) {
    fs::create_directories(dir);
    json game = json::object();
    Project_SaveGame(dir, game);
    // The kind savers add their lists to game (backgrounds writes game["backgrounds"]), so
    // game.json can only be written after every one has run.
    for (const Kind& k : kKinds) k.save(dir, game);
    Project_WriteJson(dir / "game.json", game);
}

void Project_BuildGame(const fs::path& runnerPath, const fs::path& outPath) {
    std::ifstream rf(runnerPath, std::ios::binary);
    if (!rf) Project_Fail(runnerPath, "", "runner cannot be read");
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(rf)), std::istreambuf_iterator<char>());
    // Reproducible builds: the scrambling seeds come from the game id.
    uint32_t seed = uint32_t(Run_Global().GameId) * 2654435761u + 12345u;
    CStream_SetWriterSeed(seed);
    CStream payload;
    GameHeader header;
    header.SettingsVersion = Run_Global().SettingsVersion ? Run_Global().SettingsVersion : 820;
    Runner_WritePayload(payload, header);
    std::string error;
    if (!Runner_WriteContainer(image, payload, seed, error)) Project_Fail(runnerPath, "", error);
    // The image goes to outPath with ".part" appended and is renamed only after it is written and
    // marked executable, so outPath only ever receives a complete image.
    fs::path tmp = outPath;
    tmp += ".part";
    Project_WriteBytes(tmp, image);
    fs::permissions(tmp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::rename(tmp, outPath);
}

void Project_ReadGame(const fs::path& gamePath) {
    LoadOutcome r = Runner_LoadGameFile(gamePath.string(), "", nullptr);
    // A checksum mismatch gets its own message; every other failed status passes on the runner's
    // message.
    if (r.status == LoadStatus::ChecksumMismatch)
        Project_Fail(gamePath, "", "the game data's checksum does not match");
    if (r.status != LoadStatus::Ok) Project_Fail(gamePath, "", r.message);
}
