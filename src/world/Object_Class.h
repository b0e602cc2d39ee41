// The object: the template of instances, with its events per kind and number.
#pragma once

#include "world/Event_Class.h"
#include "world/Event_Kinds.h"

#include <array>
#include <map>

template <class T> struct CResourceTable;

constexpr int32_t kObjectVersion = 430;

class CObject {
  public:
    CObject() { Clear(); }
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    void Clear();
    void Assign(const CObject& src);
    // The event of that kind and number, made empty when missing; none for a kind outside 0-11
    // or a negative number.
    CEvent* CreateEvent(int32_t kind, int32_t number);
    // The object's own event, only when it has at least one action.
    CEvent* GetEventDirect(int32_t kind, int32_t number) const;
    // Any own event of that kind with actions.
    bool HasEventDirect(int32_t kind) const;
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;

    int32_t o_spriteindex;
    bool o_solid;
    bool o_visible;
    int32_t o_depth;
    bool o_persistent;
    int32_t o_parent;
    int32_t o_mask;
    // Per kind, the events by number. Kept sparse: event numbers come from the game data (a
    // collision number is an object index), and an absent number behaves as an empty event.
    std::array<std::map<int32_t, std::unique_ptr<CEvent>>, kEventKinds> o_events;
};

CResourceTable<CObject>& Object_Table();
