// The runner itself: included files exported at start and removed at the end, the registry kept
// between runs, and secure mode read from the player's preferences at start.
#include "Test_Support.h"

#include "platform/Platform_Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace zvtest;

TEST(FilesGame, IncludedFilesRegistryAndSecureModeInTheRunner) {
    Game game(SourceDir() / "tests/library/fixtures/files");
    ASSERT_TRUE(game.Built());
    const fs::path dir = game.Dir().path;
    fs::create_directories(dir / "play/sub");
    std::string data = (dir / "data").string();
    std::string run = "cd " + (dir / "play").string() + " && " +
                      Headless("ZV_MAX_FRAMES=5 XDG_DATA_HOME=" + data) + game.Path().string();

    ShellResult first = Shell(run);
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
    ShellResult second = Shell(run);
    ASSERT_EQ(second.status, 0) << second.output;
    for (const char* line : {"included: hello from the game", "secure: 1", "runs: 2", "sub: -1",
                             "In secure mode you cannot write file sub\\out.txt"})
        EXPECT_NE(second.output.find(line), std::string::npos) << line << "\n" << second.output;
    EXPECT_FALSE(fs::exists(dir / "play/sub/out.txt"));
}
