// Saved games in a game built by zvpack and played headless: the quick-save keys through scripted input.
#include "Save_File.h"
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <fstream>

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

// Variables first named in a room's creation code keep their numbers between runs: a game saved in
// the second room and loaded by a new run that never went there finds them under their own names.
TEST(SavedGamesE2E, VariablesOfCreationCodeLoadInAnotherRun) {
    TempDir dir;
    const fs::path p = dir / "project";
    auto write = [](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    };
    write(p / "game.json",
          R"({ "game_id": 78, "objects": ["obj_go", "obj_show"], "rooms": ["rm_a", "rm_b"] })");
    write(p / "objects/obj_go.json", R"({ "events": [ {"event": "step", "code": "step.zvs"} ] })");
    write(p / "objects/obj_go/step.zvs",
          "if (file_exists(\"b.sav\")) game_load(\"b.sav\") else room_goto(rm_b);\n");
    write(p / "objects/obj_show.json", R"({ "events": [ {"event": "step", "code": "step.zvs"} ] })");
    write(p / "objects/obj_show/step.zvs",
          "if (!file_exists(\"b.sav\")) game_save(\"b.sav\");\n"
          "show_debug_message(\"b \" + string(variable_local_get(\"second_b\")) + \" \" +\n"
          "                   string(variable_local_get(\"first_b\")));\n");
    write(p / "rooms/rm_a.json",
          R"({ "width": 64, "height": 64, "instances": [ {"x": 0, "y": 0, "object": "obj_go"} ] })");
    write(p / "rooms/rm_b.json", R"({ "width": 64, "height": 64,
        "instances": [ {"x": 0, "y": 0, "object": "obj_show", "code": "first_b = 1; second_b = 2;"} ] })");
    Game game(p);
    ASSERT_TRUE(game.Built());
    ShellResult saved = PlayIn(game, "ZV_MAX_FRAMES=3");
    ASSERT_EQ(saved.status, 0) << saved.output;
    ASSERT_NE(saved.output.find("b 2 1"), std::string::npos) << saved.output;
    ShellResult loaded = PlayIn(game, "ZV_MAX_FRAMES=3");
    EXPECT_EQ(loaded.status, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("b 2 1"), std::string::npos) << loaded.output;
}
