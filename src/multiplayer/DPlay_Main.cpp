// The multiplayer state, the queue of received messages and the packets of messages and data.
#include "multiplayer/DPlay_Main.h"

#include "core/Run_State.h"

#include <algorithm>
#include <cstring>

namespace {

// Four bytes, low byte first, whatever the host's byte order.
void PutInt32(std::vector<uint8_t>& b, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(u >> (8 * i)));
}

int32_t GetInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The cut keeps whole characters, so a long text never arrives with half a character at its end.
size_t CutLength(std::string_view s) {
    if (s.size() <= kPacketMaxText) return s.size();
    size_t n = kPacketMaxText;
    while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

} // namespace

// Byte 0 is the kind, bytes 1 to 4 the id and byte 5 the type. A string then has a 4-byte length
// and its bytes (10 + n in all); a real has its 8 bytes in host order (14 in all).
std::vector<uint8_t> MPlay_Encode(bool isMessage, int32_t id, const RValue& value) {
    std::vector<uint8_t> b;
    b.push_back(isMessage ? 1 : 0);
    PutInt32(b, id);
    if (value.IsString()) {
        const std::string_view s = value.Str();
        const size_t n = CutLength(s);
        b.push_back(1);
        PutInt32(b, int32_t(n));
        b.insert(b.end(), s.begin(), s.begin() + ptrdiff_t(n));
    } else {
        b.push_back(0);
        uint8_t raw[8];
        std::memcpy(raw, &value.val, 8);
        b.insert(b.end(), raw, raw + 8);
    }
    return b;
}

bool MPlay_Decode(const uint8_t* data, size_t size, TMess& out) {
    // Both flag bytes must be 0 or 1, and the size must match the layout exactly, so packets cut
    // short or carrying extra bytes are refused.
    if (size < 6 || data[0] > 1 || data[5] > 1) return false;
    const bool isString = data[5] == 1;
    TMess m;
    m.isMessage = data[0];
    m.id = GetInt32(data + 1);
    if (isString) {
        if (size < 10) return false;
        const int32_t n = GetInt32(data + 6);
        // A length over kPacketMaxText is refused even when the size agrees with it.
        if (n < 0 || size_t(n) > kPacketMaxText || size != 10 + size_t(n)) return false;
        m.value = RValue(std::string_view(reinterpret_cast<const char*>(data + 10), size_t(n)));
    } else {
        if (size != 14) return false;
        double v;
        std::memcpy(&v, data + 6, 8);
        m.value = RValue(v);
    }
    out = std::move(m);
    return true;
}

bool RMessageQueue::Add(TMess m) {
    // A full queue is first compacted; when every record is still unread the message is refused.
    if (records.size() >= kQueueCapacity) Compact();
    if (records.size() >= kQueueCapacity) return false;
    records.push_back(std::move(m));
    read.push_back(0);
    return true;
}

// Moves the unread records to the front in their order and drops the read ones, so earlier indices
// from Take change; readPos restarts at 0.
void RMessageQueue::Compact() {
    size_t keep = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (read[i]) continue;
        if (keep != i) records[keep] = std::move(records[i]);
        read[keep++] = 0;
    }
    records.resize(keep);
    read.resize(keep);
    readPos = 0;
}

bool RMessageQueue::Matches(size_t i, int32_t sender) const {
    // Sender 0 matches any sender, and a negative sender matches none.
    return !read[i] && sender >= 0 && (sender == 0 || records[i].sender == sender);
}

// Keeps readPos at the first unread record, so the scans skip the read prefix.
void RMessageQueue::AdvanceReadPos() {
    while (readPos < records.size() && read[readPos]) ++readPos;
}

// Marks the oldest matching record read and returns its index, or -1 when none matches.
int64_t RMessageQueue::Take(int32_t sender) {
    for (size_t i = readPos; i < records.size(); ++i) {
        if (!Matches(i, sender)) continue;
        read[i] = 1;
        AdvanceReadPos();
        return int64_t(i);
    }
    return -1;
}

size_t RMessageQueue::Count(int32_t sender) const {
    size_t n = 0;
    for (size_t i = readPos; i < records.size(); ++i) n += Matches(i, sender) ? 1 : 0;
    return n;
}

// Marks every matching record read without taking any out.
void RMessageQueue::MarkRead(int32_t sender) {
    for (size_t i = readPos; i < records.size(); ++i)
        if (Matches(i, sender)) read[i] = 1;
    AdvanceReadPos();
}

MultiplayerState& MPlay_State() {
    return g_Run->Get<MultiplayerState>();
}

// A lost connection ends the session here: the status and player list are reset the first time
// this finds it gone.
bool MPlay_InSession() {
    MultiplayerState& s = MPlay_State();
    if (s.sessionStatus == kSessionNone) return false;
    if (!s.connection || !s.connection->InSession()) {
        s.sessionStatus = kSessionNone;
        s.players.clear();
        return false;
    }
    return true;
}

// Indices outside 0 to kDataMaxIndex are ignored; the array grows to fit, and the new slots hold
// default values.
void MPlay_StoreData(int32_t index, const RValue& value) {
    if (index < 0 || index > kDataMaxIndex) return;
    MultiplayerState& s = MPlay_State();
    if (size_t(index) >= s.data.size()) s.data.resize(size_t(index) + 1);
    s.data[size_t(index)] = value;
}

// Packets that do not decode are dropped. Messages get their sender from the packet and are
// queued, and when Add refuses one it is not kept. Data packets are stored under their id.
void MPlay_TakeIn() {
    MultiplayerState& s = MPlay_State();
    if (!s.connection || s.sessionStatus == kSessionNone) return;
    s.connection->Poll();
    RNetPacket p;
    while (s.connection->Receive(p)) {
        TMess m;
        if (!MPlay_Decode(p.data.data(), p.data.size(), m)) continue;
        if (m.isMessage) {
            m.sender = int32_t(p.from);
            s.queue.Add(std::move(m));
        } else {
            MPlay_StoreData(m.id, m.value);
        }
    }
}

// The local player comes first, followed by the connection's players with the local id skipped, so
// it appears only once.
void MPlay_RebuildPlayers() {
    MultiplayerState& s = MPlay_State();
    s.players.clear();
    if (!MPlay_InSession()) return;
    s.players.push_back({s.localId, s.localName});
    for (RNetPlayer& p : s.connection->Players())
        if (p.id != s.localId) s.players.push_back(std::move(p));
}

// Leaves through the connection when there is one, and resets the status, player list and local id
// even when there is none.
void MPlay_EndSession() {
    MultiplayerState& s = MPlay_State();
    if (s.connection) s.connection->Leave();
    s.sessionStatus = kSessionNone;
    s.players.clear();
    s.localId = 0;
}
