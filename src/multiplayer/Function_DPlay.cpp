// Built-in functions of multiplayer sessions: connections, sessions, players, messages and shared data.
// Each answers 0 or "" when the connection or session it needs is missing.
#include "core/Run_Global.h"
#include "multiplayer/DPlay_Main.h"
#include "multiplayer/MPlay_Texts.h"
#include "script/Function_Args.h"

#include <algorithm>

namespace {

// Shorthand for MPlay_State(). Every function here reaches the connection, session, players, queue
// and shared data through it.
MultiplayerState& S() {
    return MPlay_State();
}

// A connection exists from a successful mplay_init_tcpip until mplay_end resets it. The session
// functions check this before they touch the connection.
bool Connected() {
    return S().connection != nullptr;
}

// A player argument: an id as a number, or a name looked up in a freshly built player list. -1 when
// no player has that name, so it matches nothing.
int32_t PlayerArg(const CArgs& a, int i) {
    // A string argument is read as a player name; anything else is read as an id. An id of 0
    // therefore reaches Take, Count and MarkRead as "any sender", and a negative one as "none".
    // The list is rebuilt first, so a player who joined since the last mplay_player_find can still
    // be found by name.
    if (!a.IsString(i)) return a.Int32(i);
    MPlay_RebuildPlayers();
    for (const RNetPlayer& p : S().players)
        if (p.name == a.Str(i)) return int32_t(p.id);
    return -1;
}

// The machine types of connection this platform has no line for.
ZV_FUNCTION(f_mplay_init_unavailable) {
    // Always answers 0 and changes no state, so mplay_connect_status keeps its previous value.
    result.SetReal(0);
}

ZV_FUNCTION(f_mplay_init_tcpip) {
    result.SetReal(0);
    // A second connection is refused while one is open; the first has to be closed with mplay_end.
    if (Connected()) return;
    const RunGlobal& rg = Run_Global();
    // Argument 0 goes in as text together with the game's GUID from the run globals. A null result
    // means failure and leaves connectStatus unchanged.
    S().connection = Platform_NetOpen(CArgs{args, argc}.Text(0), rg.GameGuid);
    if (!S().connection) return;
    S().connectStatus = kConnectTcpip;
    result.SetReal(1);
}

ZV_FUNCTION(f_mplay_connect_status) {
    result.SetReal(S().connectStatus);
}

ZV_FUNCTION(f_mplay_end) {
    // The session is ended before the connection is reset, so leaving it happens while the
    // connection still exists. The found sessions are cleared too, so old indices given to
    // mplay_session_join fail afterwards.
    MPlay_EndSession();
    S().connection.reset();
    S().connectStatus = kConnectNone;
    S().found.clear();
}

ZV_FUNCTION(f_mplay_ipaddress) {
    result.SetString(Platform_NetLocalAddress());
}

ZV_FUNCTION(f_mplay_session_mode) {
    // Takes effect only at the next mplay_session_create, which passes it to Host.
    S().migrate = CArgs{args, argc}.Bool(0);
}

ZV_FUNCTION(f_mplay_session_create) {
    CArgs a{args, argc};
    result.SetReal(0);
    // Refused without a connection and while already in a session. Host fills id, and only a
    // successful call makes it the local player's id and records the status and name.
    if (!Connected() || MPlay_InSession()) return;
    const std::string player = a.Text(2);
    uint32_t id = 0;
    if (!S().connection->Host(a.Text(0), a.Int32(1), S().migrate, player, id)) return;
    S().sessionStatus = kSessionHosting;
    S().localId = id;
    S().localName = player;
    result.SetReal(1);
}

ZV_FUNCTION(f_mplay_session_find) {
    result.SetReal(0);
    if (!Connected()) return;
    // Each search replaces the previous list, so the indices taken by mplay_session_name and
    // mplay_session_join refer to the latest search.
    S().found = S().connection->Search();
    result.SetReal(double(S().found.size()));
}

ZV_FUNCTION(f_mplay_session_name) {
    const int32_t i = CArgs{args, argc}.Int32(0);
    // Any index outside the latest search results, including a negative one, answers "".
    if (i >= 0 && size_t(i) < S().found.size()) return result.SetString(S().found[size_t(i)].name);
    result.SetString("");
}

ZV_FUNCTION(f_mplay_session_join) {
    CArgs a{args, argc};
    result.SetReal(0);
    const int32_t i = a.Int32(0);
    // The index is checked against the latest search before Join is tried. A failed Join leaves
    // the session status as it was.
    if (!Connected() || MPlay_InSession() || i < 0 || size_t(i) >= S().found.size()) return;
    const std::string player = a.Text(1);
    uint32_t id = 0;
    if (!S().connection->Join(S().found[size_t(i)], player, id)) return;
    S().sessionStatus = kSessionJoined;
    S().localId = id;
    S().localName = player;
    result.SetReal(1);
}

ZV_FUNCTION(f_mplay_session_status) {
    // Poll runs first so that events received since the last call count. MPlay_InSession is then
    // called only for its effect of noticing a session that ended with its host, which can change
    // sessionStatus before it is reported.
    if (S().connection) S().connection->Poll();
    MPlay_InSession();
    result.SetReal(S().sessionStatus);
}

ZV_FUNCTION(f_mplay_session_end) {
    MPlay_EndSession();
}

ZV_FUNCTION(f_mplay_player_find) {
    // The count includes the local player, who is entry 0 while in a session.
    MPlay_RebuildPlayers();
    result.SetReal(double(S().players.size()));
}

ZV_FUNCTION(f_mplay_player_name) {
    const int32_t i = CArgs{args, argc}.Int32(0);
    // Reads the list as last built. It is not rebuilt here, so it reflects the latest
    // mplay_player_find or name lookup.
    if (i >= 0 && size_t(i) < S().players.size()) return result.SetString(S().players[size_t(i)].name);
    result.SetString("");
}

ZV_FUNCTION(f_mplay_player_id) {
    const int32_t i = CArgs{args, argc}.Int32(0);
    result.SetReal(i >= 0 && size_t(i) < S().players.size() ? double(S().players[size_t(i)].id) : 0);
}

ZV_FUNCTION(f_mplay_data_write) {
    CArgs a{args, argc};
    result.SetReal(0);
    const int32_t ind = a.Int32(0);
    // The index range matches the range MPlay_StoreData accepts.
    if (ind < 0 || ind > kDataMaxIndex || !MPlay_InSession()) return;
    const std::vector<uint8_t> packet = MPlay_Encode(false, ind, a.Value(1));
    // The local copy is stored only after Send succeeds, so a failed send leaves the shared data
    // unchanged. guaranteedData chooses the delivery mode.
    if (!S().connection->Send(0, packet.data(), packet.size(), S().guaranteedData)) return;
    MPlay_StoreData(ind, a.Value(1));
    result.SetReal(1);
}

ZV_FUNCTION(f_mplay_data_read) {
    const int32_t ind = CArgs{args, argc}.Int32(0);
    result.SetReal(0);
    if (!MPlay_InSession()) return;
    // Waiting packets are taken in first, so updates from other players are visible. An index
    // never written, or beyond the data's size, answers 0.
    MPlay_TakeIn();
    if (ind >= 0 && size_t(ind) < S().data.size()) result = S().data[size_t(ind)];
}

ZV_FUNCTION(f_mplay_data_mode) {
    // Affects later mplay_data_write calls only.
    S().guaranteedData = CArgs{args, argc}.Bool(0);
}

// Shared by both send functions, which differ only in the guaranteed flag. An unknown name gives
// -1 and nothing is sent. A numeric id, 0 included, is passed to Send as given.
void SendMessage(RValue& result, RValue* args, int32_t argc, bool guaranteed) {
    CArgs a{args, argc};
    result.SetReal(0);
    if (!MPlay_InSession()) return;
    const int32_t to = PlayerArg(a, 0);
    if (to < 0) return;
    const std::vector<uint8_t> packet = MPlay_Encode(true, a.Int32(1), a.Value(2));
    if (S().connection->Send(uint32_t(to), packet.data(), packet.size(), guaranteed)) result.SetReal(1);
}

ZV_FUNCTION(f_mplay_message_send) {
    SendMessage(result, args, argc, false);
}

ZV_FUNCTION(f_mplay_message_send_guaranteed) {
    SendMessage(result, args, argc, true);
}

ZV_FUNCTION(f_mplay_message_receive) {
    result.SetReal(0);
    if (!MPlay_InSession()) return;
    MPlay_TakeIn();
    // Packets are taken in first. Take then marks the first unread record of that sender as read
    // and returns its index.
    const int64_t i = S().queue.Take(PlayerArg(CArgs{args, argc}, 0));
    if (i < 0) return;
    // The record is copied into current so that the message_id, value, player and name functions
    // still read it after a later Compact moves the records.
    S().current = S().queue.records[size_t(i)];
    result.SetReal(1);
}

ZV_FUNCTION(f_mplay_message_id) {
    // Before any message has been received, current holds TMess defaults, so this answers 0, as
    // mplay_message_player does.
    result.SetReal(S().current.id);
}

ZV_FUNCTION(f_mplay_message_value) {
    result = S().current.value;
}

ZV_FUNCTION(f_mplay_message_player) {
    result.SetReal(S().current.sender);
}

ZV_FUNCTION(f_mplay_message_name) {
    // The sender is looked up in a freshly rebuilt list. A player who has left is answered with
    // the UnknownPlayer text.
    MPlay_RebuildPlayers();
    for (const RNetPlayer& p : S().players)
        if (int32_t(p.id) == S().current.sender) return result.SetString(p.name);
    result.SetString(MPlayText::UnknownPlayer);
}

ZV_FUNCTION(f_mplay_message_count) {
    result.SetReal(0);
    if (!MPlay_InSession()) return;
    MPlay_TakeIn();
    // Counts the unread messages after taking in, so the count includes packets that have just
    // arrived.
    result.SetReal(double(S().queue.Count(PlayerArg(CArgs{args, argc}, 0))));
}

ZV_FUNCTION(f_mplay_message_clear) {
    if (!MPlay_InSession()) return;
    MPlay_TakeIn();
    // Marks the matching messages read. Compact then drops them, so they no longer take up room in
    // the queue's 4,000 records.
    S().queue.MarkRead(PlayerArg(CArgs{args, argc}, 0));
    S().queue.Compact();
}

// Each entry gives the script name, its argument count and its handler. The ipx, modem and serial
// entries take different counts but share the handler that answers 0.
const RFunctionEntry kMultiplayerFunctions[] = {
    {"mplay_init_ipx", 0, f_mplay_init_unavailable},
    {"mplay_init_tcpip", 1, f_mplay_init_tcpip},
    {"mplay_init_modem", 2, f_mplay_init_unavailable},
    {"mplay_init_serial", 5, f_mplay_init_unavailable},
    {"mplay_connect_status", 0, f_mplay_connect_status},
    {"mplay_end", 0, f_mplay_end},
    {"mplay_ipaddress", 0, f_mplay_ipaddress},
    {"mplay_session_mode", 1, f_mplay_session_mode},
    {"mplay_session_create", 3, f_mplay_session_create},
    {"mplay_session_find", 0, f_mplay_session_find},
    {"mplay_session_name", 1, f_mplay_session_name},
    {"mplay_session_join", 2, f_mplay_session_join},
    {"mplay_session_status", 0, f_mplay_session_status},
    {"mplay_session_end", 0, f_mplay_session_end},
    {"mplay_player_find", 0, f_mplay_player_find},
    {"mplay_player_name", 1, f_mplay_player_name},
    {"mplay_player_id", 1, f_mplay_player_id},
    {"mplay_data_write", 2, f_mplay_data_write},
    {"mplay_data_read", 1, f_mplay_data_read},
    {"mplay_data_mode", 1, f_mplay_data_mode},
    {"mplay_message_send", 3, f_mplay_message_send},
    {"mplay_message_send_guaranteed", 3, f_mplay_message_send_guaranteed},
    {"mplay_message_receive", 1, f_mplay_message_receive},
    {"mplay_message_id", 0, f_mplay_message_id},
    {"mplay_message_value", 0, f_mplay_message_value},
    {"mplay_message_player", 0, f_mplay_message_player},
    {"mplay_message_name", 0, f_mplay_message_name},
    {"mplay_message_count", 1, f_mplay_message_count},
    {"mplay_message_clear", 1, f_mplay_message_clear},
};

} // namespace

ZV_FUNCTION_FAMILY(Multiplayer, kMultiplayerFunctions);
