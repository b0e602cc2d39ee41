// Shared pieces of the frame's event phases.
#pragma once

#include <cstdint>

class CInstance;

// For every object listed for (kind, number): its own instances, counted when the object is
// started, each unmarked one performing the event. With a filter, only instances it accepts.
using DispatchFilter = bool (*)(const CInstance* inst, const void* context);
void Dispatch_ForAll(int32_t kind, int32_t number, DispatchFilter accept = nullptr,
                     const void* context = nullptr);

// How the collision phase finds colliding pairs: the plain pair loop or the grid search. Both give
// the same events in the same order; the plain loop is kept for checking the other.
enum class CollisionSearch { Automatic, Plain, Grid };
void Collision_SetSearch(CollisionSearch mode);
void Collision_RunPhase(CollisionSearch mode);

// Advances an instance along its path (Instance_Path.cpp) and, when it reached an end, performs its
// end-of-path event.
void Instance_FollowPath(CInstance* inst);
