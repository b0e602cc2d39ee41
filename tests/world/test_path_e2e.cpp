// A packed game whose instances follow a path: one set on it by actions (the speed added through the
// action's relative option) that stops at the end, one started in code where it stands that turns
// round at each end. They report where they are after each step and when an end is reached.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command, int& status) {
    std::string all;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return all;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) all.append(buf.data(), n);
    int st = pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    return all;
}

} // namespace

TEST(PathE2E, InstancesFollowAPathAndReportItsEnds) {
    const fs::path bin = fs::path(ZV_BINARY_DIR) / "bin";
    const fs::path game = fs::temp_directory_path() / ("zv_path_e2e_" + std::to_string(::getpid()));
    int status = -1;
    std::string out = Shell((bin / "zvpack").string() + " build " + ZV_SOURCE_DIR +
                                "/tests/world/fixtures/path_follow -o " + game.string(),
                            status);
    ASSERT_EQ(status, 0) << out;
    out = Shell("SDL_VIDEODRIVER=offscreen ZV_NO_WAIT=1 ZV_MAX_FRAMES=6 " + game.string(), status);
    fs::remove(game);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "walker 150,100 at 0.25\n"
                   "pacer 50,300 speed 50\n"
                   "walker 200,100 at 0.50\n"
                   "pacer 100,300 speed 50\n"
                   "walker 200,150 at 0.75\n"
                   "pacer 100,350 speed 50\n"
                   // Both reach the far end in the same motion phase, before the end step.
                   "walker end of path, following -1\n"
                   "pacer turns\n"
                   "walker 200,200 at 1\n"
                   "pacer 100,400 speed -50\n"
                   "walker 200,200 at 1\n"
                   "pacer 100,350 speed -50\n"
                   "walker 200,200 at 1\n"
                   "pacer 100,300 speed -50\n");
}
