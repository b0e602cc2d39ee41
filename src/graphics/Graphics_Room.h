// What room drawing and the drawing functions need from the world and the runner: the running room,
// its instances in drawing order with their drawing fields and draw events. Declared here; the
// runner implements the room, the world the instances.
#pragma once

#include <cstdint>

class CInstance;
class CRoom;

// The running room's record (backgrounds, tiles, views, size), or null between rooms.
const CRoom* DrawRoom_Current();

struct RDrawInstance {
    CInstance* inst = nullptr;
    bool visible = true;
    bool marked = false; // being destroyed
    bool hasDrawEvent = false;
    double depth = 0;
    int32_t sprite = -1;
    double image = 0; // image index
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0; // degrees
    int32_t blend = 0xFFFFFF;
    double alpha = 1;
};

// Sorts the running room's instances by depth, larger first, keeping the order of equal depths.
void DrawWorld_SortInstances();
// Instances of the running room; the count may grow while drawing (a draw event creates one).
int32_t DrawWorld_InstanceCount();
bool DrawWorld_InstanceAt(int32_t i, RDrawInstance& out);
// The drawing fields of one instance (for draw_self); false when it is not a live instance.
bool DrawWorld_Instance(CInstance* inst, RDrawInstance& out);
// Performs the draw event of the instance (with its parents' events).
void DrawWorld_PerformDraw(CInstance* inst);
