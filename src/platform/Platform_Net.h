// The network under the game's multiplayer sessions: one connection that hosts, finds and joins
// sessions of one game and carries packets between their players. Players are numbered by the host;
// a packet's sender is the player whose connection it came in on, never what the packet claims.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using RNetGuid = std::array<uint8_t, 16>;

// A session found by a search: enough to join it and to show it.
struct RNetSessionInfo {
    RNetGuid guid{};
    std::string name;
    uint32_t hostAddress = 0; // IPv4, network order
    uint16_t hostPort = 0;
    int32_t players = 0;
    int32_t maxPlayers = 0; // 0: no limit
};

struct RNetPlayer {
    uint32_t id = 0;
    std::string name;
};

struct RNetPacket {
    uint32_t from = 0;
    std::vector<uint8_t> data;
};

// The port sessions are hosted on and searched at when the address names none.
constexpr uint16_t kNetDefaultPort = 28260;
// How long a search listens for answers, and how long joining waits for the host's welcome.
constexpr int kNetSearchMillis = 800;
constexpr int kNetJoinMillis = 1500;

class INetConnection {
  public:
    virtual ~INetConnection() = default;

    // Hosts a new session on this connection's port; the local player gets an id. playerLimit <= 0
    // admits any number; with migrate, another player takes over the session when the host leaves.
    virtual bool Host(const std::string& sessionName, int32_t playerLimit, bool migrate,
                      const std::string& playerName, uint32_t& localId) = 0;
    // Asks the network for this game's sessions and collects the answers for a short while.
    virtual std::vector<RNetSessionInfo> Search() = 0;
    virtual bool Join(const RNetSessionInfo& session, const std::string& playerName, uint32_t& localId) = 0;
    // Leaves the session, telling the others; nothing when in none.
    virtual void Leave() = 0;
    // Takes in what the network has for this connection: players coming and going, packets, the host
    // leaving. The other calls only look at what was taken in, except Players.
    virtual void Poll() = 0;
    // True while the session lasts (a session without migration ends for all when its host leaves).
    virtual bool InSession() = 0;
    // Every player of the session, the local one included, in the order they joined.
    virtual std::vector<RNetPlayer> Players() = 0;
    // Sends to one player, or to every other player when to is 0; false when to is no player or the
    // packet could not be queued.
    virtual bool Send(uint32_t to, const uint8_t* data, size_t size, bool guaranteed) = 0;
    // The next packet taken in for the local player; false when none is waiting.
    virtual bool Receive(RNetPacket& out) = 0;
};

// A connection over UDP that searches or hosts at `address` ("" the local network and this machine
// on the default port; "host" or "host:port"); null when the address cannot be resolved. Only
// sessions of the game with this identifier are found and joined.
std::unique_ptr<INetConnection> Platform_NetOpen(const std::string& address, const RNetGuid& game);

// This machine's IPv4 address from its host name, as dotted decimal; "" when it has none.
std::string Platform_NetLocalAddress();
