// The world's running state: the event that is being performed, the per-kind event lists and the
// collision pairs the frame walks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CEvent;
class CInstance;

// Kind of the current event while a time line moment runs.
constexpr int32_t kTimeLineEventKind = 100000;

struct REventState {
    int32_t kind = -1;
    int32_t number = 0;
    int32_t object = -1; // holder of the running event (or the time line during a moment)
    int32_t action = 0;  // index of the running action
};

struct WorldRun {
    WorldRun();
    REventState current;
    // Action lists run on the executor's fast path (state looked up once per list, built-in routines
    // called straight); ZV_ACTIONS_GENERAL=1 keeps them on the general path.
    bool actionsFast = true;
    // Per kind, per event number: the objects having that event (own or inherited), ascending.
    std::vector<std::vector<std::vector<int32_t>>> lists;
    std::vector<std::pair<int32_t, int32_t>> colPairs;
    bool listsBuilt = false;
    // Objects, events and time lines taken away while code may still run inside them; freed at the
    // end of the frame.
    std::vector<std::shared_ptr<void>> retired;
};

WorldRun& World_Run();

template <class T> void World_Retire(std::unique_ptr<T> p) {
    if (p) World_Run().retired.push_back(std::shared_ptr<void>(std::move(p)));
}

// The event of `object` or its nearest ancestor; holder receives the index of the object holding it.
const CEvent* FindEvent(int32_t object, int32_t kind, int32_t number, int32_t* holder = nullptr);
void PerformEventFrom(CInstance* self, CInstance* other, int32_t object, int32_t kind, int32_t number);
void PerformEvent(CInstance* self, CInstance* other, int32_t kind, int32_t number);
void PerformEventForAll(int32_t kind, int32_t number);
// Runs an action list for (self, other) with the event state already set.
void Event_ExecuteActions(const CEvent& ev, CInstance* self, CInstance* other);
// The objects listed for (kind, number); empty when none.
const std::vector<int32_t>& Event_List(int32_t kind, int32_t number);
// Whether a room change, restart, end or load is pending.
bool World_Pending();
// Lets game code name resources (objects, sprites, rooms, ...) by their names.
void World_InstallNames();
// Lets error headings name the running event, object or time line moment.
void Event_InstallErrorContext();
// Event names as error headings show them.
std::string Event_Name(int32_t kind, int32_t number);
