// Helpers shared by the media kinds of the project format: images as PNG files, lists of integers,
// plain file names, and the resource list of a kind in game.json.
#pragma once

#include "Project_Common.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct TBitmap32;

// The slots of a kind from game.json (missing key: no resources).
std::vector<ProjectSlot> Media_Slots(const fs::path& dir, const nlohmann::json& game, const char* kind);

// Writes the image as PNG when it has pixels; an image without pixels writes no file and returns its
// size for the JSON, else null.
nlohmann::json Media_SaveImage(const fs::path& png, const TBitmap32& bm);
// Reads the PNG when it exists; otherwise an image without pixels of the size in `sizeKey` (an array
// [width, height]) of `o`. A missing PNG is an error when the size has pixels, or when there is no
// size and the image is required; an optional one is then 0 x 0.
TBitmap32 Media_LoadImage(const fs::path& png, const ProjectObject& o, const char* sizeKey, bool required);

// An array of exactly n integers (n < 0: any length).
std::vector<int32_t> Media_IntList(const ProjectObject& o, const char* key, int n);
// A file name that stays inside its folder: not empty, no separators, not "." or "..".
std::string Media_PlainName(const ProjectObject& o, const char* key, const std::string& def);
bool Media_IsPlainName(const std::string& name);
