// Frame phases: previous positions, steps with their triggers, time lines, alarms, motion, the
// outside and boundary tests, removal of destroyed instances and animation.
#include "core/Resource_Table.h"
#include "world/Room_Run.h"
#include "core/Run_Error.h"
#include "core/Run_Hooks.h"
#include "script/Code_Class.h"
#include "world/Object_Class.h"
#include "world/Object_Main.h"
#include "world/Run_Handle.h"
#include "world/TimeLine_Class.h"
#include "world/TimeLine_Main.h"
#include "world/Trigger_Class.h"
#include "world/World_Run.h"
#include "world/World_Texts.h"

#include <cmath>

namespace {

// Walks the unmarked instances of every object that has the event, objects in list order. The lists
// are read again at each step, since events may change them; an object's count is taken when the walk
// reaches it. visit returns false to stop; the result tells whether the walk was stopped.
template <class Visit> bool ForEventInstances(int32_t kind, int32_t number, Visit visit) {
    // Event_List is read again for each k, so objects added to it during the walk are still
    // reached. The walk ends as soon as k passes the list's current size.
    CInstanceTable& t = Instance_Table();
    for (size_t k = 0;; ++k) {
        const auto& objs = Event_List(kind, number);
        if (k >= objs.size()) break;
        int32_t o = objs[k];
        // n is fixed when the object is reached, so instances added to it during its walk wait for
        // the next dispatch. The size check on i stops the walk if the list shrank.
        size_t n = t.OfObject(o).size();
        for (size_t i = 0; i < n; ++i) {
            const auto& list = t.OfObject(o);
            if (i >= list.size()) break;
            CInstance* inst = list[i];
            if (inst->i_marked) continue;
            if (!visit(inst)) return true;
        }
    }
    return false;
}

} // namespace

// The filter is asked when the walk reaches each instance, so it sees moves made by earlier
// events. A rejected instance is skipped and the walk goes on.
void Dispatch_ForAll(int32_t kind, int32_t number, DispatchFilter accept, const void* context) {
    ForEventInstances(kind, number, [&](CInstance* inst) {
        if (accept && !accept(inst, context)) return true;
        PerformEvent(inst, inst, kind, number);
        return !World_Pending();
    });
}

namespace {

// Triggers of this moment run in index order. An instance performs the trigger event only when the
// condition returns a real of at least 0.5: 1 fires, 0.4 does not, and a string never does. A
// failing condition shows its error and the walk moves on to the next instance. Only a pending
// room change stops all remaining triggers.
void Triggers(int32_t moment) {
    const auto& table = Trigger_Table();
    for (int32_t idx = 0; idx < table.Count(); ++idx) {
        const CTrigger* trig = table.Get(idx);
        if (!trig || trig->i_moment != moment) continue;
        const CCode* cond = Trigger_Code(idx);
        // Triggers without condition code, or with no object listening, are skipped.
        if (!cond || Event_List(EV_TRIGGER, idx).empty()) continue;
        bool stopped = ForEventInstances(EV_TRIGGER, idx, [&](CInstance* inst) {
            RValue r;
            if (!cond->Execute(inst, inst, r)) {
                std::string message = Code_ErrorText();
                Code_ClearError();
                ShowError(WorldText::TriggerError + trig->i_name + "\r\n" + message, false);
                return true;
            }
            if (r.IsReal() && r.val >= 0.5) PerformEvent(inst, inst, EV_TRIGGER, idx);
            return !World_Pending();
        });
        if (stopped) return;
    }
}

void StepPhase(int32_t moment, int32_t number) {
    // A moment's triggers always run before that moment's step event.
    Triggers(moment);
    if (World_Pending()) return;
    Dispatch_ForAll(EV_STEP, number);
}

// Outside and boundary tests of one instance against a rectangle.
bool Outside(const CInstance* i, double l, double t, double r, double b) {
    // With a shape, an instance is outside only when its box lies wholly beyond an edge, and
    // touching counts as inside. With a 640-wide room, a box whose left edge is 641 is outside,
    // but one at 640 is not. Without a shape, its position point is tested instead.
    if (i->HasShape())
        return i->i_bbox.right < l || i->i_bbox.left > r || i->i_bbox.bottom < t || i->i_bbox.top > b;
    return i->i_x < l || i->i_x > r || i->i_y < t || i->i_y > b;
}
// With a shape, the test is true whenever any part of the box crosses an edge, so a box wholly
// outside also passes. Without a shape, it is the same as Outside.
bool Boundary(const CInstance* i, double l, double t, double r, double b) {
    if (i->HasShape())
        return !(i->i_bbox.left >= l && i->i_bbox.right <= r && i->i_bbox.top >= t && i->i_bbox.bottom <= b);
    return Outside(i, l, t, r, b);
}

// The rectangle the filters of the outside phase test against.
struct Area {
    double l = 0, t = 0, r = 0, b = 0;
};
bool AcceptOutside(const CInstance* i, const void* c) {
    const Area& a = *static_cast<const Area*>(c);
    return Outside(i, a.l, a.t, a.r, a.b);
}
bool AcceptBoundary(const CInstance* i, const void* c) {
    const Area& a = *static_cast<const Area*>(c);
    return Boundary(i, a.l, a.t, a.r, a.b);
}

} // namespace

