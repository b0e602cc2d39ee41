// Sessions between runner processes on the loopback: each plays the same test game headless in a part
// chosen by its environment (tests/multiplayer/fixtures/peers) and reports what it saw.
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace zvtest;

namespace {

const fs::path kPeers = SourceDir() / "tests/multiplayer/fixtures/peers";

struct Peer {
    std::string env; // MP_ROLE and whatever else the part reads
    std::string out; // the file its output goes to
};

// Starts every peer at once, paced at the room's speed (the frame limit only stops a peer that hangs),
// waits for them and returns each one's output. With killFirst the first is stopped once the others end.
std::vector<std::string> PlayTogether(const Game& game, const std::string& addr,
                                      const std::vector<Peer>& peers, bool killFirst = false) {
    std::string line = "cd " + Quoted(game.Dir().path.string()) + " && { ";
    std::string others;
    for (size_t i = 0; i < peers.size(); ++i) {
        line += "SDL_VIDEODRIVER=offscreen ZV_MAX_FRAMES=2000 MP_ADDR=" + addr + " " + peers[i].env + " " +
                game.Path().string() + " > " + peers[i].out + " 2>&1 & p" + std::to_string(i) + "=$!; ";
        if (i > 0) others += " $p" + std::to_string(i);
    }
    line += killFirst ? "wait" + others + "; kill $p0; wait; }" : "wait; }";
    Shell(line);
    std::vector<std::string> outs;
    for (const Peer& p : peers) outs.push_back(Slurp(game.Dir() / p.out));
    return outs;
}

// Ann hosts (migrating or not), bob and cat join.
std::vector<Peer> Trio(bool migrate) {
    return {{std::string("MP_ROLE=trio_host MP_MIGRATE=") + (migrate ? "1" : "0"), "ann.txt"},
            {"MP_ROLE=trio_join MP_NAME=bob", "bob.txt"},
            {"MP_ROLE=trio_join MP_NAME=cat", "cat.txt"}};
}

} // namespace

TEST(MultiplayerE2E, TwoPlayersMeetAndTrade) {
    Game game(kPeers);
    ASSERT_TRUE(game.Built());
    const auto out = PlayTogether(game, "127.0.0.1:40310",
                                  {{"MP_ROLE=pair_host", "host.txt"}, {"MP_ROLE=pair_join", "join.txt"}});
    EXPECT_EQ(out[0], "connect 1\n"
                      "create 1 1\n"
                      "players ann bob\n"
                      "no such index 0\n"
                      "no such name 0\n"
                      "bob says ready\n"
                      "bob counted 4000\n"
                      "ended 0 0\n");
    // By name and by id; a long text cut to 32,000 bytes; shared data; of a flood of 4,001 messages the
    // queue keeps 4,000 (the three read before are dropped to make room); the host's end ends the session.
    EXPECT_EQ(out[1], "connect 1\n"
                      "found 1 alpha []\n"
                      "join 1 2\n"
                      "players 2 bob ann []\n"
                      "message 7 hi from ann 1\n"
                      "message 8 2.50 from ann 1\n"
                      "message 9 text of 32000 from ann 1\n"
                      "data 42 0 0\n"
                      "kept 4000 last 3999 left 0\n"
                      "host gone 0\n");
}

TEST(MultiplayerE2E, ThreePlayersHostLeavesWithMigration) {
    Game game(kPeers);
    ASSERT_TRUE(game.Built());
    const auto out = PlayTogether(game, "127.0.0.1:40311", Trio(true));
    // Reading cat's message first leaves bob's queued.
    EXPECT_EQ(out[0], "connect 1\n"
                      "first hello from cat from cat\n"
                      "bob waiting 1 cat waiting 0\n"
                      "then hello from bob\n"
                      "left 0\n");
    // The two left keep the session between them, each with its own id.
    EXPECT_EQ(out[1], "connect 1\ngot still here, cat with cat 2\n");
    EXPECT_EQ(out[2], "connect 1\ngot still here, bob with bob 2\n");
}

TEST(MultiplayerE2E, ThreePlayersHostLeavesWithoutMigration) {
    Game game(kPeers);
    ASSERT_TRUE(game.Built());
    const auto out = PlayTogether(game, "127.0.0.1:40312", Trio(false));
    EXPECT_EQ(out[0].substr(out[0].size() - 7), "left 0\n") << out[0];
    EXPECT_EQ(out[1], "connect 1\nsession lost 0\n");
    EXPECT_EQ(out[2], "connect 1\nsession lost 0\n");
}

