/*
 * Holds an object resource's properties and its events, stored per event kind in maps from event
 * number to an owned CEvent, and reads and writes them in the resource stream format. Loading and
 * copying both start from Clear, so nothing from an earlier state survives. Events are made on
 * demand through CreateEvent. The object table lives in the world state, and the section functions
 * pass each object to the shared resource section loader and saver.
 */
#include "world/Object_Class.h"

#include "core/Resource_Table.h"
#include "core/Runner_Sections.h"
#include "world/World_Run.h"
#include "world/World_State.h"

void CObject::Clear() {
    o_spriteindex = -1;
    o_solid = false;
    o_visible = true;
    o_depth = 0;
    o_persistent = false;
    o_parent = -1;
    o_mask = -1;
    for (auto& kind : o_events) kind.clear();
}

void CObject::Assign(const CObject& src) {
    Clear();
    o_spriteindex = src.o_spriteindex;
    o_solid = src.o_solid;
    o_visible = src.o_visible;
    o_depth = src.o_depth;
    o_persistent = src.o_persistent;
    o_parent = src.o_parent;
    o_mask = src.o_mask;
    for (int k = 0; k < kEventKinds; ++k)
        for (const auto& [number, ev] : src.o_events[k]) CreateEvent(k, number)->Assign(*ev);
}

CEvent* CObject::CreateEvent(int32_t kind, int32_t number) {
    if (kind < 0 || kind >= kEventKinds || number < 0) return nullptr;
    // operator[] makes an empty slot when the number is new. A repeated number returns the
    // existing event.
    auto& slot = o_events[kind][number];
    if (!slot) slot = std::make_unique<CEvent>();
    return slot.get();
}

CEvent* CObject::GetEventDirect(int32_t kind, int32_t number) const {
    if (kind < 0 || kind >= kEventKinds) return nullptr;
    auto it = o_events[kind].find(number);
    // An event with no entries counts as absent, here and in HasEventDirect.
    return it != o_events[kind].end() && it->second->Count() > 0 ? it->second.get() : nullptr;
}

bool CObject::HasEventDirect(int32_t kind) const {
    if (kind < 0 || kind >= kEventKinds) return false;
    for (const auto& [number, ev] : o_events[kind])
        if (ev->Count() > 0) return true;
    return false;
}

bool CObject::LoadFromStream(CStream& s) {
    Clear();
    // A version mismatch returns false after Clear, leaving the object cleared.
    if (s.ReadInteger() != kObjectVersion) return false;
    o_spriteindex = s.ReadInteger();
    o_solid = s.ReadBoolean();
    o_visible = s.ReadBoolean();
    o_depth = s.ReadInteger();
    o_persistent = s.ReadBoolean();
    o_parent = s.ReadInteger();
    o_mask = s.ReadInteger();
    int32_t highest = s.ReadInteger();
    // The counter is int64, so ++kind cannot overflow when highest is INT32_MAX.
    for (int64_t kind = 0; kind <= highest; ++kind) {
        for (;;) {
            int32_t number = s.ReadInteger();
            // A negative number ends a kind's list; SaveToStream writes -1 for this.
            if (number < 0) break;
            CEvent* ev = kind < kEventKinds ? CreateEvent(int32_t(kind), number) : nullptr;
            // Kinds we do not know are read through and dropped.
            CEvent discard;
            (ev ? *ev : discard).LoadFromStream(s);
        }
    }
    return true;
}

void CObject::SaveToStream(CStream& s) const {
    s.WriteInteger(kObjectVersion);
    s.WriteInteger(o_spriteindex);
    s.WriteBoolean(o_solid);
    s.WriteBoolean(o_visible);
    s.WriteInteger(o_depth);
    s.WriteBoolean(o_persistent);
    s.WriteInteger(o_parent);
    s.WriteInteger(o_mask);
    // The highest kind index is written, so the loader reads exactly kEventKinds lists.
    s.WriteInteger(kEventKinds - 1);
    for (const auto& kind : o_events) {
        // Every stored event is written, including those with no entries that GetEventDirect
        // treats as absent.
        for (const auto& [number, ev] : kind) {
            s.WriteInteger(number);
            ev->SaveToStream(s);
        }
        s.WriteInteger(-1);
    }
}

CResourceTable<CObject>& Object_Table() {
    return World_State().objects;
}

bool Object_LoadSection(CStream& s) {
    // Code compiled from here on knows the resources by name.
    World_InstallNames();
    return Resource_LoadSection(s, 800, Object_Table(),
                                [](CStream& e, CObject& o) { return o.LoadFromStream(e); });
}

void Object_SaveSection(CStream& s) {
    Resource_SaveSection(s, 800, Object_Table(), [](CStream& e, const CObject& o) { o.SaveToStream(e); });
}
