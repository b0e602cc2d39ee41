// Saved games in a game built by zvpack and played headless: the quick-save keys through scripted input.
#include "Save_File.h"
#include "Test_Support.h"

#include <gtest/gtest.h>

using namespace zvtest;

namespace {

const fs::path kFixtures = SourceDir() / "tests/world/fixtures";

// Plays the game in its own folder, where its saves go.
ShellResult PlayIn(const Game& game, const std::string& env) {
    std::string line = "cd ";
    line.append(Quoted(game.Dir().path.string())).append(" && ").append(Headless(env));
    return Shell(line.append(game.Path().string()));
}

} // namespace

TEST(SavedGamesE2E, QuickSaveAndLoadKeys) {
    Game game(kFixtures / "quicksave");
    ASSERT_TRUE(game.Built());
    ShellResult r = PlayIn(game, "ZV_MAX_FRAMES=8 ZV_INPUT=" + (kFixtures / "quicksave/input.txt").string());
    EXPECT_EQ(r.status, 0) << r.output;
    // F6 with nothing saved does nothing; F5 keeps the game as frame 3 starts, F6 brings it back as frame 6
    // starts, before that frame's step.
    EXPECT_EQ(r.output, "1 11\n2 12\n3 13\n4 14\n5 15\n3 13\n4 14\n5 15\n");
    savefile::File f;
    std::string why;
    ASSERT_TRUE(savefile::Parse(Slurp(game.Dir() / "_save77.sav"), f, why)) << why;
    EXPECT_EQ(f.head.at("game_id"), 77);
    EXPECT_EQ(f.slots.size(), 1u);
}
