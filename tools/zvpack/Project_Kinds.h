// Each resource kind of a project: Load reads the kind's files into the running state's tables,
// Save writes them from the tables. `game` is the parsed game.json; Save adds its own keys to it.
#pragma once

#include "Project_Common.h"

#include <nlohmann/json_fwd.hpp>

#define ZV_PROJECT_KIND(Kind)                                                                                \
    void Project_Load##Kind(const fs::path& dir, const nlohmann::json& game);                                \
    void Project_Save##Kind(const fs::path& dir, nlohmann::json& game);

ZV_PROJECT_KIND(Extensions)
ZV_PROJECT_KIND(Triggers)
ZV_PROJECT_KIND(Constants)
ZV_PROJECT_KIND(Sounds)
ZV_PROJECT_KIND(Sprites)
ZV_PROJECT_KIND(Backgrounds)
ZV_PROJECT_KIND(Paths)
ZV_PROJECT_KIND(Scripts)
ZV_PROJECT_KIND(Fonts)
ZV_PROJECT_KIND(TimeLines)
ZV_PROJECT_KIND(Objects)
ZV_PROJECT_KIND(Rooms) // also the room order and the last instance and tile ids
ZV_PROJECT_KIND(IncludedFiles)
ZV_PROJECT_KIND(GameInfo)

#undef ZV_PROJECT_KIND
