// Instance creation, change and destruction, and the searches over the room's instances by the
// object arguments of game code (-1 self, -2 other, -3 all, an object with its descendants, an id).
#pragma once

#include <cstdint>
#include <vector>

class CInstance;

// A new instance of object at (x, y) with the next id, its create event performed; null (after the
// error) when the object does not exist.
CInstance* CreateInstance(int32_t object, double x, double y);
// The destroy event, then the mark.
void DestroyInstance(CInstance* inst);
// Replaces the instance by one of another object with the same id and fields; returns the new one.
CInstance* ChangeInstance(CInstance* inst, int32_t object, bool perform);
// The unmarked instances an object argument stands for, in room order.
void Instance_Targets(int32_t obj, CInstance* self, CInstance* other, std::vector<CInstance*>& out);
// Whether instance inst matches an object argument (-3 all, an id, an object with its descendants).
bool Instance_Matches(const CInstance* inst, int32_t obj);
// The first unmarked matching instance colliding with inst placed at (x, y); null when none.
CInstance* InstanceAtPlace(CInstance* inst, int32_t obj, double x, double y, bool solidOnly = false);
bool PlaceFree(CInstance* inst, double x, double y);
bool PlaceEmpty(CInstance* inst, double x, double y);
// The room's size (640 by 480 without a running room).
void Room_Size(int32_t& w, int32_t& h);