// Another game's session is not found, and a session of two refuses a third player.
TEST(MultiplayerE2E, OtherGamesSessionsAndFullSessions) {
    TempDir dir;
    fs::copy(kPeers, dir.path / "other", fs::copy_options::recursive);
    std::string json = Slurp(dir.path / "other/game.json");
    json.replace(json.find("5a0e11c0"), 8, "0123abcd");
    std::ofstream(dir.path / "other/game.json") << json;
    Game game(kPeers), other(dir.path / "other");
    ASSERT_TRUE(game.Built() && other.Built());
    const std::string addr = "127.0.0.1:40313";
    const auto out = PlayTogether(game, addr,
                                  {{"MP_ROLE=pair_host", "host.txt"},
                                   {"MP_ROLE=crowd MP_TRIES=8 MP_NAME=bob", "bob.txt"},
                                   {"MP_ROLE=crowd MP_TRIES=8 MP_NAME=cat", "cat.txt"}},
                                  true);
    // Whichever came second is refused.
    const std::string joined = "connect 1\nfound 1 join 1\n", refused = "connect 1\nfound 1 join 0\n";
    EXPECT_TRUE((out[1] == joined && out[2] == refused) || (out[1] == refused && out[2] == joined))
        << out[1] << out[2];
    // The other game searches once the host is up.
    const std::string env = "SDL_VIDEODRIVER=offscreen ZV_MAX_FRAMES=2000 MP_ADDR=" + addr;
    const std::string line = "cd " + Quoted(other.Dir().path.string()) + " && { " + env +
                             " MP_ROLE=pair_host " + game.Path().string() + " > host.txt 2>&1 & host=$!; " +
                             "for i in $(seq 100); do grep -q create host.txt && break; sleep 0.1; done; " +
                             env + " MP_ROLE=crowd MP_TRIES=1 " + other.Path().string() +
                             "; kill $host; wait; }";
    EXPECT_EQ(Shell(line).output, "connect 1\nfound 0 join 0\n");
}

// Without a connection or a session every function answers 0 or "", and lines this platform has not
// are refused.
TEST(MultiplayerE2E, NothingWithoutConnectionOrSession) {
    const std::string calls[] = {
        "mplay_init_ipx()",
        "mplay_init_modem(\"\", \"123\")",
        "mplay_init_serial(1, 9600, 0, 0, 0)",
        "mplay_connect_status()",
        "mplay_session_create(\"s\", 0, \"p\")",
        "mplay_session_find()",
        "mplay_session_join(0, \"p\")",
        "mplay_session_name(0)",
        "mplay_session_status()",
        "mplay_player_find()",
        "mplay_player_name(0)",
        "mplay_player_id(0)",
        "mplay_data_write(1, 1)",
        "mplay_data_read(1)",
        "mplay_message_send(0, 1, 1)",
        "mplay_message_send_guaranteed(\"p\", 1, 1)",
        "mplay_message_receive(0)",
        "mplay_message_count(0)",
        "mplay_message_id()",
        "mplay_message_value()",
        "mplay_message_player()",
    };
    std::string code, expected;
    for (const std::string& c : calls) {
        code += "show_debug_message(string(" + c + "));";
        expected += std::string(c.find("_name") != std::string::npos ? "" : "0") + "\n";
    }
    // A connection without a session: still nothing to send to or read.
    code +=
        "show_debug_message(string(mplay_init_tcpip(\"127.0.0.1:40314\")) + string(mplay_connect_status()));"
        "show_debug_message(string(mplay_message_send(0, 1, 1)) + string(mplay_player_find()));"
        "show_debug_message(mplay_message_name());"
        "mplay_end(); show_debug_message(string(mplay_connect_status()));"
        "show_debug_message(string(string_length(mplay_ipaddress()) >= 7));";
    expected += "12\n00\n(unknown)\n0\n1\n0\n"; // and the result eval prints
    TempDir dir;
    std::ofstream(dir / "calls.zvs") << code;
    const ShellResult r = Shell(PackCommand("eval --file " + dir.File("calls.zvs")));
    EXPECT_EQ(r.output, expected);
}