// Marked instances are saved too. These are the values PutBack restores after a collision with a
// solid instance.
void Frame_SavePrevious() {
    for (CInstance* i : Instance_Table().list) {
        i->i_xprevious = i->i_x;
        i->i_yprevious = i->i_y;
        i->i_pathpositionprevious = i->i_pathposition;
    }
}

void Frame_BeginStep() {
    StepPhase(TRIGGER_BEGIN, EV_STEP_BEGIN);
}
void Frame_Step() {
    StepPhase(TRIGGER_MIDDLE, EV_STEP_NORMAL);
}
void Frame_EndStep() {
    StepPhase(TRIGGER_END, EV_STEP_END);
}

// All alarm 0 events run before any alarm 1 events. Only instances of objects with that alarm
// event count down, and a negative timer is off. A timer of 2 reaches 1, then 0 and fires, and on
// the next frame it drops to -1 and stops.
void Frame_Alarms() {
    CInstanceTable& t = Instance_Table();
    for (int32_t a = 0; a < kAlarmCount; ++a) {
        for (size_t k = 0;; ++k) {
            const auto& objs = Event_List(EV_ALARM, a);
            if (k >= objs.size()) break;
            int32_t o = objs[k];
            size_t n = t.OfObject(o).size();
            for (size_t i = 0; i < n; ++i) {
                const auto& list = t.OfObject(o);
                if (i >= list.size()) break;
                CInstance* inst = list[i];
                if (inst->i_marked || inst->i_timer[size_t(a)] < 0) continue;
                if (--inst->i_timer[size_t(a)] == 0) PerformEvent(inst, inst, EV_ALARM, a);
                if (World_Pending()) return;
            }
        }
    }
}

// Instances created during this walk, beyond the count n taken first, start their time lines in
// the next frame.
void Frame_TimeLines() {
    CInstanceTable& t = Instance_Table();
    size_t n = t.list.size();
    for (size_t p = 0; p < n && p < t.list.size(); ++p) {
        CInstance* inst = t.list[p];
        if (inst->i_marked) continue;
        TimeLine_Advance(inst);
        if (World_Pending()) return;
    }
}

void Frame_Motion() {
    CInstanceTable& t = Instance_Table();
    // Instances made by an end-of-path event start moving in the next step.
    size_t n = t.list.size();
    for (size_t p = 0; p < n && p < t.list.size(); ++p) {
        CInstance* inst = t.list[p];
        // Speed is adapted and the path followed before the position moves by hspeed and vspeed.
        inst->Adapt_Speed();
        Instance_FollowPath(inst);
        inst->SetPosition(inst->i_x + inst->i_hspeed, inst->i_y + inst->i_vspeed);
    }
}

void Frame_Outside() {
    CRunRoom* run = Room_Running();
    if (!run) return;
    const CRoom& room = run->room;
    // Room tests use the area from 0,0 to the room's width and height.
    Area area{0, 0, double(room.r_width), double(room.r_height)};
    Dispatch_ForAll(EV_OTHER, EV_OTHER_OUTSIDE, AcceptOutside, &area);
    if (World_Pending()) return;
    Dispatch_ForAll(EV_OTHER, EV_OTHER_BOUNDARY, AcceptBoundary, &area);
    if (World_Pending() || !room.r_enableviews) return;
    for (int v = 0; v < kRoomViews; ++v) {
        const CView& view = Room_Running()->room.r_view[size_t(v)];
        if (!view.visible) continue;
        // Each visible view uses its own area: a view at 100,50 of size 320x240 gives 100 to 420
        // across and 50 to 290 down.
        Area va{double(view.xview), double(view.yview), double(view.xview) + view.wview,
                double(view.yview) + view.hview};
        Dispatch_ForAll(EV_OTHER, EV_OTHER_OUTSIDE_VIEW0 + v, AcceptOutside, &va);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_OTHER, EV_OTHER_BOUNDARY_VIEW0 + v, AcceptBoundary, &va);
        if (World_Pending()) return;
    }
}

void Frame_Collisions() {
    Collision_RunPhase(CollisionSearch::Automatic);
}

void Frame_RemoveDestroyed() {
    // Marked instances leave the table here. Until this point, the other phases skip them by their
    // mark.
    Instance_Table().RemoveMarked();
    World_Run().retired.clear();
}

void Frame_Animation() {
    CInstanceTable& t = Instance_Table();
    size_t n = t.list.size();
    for (size_t p = 0; p < n && p < t.list.size(); ++p) {
        CInstance* inst = t.list[p];
        if (inst->i_marked) continue;
        inst->i_imageindex += inst->i_imagespeed;
        int32_t count = inst->ImageCount();
        // When the whole part of the index reaches the image count, the index wraps by that count
        // and the animation-end event fires. With 4 images, index 3.5 and speed 0.75, the index
        // reaches 4.25 and becomes 0.25. A negative speed never fires it here.
        if (std::floor(inst->i_imageindex) >= count) {
            inst->i_imageindex -= count;
            PerformEvent(inst, inst, EV_OTHER, EV_OTHER_ANIMATION_END);
        }
    }
}

void Event_NoMoreLives() {
    PerformEventForAll(EV_OTHER, EV_OTHER_NO_MORE_LIVES);
}

void Event_NoMoreHealth() {
    PerformEventForAll(EV_OTHER, EV_OTHER_NO_MORE_HEALTH);
}

void Frame_CloseButton() {
    PerformEventForAll(EV_OTHER, EV_OTHER_CLOSE_BUTTON);
}
