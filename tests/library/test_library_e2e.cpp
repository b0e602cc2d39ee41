// Fixture games built by zvpack and played headless by zvrunner: waiting for input under a script and
// under the frame limit, keys the game strikes itself, and the system functions in a running game.
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <string>

using namespace zvtest;

namespace {

const fs::path kFixtures = SourceDir() / "tests/library/fixtures";

// Builds fixture `name` and plays it headless on the virtual clock. A game that hangs is stopped
// after a while and fails the test through its status.
ShellResult Play(const std::string& name, const std::string& env) {
    Game game(kFixtures / name);
    return Shell(Headless(env) + "timeout 60 " + game.Path().string());
}

std::string Input(const std::string& file) {
    return "ZV_INPUT=" + (kFixtures / "waits" / file).string();
}

} // namespace

TEST(LibraryE2E, WaitsTakeScriptedInputAndStruckKeysReachKeyEvents) {
    ShellResult r = Play("waits", "ZV_MAX_FRAMES=8 " + Input("input.txt"));
    EXPECT_EQ(r.status, 0);
    // The key wait in the create event lasts until the key of frame 3, which is then the first frame
    // played; the button wait in its step lasts until frame 5. Frame 6 strikes Q, which frame 7 sees
    // together with the scripted B, so the script's frames keep their numbers.
    EXPECT_EQ(r.output,
              "start\nkey 65\nstep 1\nbutton 2\nstep 2\npressed B\npressed Q\nstep 3\nstep 4\nend\n");
}

TEST(LibraryE2E, WaitsEndAtTheFrameLimit) {
    ShellResult r = Play("waits", "ZV_MAX_FRAMES=10 " + Input("late.txt"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "start\nkey 0\nend\n");
}

TEST(LibraryE2E, WaitsWithoutAScriptDoNotHangAHeadlessRun) {
    ShellResult r = Play("waits", "ZV_MAX_FRAMES=3");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "start\nkey 0\nstep 1\nbutton 0\nstep 2\npressed Q\nstep 3\nend\n");
}

TEST(LibraryE2E, SystemFunctionsInARunningGame) {
    ShellResult r = Play("system", "ZV_MAX_FRAMES=1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "clipboard 1 copy ☺ paste\nhandle 1\nslept 1500\nos 6 6\n");
}
