// Sessions over ENet. The host is the hub: every player holds one connection, to the host, which
// numbers the players, tells them who is in the session and passes their packets on, stamped with
// the id of the connection they came in on. Searches are plain datagrams to the host's port, answered
// from the host's own socket before ENet looks at them. With migration, when the host goes, the
// player who joined first after it takes over on its own socket and the others connect to it.
#include "platform/Platform_Net.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <utility>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kPeerLimit = 64;
constexpr enet_uint8 kReliableChannel = 0, kUnreliableChannel = 1;
// Above the largest game packet (a string of 32,000 bytes and its header) and any roster we send.
constexpr size_t kMaxPacket = 65536;
constexpr char kQueryMagic[4] = {'Z', 'V', 'M', 'Q'};
constexpr char kAnswerMagic[4] = {'Z', 'V', 'M', 'A'};
constexpr size_t kNameMax = 256;
// A search is padded to at least the size of the largest answer, so that a forged sender address can
// never make a host send more than it was sent.
constexpr size_t kQuerySize = 4 + 16 + 16 + 4 + 4 + 2 + kNameMax;

enum Kind : uint8_t {
    kHello = 1,   // joiner -> host: game, session, the id it had before a migration (0: new), name
    kWelcome = 2, // host -> joiner: its id, the host's id, migration, limit, session name
    kRoster = 3,  // host -> all: the host's id and every player's id, address, port and name
    kData = 4,    // player -> host: addressee (0: all) and the game's bytes
    kRelay = 5,   // host -> player: sender and the game's bytes
};

// Little-endian writing and bounds-checked reading of the control packets.
struct Writer {
    std::vector<uint8_t> b;
    void U8(uint8_t v) { b.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    void Bytes(const void* p, size_t n) {
        const uint8_t* s = static_cast<const uint8_t*>(p);
        b.insert(b.end(), s, s + n);
    }
    void Name(const std::string& s) {
        const size_t n = std::min(s.size(), kNameMax);
        U16(uint16_t(n));
        Bytes(s.data(), n);
    }
};

struct Reader {
    const uint8_t* p;
    size_t n;
    bool ok = true;
    bool Take(void* out, size_t k) {
        if (!ok || k > n) return ok = false;
        if (k) std::memcpy(out, p, k);
        p += k, n -= k;
        return true;
    }
    uint8_t U8() {
        uint8_t v = 0;
        Take(&v, 1);
        return v;
    }
    uint16_t U16() { return uint16_t(U8() | U8() << 8); }
    uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
    std::string Name() {
        const uint16_t k = U16();
        if (k > kNameMax || k > n) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p), k);
        p += k, n -= k;
        return s;
    }
};

struct RMember {
    uint32_t id = 0;
    std::string name;
    uint32_t address = 0;
    uint16_t port = 0;
    ENetPeer* peer = nullptr; // the host's connection to it; null for the host itself
};

bool EnetReady() {
    static const bool ok = enet_initialize() == 0;
    return ok;
}

RNetGuid RandomGuid() {
    std::random_device rd;
    RNetGuid g;
    for (auto& b : g) b = uint8_t(rd());
    return g;
}

