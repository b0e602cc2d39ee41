// Built-in functions of objects, events and time lines.
#include "core/Resource_Table.h"
#include "core/Run_Error.h"
#include "core/Run_Hooks.h"
#include "script/Code_Function.h"
#include "script/Function_Args.h"
#include "script/Script_State.h"
#include "world/Action_Library.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/TimeLine_Class.h"
#include "world/World_Run.h"
#include "world/World_Texts.h"

#include <cmath>

namespace {

ZV_FUNCTION(f_event_perform) {
    CArgs a{args, argc};
    // Argument 0 is the event kind and argument 1 its number, run for self with other passed
    // along.
    PerformEvent(self, other, a.Int32(0), a.Int32(1));
}
ZV_FUNCTION(f_event_perform_object) {
    CArgs a{args, argc};
    // Argument 0 is the object whose event runs on self, followed by kind and number.
    if (self) PerformEventFrom(self, other, a.Int32(0), a.Int32(1), a.Int32(2));
}
ZV_FUNCTION(f_event_user) {
    CArgs a{args, argc};
    // The user event number is an offset from the first user event: 2 runs EV_OTHER_USER0 + 2.
    PerformEvent(self, other, EV_OTHER, EV_OTHER_USER0 + a.Int32(0));
}
ZV_FUNCTION(f_event_inherited) {
    // The event now running tells which object's event to inherit from.
    const REventState e = World_Run().current;
    const CObject* obj = Object_Table().Get(e.object);
    // Time line events have no parent to inherit from; an unknown object, a parent that does not
    // exist (such as -1) or a missing self also end the call.
    if (e.kind == kTimeLineEventKind || !obj || !Object_Table().Exists(obj->o_parent) || !self) return;
    // The parent's event of the same kind and number runs; if it calls event_inherited in turn,
    // the chain climbs one level per call.
    PerformEventFrom(self, other, obj->o_parent, e.kind, e.number);
}

// Null when argument 0 is not an existing object.
CObject* Obj(const CArgs& a) {
    return Object_Table().Get(a.Int32(0));
}

ZV_FUNCTION(f_object_exists) {
    result.SetReal(Obj(CArgs{args, argc}) ? 1 : 0);
}
ZV_FUNCTION(f_object_get_name) {
    CArgs a{args, argc};
    // The name is read from the table slot of the same index once the object is known to exist.
    result.SetString(Obj(a) ? Object_Table().names[size_t(a.Int32(0))] : "<undefined>");
}
// Each getter falls back to its own value for a missing object: -1 for sprite, mask and parent, 0
// for the rest.
#define ZV_OBJECT_GETTER(name, field, none)                                                                  \
    ZV_FUNCTION(name) {                                                                                      \
        const CObject* o = Obj(CArgs{args, argc});                                                           \
        result.SetReal(o ? double(o->field) : double(none));                                                 \
    }
ZV_OBJECT_GETTER(f_object_get_sprite, o_spriteindex, -1)
ZV_OBJECT_GETTER(f_object_get_solid, o_solid, 0)
ZV_OBJECT_GETTER(f_object_get_visible, o_visible, 0)
ZV_OBJECT_GETTER(f_object_get_depth, o_depth, 0)
ZV_OBJECT_GETTER(f_object_get_persistent, o_persistent, 0)
ZV_OBJECT_GETTER(f_object_get_mask, o_mask, -1)
ZV_OBJECT_GETTER(f_object_get_parent, o_parent, -1)
#undef ZV_OBJECT_GETTER

ZV_FUNCTION(f_object_is_ancestor) {
    // Arguments are the object and the ancestor asked about.
    CArgs a{args, argc};
    int32_t o = a.Int32(0), par = a.Int32(1);
    const CObject* obj = Object_Table().Get(o);
    // A missing object yields -1, which differs from the 0 of an object that has no such ancestor.
    if (!obj) return result.SetReal(-1);
    // The search starts at the parent, so an object with no parent (a negative o_parent) gives 0.
    result.SetReal(obj->o_parent >= 0 && Object_IsA(obj->o_parent, par) ? 1 : 0);
}

// A missing object is ignored silently; the conversion reads argument 1.
#define ZV_OBJECT_SETTER(name, field, conv)                                                                  \
    ZV_FUNCTION(name) {                                                                                      \
        CArgs a{args, argc};                                                                                 \
        if (CObject* o = Obj(a)) o->field = conv;                                                            \
    }
ZV_OBJECT_SETTER(f_object_set_sprite, o_spriteindex, a.Int32(1))
ZV_OBJECT_SETTER(f_object_set_solid, o_solid, a.Bool(1))
ZV_OBJECT_SETTER(f_object_set_visible, o_visible, a.Bool(1))
ZV_OBJECT_SETTER(f_object_set_depth, o_depth, a.Int32(1))
ZV_OBJECT_SETTER(f_object_set_persistent, o_persistent, a.Bool(1))
ZV_OBJECT_SETTER(f_object_set_mask, o_mask, a.Int32(1))
#undef ZV_OBJECT_SETTER

ZV_FUNCTION(f_object_set_parent) {
    CArgs a{args, argc};
    int32_t o = a.Int32(0), par = a.Int32(1);
    CObject* obj = Object_Table().Get(o);
    if (!obj) return;
    // Any negative parent clears the parent.
    if (par < 0) {
        obj->o_parent = -1;
    } else if (!Object_Table().Exists(par)) {
        ShowErrorInContext(WorldText::NoParent, false);
        return;
    } else if (Object_IsA(par, o)) {
        ShowErrorInContext(WorldText::ParentCycle, false);
        return;
    } else {
        obj->o_parent = par;
    }
    // Only reached after a change; both error paths return first, so nothing is rebuilt.
    Event_RebuildLists();
    // The recursive instance lists follow the parent chains.
    Instance_Table().RebuildLists();
}

ZV_FUNCTION(f_object_add) {
    // Returns the new object's index; the generated name begins with the given prefix.
    result.SetReal(Object_Table().AddGenerated(std::make_unique<CObject>(), "__newobject"));
}

// Deletes resource i of a table, kept until the frame ends (it may be running); false, after the
// message, when there is no such resource.
template <class T> bool RetireResource(CResourceTable<T>& t, int32_t i, const char* missing) {
    if (!t.Exists(i)) {
        ShowErrorInContext(missing, false);
        return false;
    }
    // The moved-from slot is left null, while the resource lives on until the frame ends.
    World_Retire(std::move(t.items[size_t(i)]));
    t.names[size_t(i)].clear();
    return true;
}

ZV_FUNCTION(f_object_delete) {
    CArgs a{args, argc};
    // The event lists are rebuilt only when the object was actually retired.
    if (RetireResource(Object_Table(), a.Int32(0), WorldText::DeleteObject)) Event_RebuildLists();
}

ZV_FUNCTION(f_object_event_clear) {
    CArgs a{args, argc};
    CObject* obj = Obj(a);
    int32_t kind = a.Int32(1), number = a.Int32(2);
    // The kind must lie in 0 to kEventKinds - 1; the number is only looked up in that kind's map.
    if (!obj || kind < 0 || kind >= kEventKinds) return;
    auto it = obj->o_events[size_t(kind)].find(number);
    if (it == obj->o_events[size_t(kind)].end()) return;
    // The actions may be running now, so each is retired before Clear empties the event.
    for (auto& act : it->second->e_actions) World_Retire(std::move(act));
    it->second->Clear();
    Event_RebuildLists();
}

ZV_FUNCTION(f_object_event_add) {
    CArgs a{args, argc};
    CObject* obj = Obj(a);
    int32_t kind = a.Int32(1), number = a.Int32(2);
    if (!obj || kind < 0 || kind >= kEventKinds) return;
    // CreateEvent may give null, and then nothing is added.
    CEvent* ev = obj->CreateEvent(kind, number);
    if (!ev) return;
    CAction& act = ev->AddCodeAction(a.StdStr(3));
    // A failed compile returns before the rebuild, with the action still added to the event.
    if (!act.Compile()) return;
    Event_RebuildLists();
}

// Time lines.

ZV_FUNCTION(f_timeline_exists) {
    CArgs a{args, argc};
    result.SetReal(TimeLine_Table().Exists(a.Int32(0)) ? 1 : 0);
}
ZV_FUNCTION(f_timeline_get_name) {
    CArgs a{args, argc};
    int32_t i = a.Int32(0);
    // As with objects, "<undefined>" stands for a missing index.
    result.SetString(TimeLine_Table().Exists(i) ? TimeLine_Table().names[size_t(i)] : "<undefined>");
}
ZV_FUNCTION(f_timeline_add) {
    result.SetReal(TimeLine_Table().AddGenerated(std::make_unique<CTimeLine>(), "__newtimeline"));
}
ZV_FUNCTION(f_timeline_delete) {
    CArgs a{args, argc};
    // Time lines need no event-list rebuild after deletion.
    RetireResource(TimeLine_Table(), a.Int32(0), WorldText::DeleteTimeLine);
}
ZV_FUNCTION(f_timeline_clear) {
    CArgs a{args, argc};
    CTimeLine* tl = TimeLine_Table().Get(a.Int32(0));
    if (!tl) return;
    // Each moment's event is retired before Clear, since it may be running.
    for (auto& ev : tl->s_event) World_Retire(std::move(ev));
    tl->Clear();
}
ZV_FUNCTION(f_timeline_moment_clear) {
    CArgs a{args, argc};
    CTimeLine* tl = TimeLine_Table().Get(a.Int32(0));
    if (!tl) return;
    // Find gives the moment's index, or a negative value when the time line has no such moment.
    int m = tl->Find(a.Int32(1));
    if (m >= 0) World_Retire(std::move(tl->s_event[size_t(m)]));
    // Called with the moment number whether or not Find found it.
    tl->DeleteMoment(a.Int32(1));
}
ZV_FUNCTION(f_timeline_moment_add) {
    CArgs a{args, argc};
    CTimeLine* tl = TimeLine_Table().Get(a.Int32(0));
    if (!tl) return;
    // AddMoment returns an index whose event may be null; the compile result is ignored.
    int m = tl->AddMoment(a.Int32(1));
    if (CEvent* ev = tl->Event(m)) ev->AddCodeAction(a.StdStr(2)).Compile();
}

ZV_FUNCTION(f_action_set_timeline) {
    CArgs a{args, argc};
    if (!self) return;
    self->i_timelineindex = a.Int32(0);
    // nearbyint rounds with the current rounding mode, by default to nearest with ties to even, so
    // 2.5 gives 2.
    self->i_timelineposition = std::nearbyint(a.Real(1));
    self->i_timelinerunning = true;
}
ZV_FUNCTION(f_action_timeline_set) {
    CArgs a{args, argc};
    if (!self) return;
    self->i_timelineindex = a.Int32(0);
    self->i_timelineposition = std::nearbyint(a.Real(1));
    // Argument 2 of 0 starts the time line; any other value leaves it paused. Looping needs
    // argument 3 to equal exactly 1.
    self->i_timelinerunning = a.Int(2) == 0;
    self->i_timelineloop = a.Int(3) == 1;
}
ZV_FUNCTION(f_action_timeline_start) {
    if (self) self->i_timelinerunning = true;
}
ZV_FUNCTION(f_action_timeline_pause) {
    if (self) self->i_timelinerunning = false;
}
ZV_FUNCTION(f_action_timeline_stop) {
    if (!self) return;
    // Stopping also rewinds to position 0, unlike pausing.
    self->i_timelineposition = 0;
    self->i_timelinerunning = false;
}
ZV_FUNCTION(f_action_set_timeline_position) {
    CArgs a{args, argc};
    if (!self) return;
    double p = std::nearbyint(a.Real(0));
    // The rounded value is added when relative: position 10 with argument 2.6 becomes 13.
    self->i_timelineposition = Function_ArgumentRelative() ? self->i_timelineposition + p : p;
}
ZV_FUNCTION(f_action_set_timeline_speed) {
    CArgs a{args, argc};
    if (!self) return;
    // Speed is not rounded, unlike position.
    self->i_timelinespeed = Function_ArgumentRelative() ? self->i_timelinespeed + a.Real(0) : a.Real(0);
}
ZV_FUNCTION(f_action_inherited) {
    // All arguments are forwarded, so the action behaves exactly like event_inherited.
    f_event_inherited(self, other, argc, result, args);
}

// object_name and timeline_name are aliases for the get_name functions.
const RFunctionEntry kObjectFunctions[] = {
    {"event_perform", 2, f_event_perform},
    {"event_perform_object", 3, f_event_perform_object},
    {"event_user", 1, f_event_user},
    {"event_inherited", 0, f_event_inherited},
    {"object_exists", 1, f_object_exists},
    {"object_get_name", 1, f_object_get_name},
    {"object_name", 1, f_object_get_name},
    {"object_get_sprite", 1, f_object_get_sprite},
    {"object_get_solid", 1, f_object_get_solid},
    {"object_get_visible", 1, f_object_get_visible},
    {"object_get_depth", 1, f_object_get_depth},
    {"object_get_persistent", 1, f_object_get_persistent},
    {"object_get_mask", 1, f_object_get_mask},
    {"object_get_parent", 1, f_object_get_parent},
    {"object_is_ancestor", 2, f_object_is_ancestor},
    {"object_set_sprite", 2, f_object_set_sprite},
    {"object_set_solid", 2, f_object_set_solid},
    {"object_set_visible", 2, f_object_set_visible},
    {"object_set_depth", 2, f_object_set_depth},
    {"object_set_persistent", 2, f_object_set_persistent},
    {"object_set_mask", 2, f_object_set_mask},
    {"object_set_parent", 2, f_object_set_parent},
    {"object_add", 0, f_object_add},
    {"object_delete", 1, f_object_delete},
    {"object_event_clear", 3, f_object_event_clear},
    {"object_event_add", 4, f_object_event_add},
    {"timeline_exists", 1, f_timeline_exists},
    {"timeline_get_name", 1, f_timeline_get_name},
    {"timeline_name", 1, f_timeline_get_name},
    {"timeline_add", 0, f_timeline_add},
    {"timeline_delete", 1, f_timeline_delete},
    {"timeline_clear", 1, f_timeline_clear},
    {"timeline_moment_clear", 2, f_timeline_moment_clear},
    {"timeline_moment_add", 3, f_timeline_moment_add},
    {"action_set_timeline", 2, f_action_set_timeline},
    {"action_timeline_set", 4, f_action_timeline_set},
    {"action_timeline_start", 0, f_action_timeline_start},
    {"action_timeline_pause", 0, f_action_timeline_pause},
    {"action_timeline_stop", 0, f_action_timeline_stop},
    {"action_set_timeline_position", 1, f_action_set_timeline_position},
    {"action_set_timeline_speed", 1, f_action_set_timeline_speed},
    {"action_inherited", 0, f_action_inherited},
};

} // namespace

// Registers the table under the WorldObjects family name.
ZV_FUNCTION_FAMILY(WorldObjects, kObjectFunctions);
