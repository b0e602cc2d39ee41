// Loading the game data: the container search, the header, the settings and every section.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CStream;

// Progress(percent, text) shown while loading.
using LoadProgressFn = std::function<void(int percent, const std::string& text)>;

enum class LoadStatus { Ok, Failed, ChecksumMismatch };

struct LoadOutcome {
    LoadStatus status = LoadStatus::Ok;
    std::string message; // the exact failure text when Failed
};

// Loads the game from the whole file image into the running state. tempDir receives the graphics
// support library file; empty skips writing it.
LoadOutcome Runner_LoadGame(std::vector<uint8_t> file, const std::string& tempDir,
                            const LoadProgressFn& progress);
LoadOutcome Runner_LoadGameFile(const std::string& path, const std::string& tempDir,
                                const LoadProgressFn& progress);

// The sections alone, from the unscrambled resources block.
LoadOutcome Runner_LoadResources(CStream& res, const LoadProgressFn& progress);

// Offset of the first marker at or after `from`, or -1.
int64_t Runner_FindMarker(const std::vector<uint8_t>& file, size_t from);
// Where the runner's own image ends in a file that starts with it (an ELF executable: past its
// furthest header table, section or segment); 0 when the file is not one or its headers do not add up.
size_t Runner_ImageEnd(const std::vector<uint8_t>& file);
// Where the search for the game's data starts: past the runner's image, and never before the fixed start.
size_t Runner_MarkerSearchStart(const std::vector<uint8_t>& file);

// The writer side, used by the packaging tool: the payload from the running state, and the whole
// container appended to a runner image (padded so the data lies past the marker search start).
// Fails with a message when the runner image itself holds a marker in the searched range.
struct GameHeader {
    int32_t CreationDay = 0;
    int32_t CreationSeconds = 0;
    int32_t SettingsVersion = 820;
    std::string SupportLibName = "zvgfx.bin";
    std::vector<uint8_t> SupportLib;
};
void Runner_WritePayload(CStream& out, const GameHeader& header);
bool Runner_WriteContainer(std::vector<uint8_t>& image, const CStream& payload, uint32_t seed,
                           std::string& error);