int MillisLeft(Clock::time_point end) {
    return int(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}

class CEnetConnection;
// Which connection owns an ENet host, for the search answers its socket gives.
std::map<ENetHost*, CEnetConnection*>& Owners() {
    static std::map<ENetHost*, CEnetConnection*> m;
    return m;
}

class CEnetConnection final : public INetConnection {
  public:
    CEnetConnection(const ENetAddress& target, bool anyHost, const RNetGuid& game)
        : m_target(target), m_anyHost(anyHost), m_game(game) {}
    ~CEnetConnection() override { Leave(); }

    bool Host(const std::string& sessionName, int32_t playerLimit, bool migrate,
              const std::string& playerName, uint32_t& localId) override {
        if (m_host) return false;
        ENetAddress bindTo{};
        bindTo.host = ENET_HOST_ANY;
        bindTo.port = m_target.port;
        if (!OpenHost(bindTo)) return false;
        m_session = RandomGuid();
        m_sessionName = sessionName.substr(0, kNameMax);
        m_limit = std::max(0, playerLimit);
        m_migrate = migrate;
        m_hosting = true;
        m_localId = m_hostId = 1;
        m_nextId = 2;
        m_members = {RMember{m_localId, playerName.substr(0, kNameMax), 0, 0, nullptr}};
        localId = m_localId;
        return true;
    }

    std::vector<RNetSessionInfo> Search() override {
        std::vector<RNetSessionInfo> found;
        ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        if (s == ENET_SOCKET_NULL) return found;
        enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
        enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1);
        uint8_t query[kQuerySize] = {};
        std::memcpy(query, kQueryMagic, sizeof kQueryMagic);
        std::memcpy(query + sizeof kQueryMagic, m_game.data(), 16);
        ENetBuffer buf{query, sizeof query};
        std::vector<ENetAddress> targets{m_target};
        // The local network, and this machine itself where broadcasts do not come back to it.
        if (m_anyHost) {
            targets[0].host = ENET_HOST_BROADCAST;
            ENetAddress self = m_target;
            self.host = htonl(INADDR_LOOPBACK);
            targets.push_back(self);
        }
        for (const ENetAddress& t : targets) enet_socket_send(s, &t, &buf, 1);
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kNetSearchMillis);
        for (;;) {
            uint8_t answer[512];
            ENetBuffer in{answer, sizeof answer};
            ENetAddress from{};
            const int got = enet_socket_receive(s, &from, &in, 1);
            if (got > 0) {
                RNetSessionInfo info;
                if (ReadAnswer(answer, size_t(got), info)) {
                    info.hostAddress = from.host;
                    info.hostPort = from.port;
                    const bool seen = std::any_of(found.begin(), found.end(), [&](const RNetSessionInfo& f) {
                        return f.guid == info.guid;
                    });
                    if (!seen) found.push_back(info);
                    // A named host has one port, so its answer is all there is to wait for.
                    if (!m_anyHost) break;
                }
                continue;
            }
            if (got < 0) break;
            const int left = MillisLeft(end);
            if (left <= 0) break;
            enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
            if (enet_socket_wait(s, &cond, enet_uint32(left)) < 0) break;
        }
        enet_socket_destroy(s);
        return found;
    }

    bool Join(const RNetSessionInfo& session, const std::string& playerName, uint32_t& localId) override {
        if (m_host) return false;
        ENetAddress any{};
        any.host = ENET_HOST_ANY;
        any.port = 0;
        if (!OpenHost(any)) return false;
        m_session = session.guid;
        m_localName = playerName.substr(0, kNameMax);
        ENetAddress to{};
        to.host = session.hostAddress;
        to.port = session.hostPort;
        if (!ConnectTo(to, 0)) return Close(), false;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kNetJoinMillis);
        while (!m_welcomed && m_host) {
            const int left = MillisLeft(end);
            if (left <= 0) break;
            Pump(left);
        }
        if (!m_welcomed) return Close(), false;
        localId = m_localId;
        return true;
    }

    void Leave() override {
        if (!m_host) return;
        for (size_t i = 0; i < m_host->peerCount; ++i) {
            ENetPeer* p = &m_host->peers[i];
            if (p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect(p, 0);
        }
        enet_host_flush(m_host);
        Close();
    }

    void Poll() override { Pump(0); }

    bool InSession() override { return m_host && (m_hosting || m_welcomed || m_migrating); }

    std::vector<RNetPlayer> Players() override {
        Pump(0);
        std::vector<RNetPlayer> out;
        if (!m_host) return out;
        for (const RMember& m : m_members) out.push_back({m.id, m.name});
        return out;
    }

    bool Send(uint32_t to, const uint8_t* data, size_t size, bool guaranteed) override {
        if (!m_host || size > kMaxPacket - 16) return false;
        if (to != 0 && !Member(to)) return false;
        if (to == m_localId) {
            m_inbox.push_back({m_localId, std::vector<uint8_t>(data, data + size)});
            return true;
        }
        bool ok = true;
        if (m_hosting) {
            ok = Relay(m_localId, to, data, size, guaranteed, nullptr);
        } else {
            if (!m_hostPeer || m_hostPeer->state != ENET_PEER_STATE_CONNECTED || !m_welcomed) return false;
            Writer w;
            w.U8(kData);
            w.U32(to);
            w.Bytes(data, size);
            ok = SendTo(m_hostPeer, w.b, guaranteed);
        }
        enet_host_flush(m_host);
        return ok;
    }

    bool Receive(RNetPacket& out) override {
        if (m_inbox.empty()) return false;
        out = std::move(m_inbox.front());
        m_inbox.pop_front();
        return true;
    }

    // Called with every datagram the ENet socket takes in: a search from this game is answered while
    // hosting; the rest goes on to ENet.
    int Intercept(ENetHost* host) {
        const size_t n = host->receivedDataLength;
        const uint8_t* d = host->receivedData;
        if (n < sizeof kQueryMagic || std::memcmp(d, kQueryMagic, sizeof kQueryMagic) != 0) return 0;
        if (n != kQuerySize || std::memcmp(d + sizeof kQueryMagic, m_game.data(), 16) != 0) return 1;
        if (!m_hosting) return 1;
        Writer w;
        w.Bytes(kAnswerMagic, sizeof kAnswerMagic);
        w.Bytes(m_game.data(), 16);
        w.Bytes(m_session.data(), 16);
        w.U32(uint32_t(m_members.size()));
        w.U32(uint32_t(m_limit));
        w.Name(m_sessionName);
        ENetBuffer buf{w.b.data(), w.b.size()};
        enet_socket_send(host->socket, &host->receivedAddress, &buf, 1);
        return 1;
    }

  private:
    bool OpenHost(const ENetAddress& at) {
        m_host = enet_host_create(&at, kPeerLimit, 2, 0, 0);
        if (!m_host) return false;
        m_host->maximumPacketSize = kMaxPacket;
        m_host->intercept = [](ENetHost* h, ENetEvent*) -> int {
            auto it = Owners().find(h);
            return it == Owners().end() ? 0 : it->second->Intercept(h);
        };
        Owners()[m_host] = this;
        return true;
    }

    void Close() {
        if (m_host) {
            Owners().erase(m_host);
            enet_host_destroy(m_host);
        }
        m_host = nullptr;
        m_hostPeer = nullptr;
        m_hosting = m_welcomed = m_migrating = false;
        m_members.clear();
        m_expected.clear();
        m_earlyHellos.clear();
        m_inbox.clear();
        m_localId = m_hostId = 0;
    }

    bool ConnectTo(const ENetAddress& to, uint32_t previousId) {
        m_hostPeer = enet_host_connect(m_host, &to, 2, 0);
        if (!m_hostPeer) return false;
        // A vanished host is noticed within seconds, not ENet's half minute.
        enet_peer_timeout(m_hostPeer, 8, 1000, 3000);
        m_rejoinId = previousId;
        return true;
    }

    RMember* Member(uint32_t id) {
        for (RMember& m : m_members)
            if (m.id == id) return &m;
        return nullptr;
    }
    RMember* MemberAt(ENetPeer* p) {
        for (RMember& m : m_members)
            if (m.peer == p) return &m;
        return nullptr;
    }

    static bool SendTo(ENetPeer* p, const std::vector<uint8_t>& bytes, bool guaranteed) {
        ENetPacket* pk =
            enet_packet_create(bytes.data(), bytes.size(),
                               guaranteed ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        if (!pk) return false;
        if (enet_peer_send(p, guaranteed ? kReliableChannel : kUnreliableChannel, pk) != 0) {
            enet_packet_destroy(pk);
            return false;
        }
        return true;
    }

    // The host passes a player's packet on (or sends its own): to everyone but the sender when `to` is 0.
    bool Relay(uint32_t from, uint32_t to, const uint8_t* data, size_t size, bool guaranteed,
               ENetPeer* source) {
        Writer w;
        w.U8(kRelay);
        w.U32(from);
        w.Bytes(data, size);
        bool ok = true;
        for (RMember& m : m_members) {
            if ((to != 0 && m.id != to) || m.id == from || (source && m.peer == source)) continue;
            if (m.id == m_localId) {
                m_inbox.push_back({from, std::vector<uint8_t>(data, data + size)});
            } else if (m.peer) {
                ok = SendTo(m.peer, w.b, guaranteed) && ok;
            } else if (to != 0) {
                ok = false; // not back yet after a migration
            }
        }
        return ok;
    }

    void SendRoster() {
        Writer w;
        w.U8(kRoster);
        w.U32(m_hostId);
        w.U16(uint16_t(m_members.size()));
        for (const RMember& m : m_members) {
            w.U32(m.id);
            w.U32(m.address);
            w.U16(m.port);
            w.Name(m.name);
        }
        for (const RMember& m : m_members)
            if (m.peer) SendTo(m.peer, w.b, true);
    }

    // Takes in what the network has for this connection, waiting up to `millis` for the first event.
    void Pump(int millis) {
        if (!m_host) return;
        // One pass over the socket, then whatever that pass queued: a poll costs one receive call.
        ENetEvent ev;
        for (int got = enet_host_service(m_host, &ev, enet_uint32(millis)); got > 0;
             got = m_host ? enet_host_check_events(m_host, &ev) : 0) {
            switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (!m_hosting && ev.peer == m_hostPeer) SendHello();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                Handle(ev.peer, ev.packet->data, ev.packet->dataLength,
                       (ev.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0);
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                Disconnected(ev.peer);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
            }
        }
        if (m_migrating && Clock::now() > m_migrateUntil) return Close();
        if (m_hosting && !m_expected.empty() && Clock::now() > m_expectedUntil) {
            // Players who did not follow a migration are gone.
            std::erase_if(m_members, [&](const RMember& m) { return m.id != m_localId && !m.peer; });
            m_expected.clear();
            SendRoster();
        }
    }

    void SendHello() {
        Writer w;
        w.U8(kHello);
        w.Bytes(m_game.data(), 16);
        w.Bytes(m_session.data(), 16);
        w.U32(m_rejoinId);
        w.Name(m_localName);
        SendTo(m_hostPeer, w.b, true);
        enet_host_flush(m_host);
    }

    void Handle(ENetPeer* peer, const uint8_t* data, size_t size, bool reliable) {
        Reader r{data, size};
        const uint8_t kind = r.U8();
        if (m_hosting) {
            RMember* m = MemberAt(peer);
            if (kind == kHello && !m) return Admit(peer, r);
            // Anything else counts only from an admitted player, under the id of its connection.
            if (!m || kind != kData) return;
            const uint32_t to = r.U32();
            if (!r.ok || (to != 0 && !Member(to))) return;
            Relay(m->id, to, r.p, r.n, reliable, peer);
            return;
        }
        if (peer != m_hostPeer) {
            if (kind == kHello && m_migrate && m_earlyHellos.size() < kPeerLimit)
                m_earlyHellos.emplace_back(peer, std::vector<uint8_t>(data, data + size));
            return;
        }
        if (kind == kWelcome) {
            const uint32_t id = r.U32(), hostId = r.U32();
            const bool migrate = r.U8() != 0;
            const uint32_t limit = r.U32();
            std::string name = r.Name();
            if (!r.ok || id == 0 || m_welcomed) return;
            if (m_migrating && id != m_localId) return Close();
            m_localId = id;
            m_hostId = hostId;
            m_migrate = migrate;
            m_limit = int32_t(std::min<uint32_t>(limit, INT32_MAX));
            m_sessionName = std::move(name);
            m_welcomed = true;
            m_migrating = false;
        } else if (kind == kRoster) {
            const uint32_t hostId = r.U32();
            const uint16_t count = r.U16();
            std::vector<RMember> members;
            for (uint16_t i = 0; i < count && r.ok; ++i) {
                RMember m;
                m.id = r.U32();
                m.address = r.U32();
                m.port = r.U16();
                m.name = r.Name();
                members.push_back(std::move(m));
            }
            if (!r.ok || r.n != 0) return;
            m_hostId = hostId;
            m_members = std::move(members);
        } else if (kind == kRelay) {
            const uint32_t from = r.U32();
            if (!r.ok || !m_welcomed) return;
            m_inbox.push_back({from, std::vector<uint8_t>(r.p, r.p + r.n)});
        }
    }

    // A joiner's hello: the right game and session, room for it, or a player coming back after a
    // migration under the id it had.
    void Admit(ENetPeer* peer, Reader& r) {
        RNetGuid game, session;
        r.Take(game.data(), 16);
        r.Take(session.data(), 16);
        const uint32_t previous = r.U32();
        std::string name = r.Name();
        if (!r.ok || game != m_game || session != m_session) return enet_peer_disconnect(peer, 0);
        uint32_t id = 0;
        if (previous != 0) {
            RMember* back = Member(previous);
            auto it = std::find(m_expected.begin(), m_expected.end(), previous);
            if (!back || back->peer || it == m_expected.end()) return enet_peer_disconnect(peer, 0);
            m_expected.erase(it);
            id = previous;
            back->peer = peer;
            back->address = peer->address.host;
            back->port = peer->address.port;
        } else {
            if (m_limit > 0 && m_members.size() >= size_t(m_limit)) return enet_peer_disconnect(peer, 0);
            id = m_nextId++;
            m_members.push_back(RMember{id, std::move(name), peer->address.host, peer->address.port, peer});
        }
        Writer w;
        w.U8(kWelcome);
        w.U32(id);
        w.U32(m_hostId);
        w.U8(m_migrate ? 1 : 0);
        w.U32(uint32_t(m_limit));
        w.Name(m_sessionName);
        SendTo(peer, w.b, true);
        SendRoster();
        enet_host_flush(m_host);
    }

    void Disconnected(ENetPeer* peer) {
        if (m_hosting) {
            RMember* m = MemberAt(peer);
            if (!m) return;
            const uint32_t id = m->id;
            std::erase_if(m_members, [&](const RMember& x) { return x.id == id; });
            SendRoster();
            enet_host_flush(m_host);
            return;
        }
        if (peer != m_hostPeer) return;
        m_hostPeer = nullptr;
        const bool wasIn = m_welcomed;
        if (!wasIn || !m_migrate) {
            // Refused, or the session ended with its host.
            Close();
            return;
        }
        Migrate();
    }

    // The host is gone and the session migrates: the first to have joined after it hosts now.
    void Migrate() {
        const uint32_t oldHost = m_hostId;
        std::erase_if(m_members, [&](const RMember& m) { return m.id == oldHost; });
        if (m_members.empty()) return Close();
        const RMember successor =
            *std::min_element(m_members.begin(), m_members.end(),
                              [](const RMember& a, const RMember& b) { return a.id < b.id; });
        m_hostId = successor.id;
        if (successor.id == m_localId) {
            m_hosting = true;
            m_welcomed = false;
            m_nextId = 1;
            for (RMember& m : m_members) {
                m.peer = nullptr;
                m_nextId = std::max(m_nextId, m.id + 1);
                if (m.id != m_localId) m_expected.push_back(m.id);
            }
            m_expectedUntil = Clock::now() + std::chrono::milliseconds(kNetJoinMillis * 2);
            for (auto& [p, bytes] : std::exchange(m_earlyHellos, {})) {
                Reader r{bytes.data() + 1, bytes.size() - 1};
                if (p->state == ENET_PEER_STATE_CONNECTED) Admit(p, r);
            }
            return;
        }
        // The others connect to it where the old host saw it; they keep their ids and wait a while.
        ENetAddress to{};
        to.host = successor.address;
        to.port = successor.port;
        m_welcomed = false;
        m_migrating = true;
        m_migrateUntil = Clock::now() + std::chrono::milliseconds(kNetJoinMillis * 2);
        if (!ConnectTo(to, m_localId)) Close();
    }

    bool ReadAnswer(const uint8_t* d, size_t n, RNetSessionInfo& info) const {
        Reader r{d, n};
        char magic[4];
        RNetGuid game;
        r.Take(magic, 4);
        r.Take(game.data(), 16);
        r.Take(info.guid.data(), 16);
        info.players = int32_t(std::min<uint32_t>(r.U32(), INT32_MAX));
        info.maxPlayers = int32_t(std::min<uint32_t>(r.U32(), INT32_MAX));
        info.name = r.Name();
        return r.ok && r.n == 0 && std::memcmp(magic, kAnswerMagic, 4) == 0 && game == m_game;
    }

    ENetAddress m_target;
    bool m_anyHost;
    RNetGuid m_game;
    ENetHost* m_host = nullptr;
    ENetPeer* m_hostPeer = nullptr;
    bool m_hosting = false, m_welcomed = false, m_migrating = false, m_migrate = false;
    RNetGuid m_session{};
    std::string m_sessionName, m_localName;
    int32_t m_limit = 0;
    uint32_t m_localId = 0, m_hostId = 0, m_nextId = 1, m_rejoinId = 0;
    std::vector<RMember> m_members;
    std::vector<uint32_t> m_expected;
    Clock::time_point m_expectedUntil{}, m_migrateUntil{};
    // Hellos that reached this player before it knew it was to take over from the old host.
    std::vector<std::pair<ENetPeer*, std::vector<uint8_t>>> m_earlyHellos;
    std::deque<RNetPacket> m_inbox;
};

} // namespace

