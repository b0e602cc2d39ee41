// The debug keys of the game window in a scripted run of a game made with the debug flag: a pause is
// held frame by frame by the script, single steps and resuming come from it, and a pause the script
// never ends lets the game run on instead of hanging. Then the debug window itself on a virtual
// desktop, operated by its shortcuts, its questions and the file chooser.
#include "Desktop_Test.h"
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>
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
        {"frame 3\n" + Keys("p") + "frame 6\n" + Keys("s") + "frame 8\n" + Keys("s") + "frame 12\n" +
             Keys("r"),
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

// The debug window beside a game played on a virtual desktop with no script: P pauses (no step runs
// while paused), S takes exactly one step, Ctrl+A asks for a watch, Ctrl+S saves the watches through
// the desktop's file chooser, and F4 ends the game.
TEST(DebugWindow, OperatedByShortcutsQuestionsAndTheFileChooser) {
    if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const CVirtualDisplay x;
    ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
    TempDir dir;
    Game game(Project(dir));
    ASSERT_TRUE(game.Built());
    fs::create_directories(dir / "work");
    const std::string home = (dir / "home").string();
    // GTK and the libraries under it keep memory for the process that they never free.
    Write(dir / "leaks.txt",
          "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
          "leak:libgio-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libpango\n"
          "leak:libcairo\nleak:libharfbuzz\nleak:libdbus-1.so\nleak:libGLX\nleak:libX11\n");
    CBackground run("cd " + (dir / "work").string() + " && exec env LSAN_OPTIONS=suppressions=" +
                        dir.File("leaks.txt") + " SDL_VIDEODRIVER=x11 DISPLAY=" + x.Name() +
                        " NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory XDG_DATA_HOME=" + home +
                        " XDG_CONFIG_HOME=" + home + " XDG_CACHE_HOME=" + home + " " + game.Path().string(),
                    dir / "out.txt");
    const std::string window = x.WaitWindow("--name '^Debug Information$'", std::chrono::seconds(20));
    ASSERT_FALSE(window.empty()) << run.Output();
    auto steps = [&] { return Steps(run.Output()); };
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(700)); };
    // A slow machine (a build with sanitizers under load) takes its time over a turn: the counts are
    // waited for rather than expected at a fixed moment.
    auto stepsReach = [&](int n) {
        for (int wait = 0; wait < 100 && steps() < n; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return steps();
    };
    // Keys go to the focused window; the first ones may come before it takes them, so P is sent until
    // the steps stop, once the game is well under way.
    ASSERT_GE(stepsReach(5), 5) << run.Output();
    int paused = -1;
    for (int attempt = 0; attempt < 10 && paused < 0; ++attempt) {
        x.Tool("windowfocus --sync " + window);
        x.Tool("key p");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const int before = steps();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (steps() == before && before > 0) paused = before;
    }
    ASSERT_GE(paused, 1) << "the game did not pause\n" << run.Output();
    x.Tool("key s");
    EXPECT_EQ(stepsReach(paused + 1), paused + 1) << run.Output();
    settle();
    EXPECT_EQ(steps(), paused + 1) << run.Output();
    x.Tool("key ctrl+a");
    settle();
    x.Tool("type 'global.n * 2'");
    x.Tool("key Return");
    settle();
    x.Tool("key ctrl+s");
    const std::string chooser = x.WaitWindow("--name '^Save File$'", std::chrono::seconds(20));
    ASSERT_FALSE(chooser.empty()) << run.Output();
    const fs::path saved = dir / "work" / "watches.txt";
    for (int attempt = 0; attempt < 5 && !fs::exists(saved); ++attempt) {
        x.Tool("windowfocus --sync " + chooser);
        x.Tool("key ctrl+a");
        x.Tool("type '" + saved.string() + "'");
        x.Tool("key Return");
        for (int wait = 0; wait < 20 && !fs::exists(saved); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::ifstream in(saved, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "global.n * 2\r\n");
    for (int attempt = 0; attempt < 5 && !run.Ended(); ++attempt) {
        x.Tool("windowfocus --sync " + window);
        x.Tool("key F4");
        run.Wait(std::chrono::seconds(3));
    }
    ASSERT_TRUE(run.Ended()) << "F4 did not end the game\n" << run.Output();
    EXPECT_EQ(run.Status(), 0) << run.Output();
    EXPECT_EQ(steps(), paused + 1) << run.Output();
}
