// The state of the multiplayer functions: the connection and session, the player list, the queue of
// received messages, the shared data, and the packets that carry messages and data between players.
#pragma once

#include "platform/Platform_Net.h"
#include "script/Variable_Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum : int32_t {
    kConnectNone = 0,
    kConnectIpx = 1,
    kConnectTcpip = 2,
    kConnectModem = 3,
    kConnectSerial = 4
};
enum : int32_t { kSessionNone = 0, kSessionHosting = 1, kSessionJoined = 2 };

constexpr size_t kQueueCapacity = 4000;
constexpr int32_t kDataMaxIndex = 1000000;
// Longer strings are cut to this many bytes before they are sent.
constexpr size_t kPacketMaxText = 32000;

// One message or data update. For a received one, sender is the player it came from.
struct TMess {
    int32_t sender = 0;
    uint8_t isMessage = 0; // 1 a user message, 0 a shared-data update
    int32_t id = 0;        // the message number, or the data index
    RValue value;
};

// The packet of a message or data update: is-message (1 byte), id (int32 little-endian), is-string
// (1 byte), then either the text's byte count (int32, at most 32,000) and its bytes, or an 8-byte double.
std::vector<uint8_t> MPlay_Encode(bool isMessage, int32_t id, const RValue& value);
// False for anything that is not exactly one such packet (flags other than 0 or 1, a length out of
// range or not matching the bytes that came); out is then left alone.
bool MPlay_Decode(const uint8_t* data, size_t size, TMess& out);

// Received messages in arrival order, each read or not; `readPos` is the first unread one.
struct RMessageQueue {
    std::vector<TMess> records;
    std::vector<uint8_t> read;
    size_t readPos = 0;

    // Appends a message, first dropping the read ones when the queue is full; false when it is still
    // full and the message is dropped.
    bool Add(TMess m);
    // Drops the read records, keeping the others in order.
    void Compact();
    // The first unread record from sender (any when 0, none when negative), marked read; -1 when none.
    int64_t Take(int32_t sender);
    size_t Count(int32_t sender) const;
    void MarkRead(int32_t sender);

  private:
    bool Matches(size_t i, int32_t sender) const;
    void AdvanceReadPos();
};

struct MultiplayerState {
    std::unique_ptr<INetConnection> connection;
    int32_t connectStatus = kConnectNone;
    int32_t sessionStatus = kSessionNone;
    bool migrate = false;
    bool guaranteedData = false;
    std::vector<RNetSessionInfo> found;
    // Entry 0 is the local player once the list has been built in a session.
    std::vector<RNetPlayer> players;
    uint32_t localId = 0;
    std::string localName;
    RMessageQueue queue;
    std::vector<RValue> data;
    TMess current;
};

MultiplayerState& MPlay_State();

// True while a session lasts; notices a session that ended with its host.
bool MPlay_InSession();
// Takes in every packet waiting for the local player: messages are queued, data updates stored.
void MPlay_TakeIn();
// Rebuilds the player list: the local player first, then the others as the session lists them.
void MPlay_RebuildPlayers();
// Stores a data value, growing the shared data as needed; nothing outside 0 .. 1,000,000.
void MPlay_StoreData(int32_t index, const RValue& value);
// Leaves any session and forgets its players.
void MPlay_EndSession();