std::unique_ptr<INetConnection> Platform_NetOpen(const std::string& address, const RNetGuid& game) {
    if (!EnetReady()) return nullptr;
    ENetAddress target{};
    target.port = kNetDefaultPort;
    std::string host = address;
    const size_t colon = address.rfind(':');
    if (colon != std::string::npos) {
        host = address.substr(0, colon);
        const std::string port = address.substr(colon + 1);
        char* end = nullptr;
        const long p = std::strtol(port.c_str(), &end, 10);
        if (port.empty() || *end != '\0' || p < 0 || p > 65535) return nullptr;
        target.port = enet_uint16(p);
    }
    const bool any = host.empty();
    target.host = ENET_HOST_ANY;
    if (!any && enet_address_set_host(&target, host.c_str()) != 0) return nullptr;
    return std::make_unique<CEnetConnection>(target, any, game);
}

std::string Platform_NetLocalAddress() {
    // The host name's address, unless it is a loopback one (Debian names the machine 127.0.1.1): then
    // the first interface that is up and not the loopback, since that is what other players can reach.
    std::string loopback;
    char name[256] = {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (gethostname(name, sizeof name - 1) == 0 && getaddrinfo(name, nullptr, &hints, &found) == 0) {
        for (const addrinfo* a = found; a; a = a->ai_next) {
            const in_addr in = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
            char text[INET_ADDRSTRLEN] = {};
            if (!inet_ntop(AF_INET, &in, text, sizeof text)) continue;
            if ((ntohl(in.s_addr) >> 24) != 127) {
                freeaddrinfo(found);
                return text;
            }
            if (loopback.empty()) loopback = text;
        }
        freeaddrinfo(found);
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (const ifaddrs* f = list; f; f = f->ifa_next) {
            if (!f->ifa_addr || f->ifa_addr->sa_family != AF_INET || !(f->ifa_flags & IFF_UP) ||
                (f->ifa_flags & IFF_LOOPBACK))
                continue;
            char text[INET_ADDRSTRLEN] = {};
            if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(f->ifa_addr)->sin_addr, text,
                          sizeof text)) {
                freeifaddrs(list);
                return text;
            }
        }
        freeifaddrs(list);
    }
    return loopback;
}
