/*
 * Reaches the room resources, room order and id counters kept in the run state, and reads and
 * writes them as stream sections. The room section is the resource table followed by the instance
 * and tile counters, in the same order on load and save. The room order is a separate section, led
 * by kRoomOrderVersion and a count.
 */
#include "world/Room_Main.h"

#include "world/Room_Class.h"
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "world/World_Game.h"

RoomState::RoomState() = default;
RoomState::~RoomState() = default;

RoomState& Room_State() {
    return g_Run->Get<RoomState>();
}
CResourceTable<CRoom>& Room_Table() {
    return Room_State().rooms;
}
std::vector<int32_t>& Room_Order() {
    return Room_State().order;
}
int32_t Room_NewInstanceId() {
    // Pre-increments, so the counter always holds the last id handed out.
    return ++Room_State().lastInstanceId;
}

bool Room_LoadSection(CStream& s) {
    RoomState& st = Room_State();
    if (!Resource_LoadSection(s, 800, st.rooms, [](CStream& e, CRoom& r) { return r.LoadFromStream(e); }))
        return false;
    st.lastInstanceId = s.ReadInteger();
    st.lastTileId = s.ReadInteger();
    return true;
}

void Room_SaveSection(CStream& s) {
    const RoomState& st = Room_State();
    Resource_SaveSection(s, 800, st.rooms, [](CStream& e, const CRoom& r) { r.SaveToStream(e); });
    s.WriteInteger(st.lastInstanceId);
    s.WriteInteger(st.lastTileId);
}

bool RoomOrder_LoadSection(CStream& s) {
    if (s.ReadInteger() != kRoomOrderVersion) return false;
    int32_t count = s.ReadInteger();
    // Fails before the clear, so a bad count leaves the old order as it was.
    if (count <= 0) return false;
    auto& order = Room_Order();
    order.clear();
    for (int32_t i = 0; i < count; ++i) order.push_back(s.ReadInteger());
    return true;
}

void RoomOrder_SaveSection(CStream& s) {
    const auto& order = Room_Order();
    s.WriteInteger(kRoomOrderVersion);
    s.WriteInteger(int32_t(order.size()));
    for (int32_t r : order) s.WriteInteger(r);
}
