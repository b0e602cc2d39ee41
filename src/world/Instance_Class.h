// A live instance, reduced to what the script language needs until the world arrives: its id, its
// object, its own variables and the flags that hide it from code. The world extends this record with
// position, motion, drawing and events, and owns the room that holds instances.
#pragma once

#include "script/Variable_Class.h"

#include <cstdint>
#include <memory>
#include <vector>

class CInstance {
  public:
    CInstance() = default;
    CInstance(int32_t id, int32_t objectIndex) : i_id(id), i_objectindex(objectIndex) {}

    int32_t i_id = 0;
    int32_t i_objectindex = 0;
    CVariableList i_vars;
    bool i_marked = false;      // destroyed this frame; skipped everywhere, freed at the end of the frame
    bool i_deactivated = false; // taken out of play; code cannot reach it

    bool IsLive() const { return !i_marked && !i_deactivated; }
};

// The instances of the running room in their order. The world replaces this plain list with the room.
struct CInstanceTable {
    std::vector<std::unique_ptr<CInstance>> list;
    int32_t lastFound[2] = {-1, -1}; // positions of the last two instances found by id
    // Whether an object is the given one or one of its descendants; the world installs the real test.
    bool (*isA)(int32_t objectIndex, int32_t ancestor) = nullptr;
};

// Number of positions in the room's instance list and the instance at a position (marked ones
// included; callers skip them).
int32_t Instance_Count();
CInstance* Instance_At(int32_t pos);
// The instance with this id, marked or not, or null.
CInstance* Instance_Find(int32_t id);
// The live instances of an object and of its descendants, in the room's order.
void Instance_OfObject(int32_t objectIndex, std::vector<CInstance*>& out);
// Appends a new instance to the room (used by tests and tools until rooms exist).
CInstance* Instance_Add(int32_t id, int32_t objectIndex);
void Instance_ClearAll();
