// The world's side of room drawing: the running room's instances, their drawing fields and their
// draw events.
#include "graphics/Graphics_Room.h"
#include "world/Room_Run.h"
#include "world/Object_Class.h"
#include "world/World_Run.h"

namespace {

// Copies the fields the drawing side reads; deactivated instances are reported as marked, and
// hasDrawEvent checks for draw subevent 0.
void Fill(const CInstance& i, RDrawInstance& out) {
    out.inst = const_cast<CInstance*>(&i);
    out.visible = i.i_visible;
    out.marked = i.i_marked || i.i_deactivated;
    out.hasDrawEvent = FindEvent(i.i_objectindex, EV_DRAW, 0) != nullptr;
    out.depth = i.i_depth;
    out.sprite = i.i_spriteindex;
    out.image = i.i_imageindex;
    out.x = i.i_x;
    out.y = i.i_y;
    out.xscale = i.i_imagescalex;
    out.yscale = i.i_imagescaley;
    out.angle = i.i_imageangle;
    out.blend = i.i_imageblend;
    out.alpha = i.i_imagealpha;
}

} // namespace

void DrawWorld_SortInstances() {
    if (CRunRoom* run = Room_Running()) run->inst.SortByDepth();
}

int32_t DrawWorld_InstanceCount() {
    CRunRoom* run = Room_Running();
    return run ? int32_t(run->inst.list.size()) : 0;
}

// Returns false when no room is running or the index is outside the list; sorting changes which
// instance an index gives.
bool DrawWorld_InstanceAt(int32_t i, RDrawInstance& out) {
    CRunRoom* run = Room_Running();
    if (!run || i < 0 || size_t(i) >= run->inst.list.size()) return false;
    Fill(*run->inst.list[size_t(i)], out);
    return true;
}

bool DrawWorld_Instance(CInstance* inst, RDrawInstance& out) {
    if (!inst) return false;
    Fill(*inst, out);
    return true;
}

// The instance is passed as both self and other.
void DrawWorld_PerformDraw(CInstance* inst) {
    PerformEvent(inst, inst, EV_DRAW, 0);
}
