// The world's state in the running game: the resource tables of objects, paths, time lines and
// triggers, and motion planning's grids and settings. Later pieces of the world keep theirs here too.
#pragma once

#include "core/Resource_Table.h"
#include "world/Motion_Potential.h"

#include <memory>
#include <vector>

class CGrid;
class CObject;
class CPath;
class CTimeLine;
class CTrigger;

struct WorldState {
    WorldState();
    ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    CResourceTable<CObject> objects;
    CResourceTable<CPath> paths;
    CResourceTable<CTimeLine> timelines;
    CResourceTable<CTrigger> triggers;
    // Motion planning: the grids (an empty slot for a destroyed one) and the steering settings.
    std::vector<std::unique_ptr<CGrid>> grids;
    RPotentialSettings potential;
};

// The world state of the running game (g_Run), made on first use.
WorldState& World_State();
