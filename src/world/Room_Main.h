// The room tables of the running game: the room resources, the room order and the id counters for
// instances and tiles. Kept room states, the current room and carried persistent instances join
// when rooms are run.
#pragma once

#include "core/Resource_Table.h"
#include "script/Variable_Class.h"

#include <cstdint>
#include <vector>

class CRoom;

constexpr int32_t kRoomOrderVersion = 700;

struct RoomState {
    RoomState();
    ~RoomState();
    RoomState(const RoomState&) = delete;
    RoomState& operator=(const RoomState&) = delete;

    CResourceTable<CRoom> rooms;
    std::vector<int32_t> order; // room numbers in play order; the game data always has at least one
    // Each new instance or tile anywhere takes the next number after these. Instance ids start above
    // the range of object indices.
    int32_t lastInstanceId = kInstanceIdBase;
    int32_t lastTileId = 10000000;
};

RoomState& Room_State();
CResourceTable<CRoom>& Room_Table();
std::vector<int32_t>& Room_Order();
