// The debug keys of the game window in a scripted run of a game made with the debug flag: a pause is
// held frame by frame by the script, single steps and resuming come from it, and a pause the script
// never ends lets the game run on instead of hanging.
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace zvtest;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Each step of the game's one object prints the frame it ran in; the game ends after `frames` frames.
fs::path Project(const TempDir& dir) {
    const fs::path p = dir / "project";
    Write(p / "game.json", R"({ "game_id": 11, "debug": true, "objects": ["obj"], "rooms": ["rm"] })");
    Write(p / "objects/obj.json", R"({ "events": [ {"event": "step", "code": "step.zvs"} ] })");
    Write(p / "objects/obj/step.zvs", "global.n += 1;\nshow_debug_message(\"step \" + string(global.n));\n");
    Write(p / "rooms/rm.json", R"({ "width": 64, "height": 64, "speed": 30,
        "code": "global.n = 0;", "instances": [ {"x": 0, "y": 0, "object": "obj"} ] })");
    return p;
}

int Steps(const std::string& out) {
    int n = 0;
    for (size_t at = out.find("step "); at != std::string::npos; at = out.find("step ", at + 1)) ++n;
    return n;
}

std::string Keys(const char* letter) {
    return std::string("key down ctrl\nkey down alt\nkey press ") + letter + "\nkey up alt\nkey up ctrl\n";
}

} // namespace

TEST(DebugKeys, ScriptedPauseStepsAndResumes) {
    struct Case {
        std::string input;
        int steps; // of the 20 frames the run may take
    } cases[] = {
        // Paused in frame 3 (its step ran) and resumed in frame 10: frames 4 to 9 were held.
        {"frame 3\n" + Keys("p") + "frame 10\n" + Keys("r"), 20 - 6},
        // Two single steps while paused are frames of the game: 4, 5, 7 and 9 to 11 were held.
        {"frame 3\n" + Keys("p") + "frame 6\n" + Keys("s") + "frame 8\n" + Keys("s") + "frame 12\n" + Keys("r"),
         20 - 6},
        // A pause the script never ends: when the script has played out the game runs on.
        {"frame 3\n" + Keys("p") + "frame 5\nkey press a\n", 20 - 2},
        // Ctrl without Alt is no debug key.
        {"frame 3\nkey down ctrl\nkey press p\nkey up ctrl\nframe 18\nkey press a\n", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TempDir dir;
        Game game(Project(dir));
        Write(dir / "input.txt", c.input);
        ShellResult r = game.Play("ZV_NO_WAIT=1 ZV_MAX_FRAMES=20 ZV_INPUT=" + (dir / "input.txt").string());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Steps(r.output), c.steps) << r.output;
    }
}
