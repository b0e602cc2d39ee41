// The world's state in the running game: the resource tables of objects, paths, time lines and
// triggers. Later pieces of the world (instances, event lists, motion planning) keep theirs here too.
#pragma once

#include "runner/Resource_Table.h"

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
};

// The world state of the running game (g_Run), made on first use.
WorldState& World_State();
