// The object: the template of instances, with its events per kind and number.
#pragma once

#include "world/Event_Class.h"

#include <array>
#include <map>

template <class T> struct CResourceTable;

// Event kinds.
enum : int32_t {
    EV_CREATE = 0,
    EV_DESTROY = 1,
    EV_ALARM = 2,
    EV_STEP = 3,
    EV_COLLISION = 4,
    EV_KEYBOARD = 5,
    EV_MOUSE = 6,
    EV_OTHER = 7,
    EV_DRAW = 8,
    EV_KEYPRESS = 9,
    EV_KEYRELEASE = 10,
    EV_TRIGGER = 11,
};
constexpr int kEventKinds = 12;
// Numbers of the other events (kind EV_OTHER).
enum : int32_t {
    EV_OTHER_OUTSIDE = 0,
    EV_OTHER_BOUNDARY = 1,
    EV_OTHER_GAME_START = 2,
    EV_OTHER_GAME_END = 3,
    EV_OTHER_ROOM_START = 4,
    EV_OTHER_ROOM_END = 5,
    EV_OTHER_NO_MORE_LIVES = 6,
    EV_OTHER_ANIMATION_END = 7,
    EV_OTHER_END_OF_PATH = 8,
    EV_OTHER_NO_MORE_HEALTH = 9,
    EV_OTHER_USER0 = 10, // to EV_OTHER_USER0 + 15
    EV_OTHER_CLOSE_BUTTON = 30,
    EV_OTHER_OUTSIDE_VIEW0 = 40,  // to + 7, one per view
    EV_OTHER_BOUNDARY_VIEW0 = 50, // to + 7, one per view
};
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
