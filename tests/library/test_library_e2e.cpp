// Fixture games built by zvpack and played headless by zvrunner: waiting for input under a script and
// under the frame limit, keys the game strikes itself, and the system functions in a running game.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kBin = fs::path(ZV_BINARY_DIR) / "bin";
const fs::path kFixtures = fs::path(ZV_SOURCE_DIR) / "tests/library/fixtures";

struct Result {
    int status = -1;
    std::string output; // standard output and error together
};

Result Shell(const std::string& command) {
    Result r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    return r;
}

// Builds fixture `name` and plays it headless on the virtual clock. A game that hangs is stopped
// after a while and fails the test through its status.
Result Play(const std::string& name, const std::string& env) {
    fs::path game = fs::temp_directory_path() / ("zv_library_e2e_" + std::to_string(::getpid()) + "_" + name);
    Result b =
        Shell((kBin / "zvpack").string() + " build " + (kFixtures / name).string() + " -o " + game.string());
    EXPECT_EQ(b.status, 0) << b.output;
    Result r = Shell("SDL_VIDEODRIVER=offscreen ZV_NO_WAIT=1 " + env + " timeout 60 " + game.string());
    fs::remove(game);
    return r;
}

std::string Input(const std::string& file) {
    return "ZV_INPUT=" + (kFixtures / "waits" / file).string();
}

} // namespace

TEST(LibraryE2E, WaitsTakeScriptedInputAndStruckKeysReachKeyEvents) {
    Result r = Play("waits", "ZV_MAX_FRAMES=8 " + Input("input.txt"));
    EXPECT_EQ(r.status, 0);
    // The key wait in the create event lasts until the key of frame 3, which is then the first frame
    // played; the button wait in its step lasts until frame 5. Frame 6 strikes Q, which frame 7 sees
    // together with the scripted B, so the script's frames keep their numbers.
    EXPECT_EQ(r.output,
              "start\nkey 65\nstep 1\nbutton 2\nstep 2\npressed B\npressed Q\nstep 3\nstep 4\nend\n");
}

TEST(LibraryE2E, WaitsEndAtTheFrameLimit) {
    Result r = Play("waits", "ZV_MAX_FRAMES=10 " + Input("late.txt"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "start\nkey 0\nend\n");
}

TEST(LibraryE2E, WaitsWithoutAScriptDoNotHangAHeadlessRun) {
    Result r = Play("waits", "ZV_MAX_FRAMES=3");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "start\nkey 0\nstep 1\nbutton 0\nstep 2\npressed Q\nstep 3\nend\n");
}

TEST(LibraryE2E, SystemFunctionsInARunningGame) {
    Result r = Play("system", "ZV_MAX_FRAMES=1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "clipboard 1 copy ☺ paste\nhandle 1\nslept 1500\nos 6 6\n");
}
