// The runner itself: included files exported at start and removed at the end, the registry kept
// between runs, and secure mode read from the player's preferences at start.
#include "platform/Platform_Registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string output;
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

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(FilesGame, IncludedFilesRegistryAndSecureModeInTheRunner) {
    const fs::path bin = fs::path(ZV_BINARY_DIR) / "bin";
    fs::path dir = fs::temp_directory_path() / ("zv_files_game_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "play/sub");
    Result b = Shell((bin / "zvpack").string() + " build " +
                     (fs::path(ZV_SOURCE_DIR) / "tests/library/fixtures/files").string() + " -o " +
                     (dir / "game").string());
    ASSERT_EQ(b.status, 0) << b.output;
    std::string data = (dir / "data").string();
    std::string run = "cd " + (dir / "play").string() +
                      " && SDL_VIDEODRIVER=offscreen ZV_NO_WAIT=1 ZV_MAX_FRAMES=5 "
                      "XDG_DATA_HOME=" +
                      data + " " + (dir / "game").string();

    Result first = Shell(run);
    ASSERT_EQ(first.status, 0) << first.output;
    for (const char* line : {"included: hello from the game", "secure: 0", "runs: 1", "sub: 1"})
        EXPECT_NE(first.output.find(line), std::string::npos) << line << "\n" << first.output;
    EXPECT_FALSE(fs::exists(dir / "play/welcome.txt")); // removed at the end
    EXPECT_EQ(Slurp(dir / "play/game.ini"), "[state]\r\nseen=yes\r\n");
    EXPECT_TRUE(fs::exists(dir / "play/sub/out.txt"));

    // The player turns the warning on: the next run is in secure mode.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    Platform_RegistryClose();
    RRegistryValue on;
    on.real = 1;
    ASSERT_TRUE(Platform_RegistryWrite(kRegistryCurrentUser, "\\Software\\Zorvane\\Version 8.1\\Preferences",
                                       "Warning", on));
    Platform_RegistryClose();
    fs::remove(dir / "play/sub/out.txt");
    Result second = Shell(run);
    ASSERT_EQ(second.status, 0) << second.output;
    for (const char* line : {"included: hello from the game", "secure: 1", "runs: 2", "sub: -1",
                             "In secure mode you cannot write file sub\\out.txt"})
        EXPECT_NE(second.output.find(line), std::string::npos) << line << "\n" << second.output;
    EXPECT_FALSE(fs::exists(dir / "play/sub/out.txt"));
    fs::remove_all(dir);
}
