// The running room: a copy of a room resource with its live instances, the kept states of
// persistent rooms, the carried persistent instances, and room start, end and change.
#pragma once

#include "world/Room_Class.h"
#include "world/Instance_Class.h"

#include <memory>
#include <vector>

struct CRunRoom {
    CRoom room;
    CInstanceTable inst;
};

struct RoomRunState {
    RoomRunState() = default;
    ~RoomRunState();
    RoomRunState(const RoomRunState&) = delete;
    RoomRunState& operator=(const RoomRunState&) = delete;

    int32_t current = -1;
    // One slot per room number: the running copy, kept between visits when the room is persistent.
    std::vector<std::unique_ptr<CRunRoom>> kept;
    // Persistent instances on their way to the next room.
    std::vector<std::unique_ptr<CInstance>> carried;
};

RoomRunState& Room_Run();
// The running room, or null between rooms.
CRunRoom* Room_Running();
int32_t Room_Current();
// The room name for messages: "<undefined>" for a number without a room.
std::string Room_Name(int32_t n);
// Asks for room index with the transition kind; a room that does not exist is a fatal error.
void Room_Goto(int32_t index, int32_t transition);
// Requests for the room before or after the current one in the room order (fatal errors at the ends).
void Room_GotoPrevious();
void Room_GotoNext();
// The room before or after numb in the room order, -1 when there is none.
int32_t Room_OrderPrevious(int32_t numb);
int32_t Room_OrderNext(int32_t numb);
// Moves each visible view of the running room to follow its object or instance.
void Room_FollowViews();
// Runs code as room or instance creation code (errors reported, not fatal).
void Room_RunCreationCode(const std::string& code, CInstance* self, const std::string& what);
