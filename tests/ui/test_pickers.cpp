// The file, folder and colour choosers and the pop-up menus: answered by input scripts in games played
// headless, cancelled where nobody can answer, the filter texts read into filters, and the desktop's
// own windows (GTK) in a virtual X display operated with synthetic keys.
#include "Desktop_Test.h"
#include "Test_Support.h"

#include "ui/Picker_Main.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace zvtest;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A game whose object runs calls[i] in the step of frame i + 2 and prints "got i RESULT [TYPED]", with
// what remains of the typed text after the call.
fs::path Project(const TempDir& dir, const std::vector<std::string>& calls) {
    const fs::path p = dir / "project";
    Write(p / "game.json", R"({ "game_id": 7, "objects": ["obj"], "rooms": ["rm"] })");
    Write(p / "objects/obj.json", R"({ "events": [ {"event": "step", "code": "step.zvs"} ] })");
    std::string code = "global.n += 1;\n";
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string n = std::to_string(i);
        code += "if (global.n == " + std::to_string(i + 2) + ") { r = string(" + calls[i] +
                "); show_debug_message(\"got " + n + " \" + r + \" [\" + keyboard_string + \"]\"); }\n";
    }
    Write(p / "objects/obj/step.zvs", code);
    Write(p / "rooms/rm.json", R"({ "width": 320, "height": 240, "speed": 30, "code": "global.n = 0;",
        "instances": [ {"x": 0, "y": 0, "object": "obj"} ] })");
    return p;
}

// The line the game printed for call i, without its "got i ".
std::string Got(const std::string& output, size_t i) {
    const std::string key = "got " + std::to_string(i) + " ";
    const size_t at = output.find(key);
    if (at == std::string::npos) return "(none)";
    return output.substr(at + key.size(), output.find('\n', at) - at - key.size());
}

} // namespace

// Descriptions and patterns in pairs; several patterns to a pair; spaces and incomplete pairs.
TEST(Pickers, FilterTextsBecomeFilters) {
    struct Case {
        const char* text;
        std::vector<PlatformFileFilter> expect;
    } cases[] = {
        {"", {}},
        {"Text files|*.txt", {{"Text files", {"*.txt"}}}},
        {"Pictures|*.bmp;*.png| All files |*.*", {{"Pictures", {"*.bmp", "*.png"}}, {"All files", {"*.*"}}}},
        {" Levels | lvl?.dat ; ; *.lvl ", {{"Levels", {"lvl?.dat", "*.lvl"}}}},
        {"|*.sav", {{"*.sav", {"*.sav"}}}},
        {"Nothing||Saves|*.sav|Trailing", {{"Saves", {"*.sav"}}}},
        {"Only a description", {}},
        {"Text|*.txt|", {{"Text", {"*.txt"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<PlatformFileFilter> got = Picker_ParseFilter(c.text);
        ASSERT_EQ(got.size(), c.expect.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.expect[i].name);
            EXPECT_EQ(got[i].patterns, c.expect[i].patterns);
        }
    }
}

// The forms of a colour an answer may take, and what is no colour.
TEST(Pickers, ColourAnswers) {
    const std::pair<const char*, int32_t> cases[] = {
        {"255", 255},
        {" 16777215 ", 0xFFFFFF},
        {"16777216", -1},
        {"#FF8000", 0x0080FF},
        {"#ff8000", 0x0080FF},
        {"#FF800", -1},
        {"#GG0000", -1},
        {"$0080FF", 0x0080FF},
        {"$", -1},
        {"-1", -1},
        {"#-12345", -1},
        {"red", -1},
        {"", -1},
    };
    for (const auto& [answer, expect] : cases) EXPECT_EQ(Picker_ColorOfAnswer(answer), expect) << answer;
}

// Each picker answered by the script's answer line of its frame, then with no answer at all: with no
// script and no display, and with a script that gives none. Typed text never survives a picker.
TEST(Pickers, ScriptedAnswersAndCancelValues) {
    struct Case {
        const char* call;
        const char* answer;
        const char* answered;
        const char* cancelled;
    } cases[] = {
        {"get_open_filename(\"Text files|*.txt|All files|*.*\", \"a.txt\")", "/home/p/level 1.txt",
         "/home/p/level 1.txt", ""},
        {"get_save_filename(\"Saves|*.sav\", \"\")", "slot1.sav", "slot1.sav", ""},
        {"get_directory(\"start\\dir\")", "/srv/data", "/srv/data", "start\\dir"},
        {"get_directory(\"here\")", "", "here", "here"},
        {"get_directory_alt(\"Choose a folder\", \"/\")", "/tmp", "/tmp", ""},
        {"get_color(c_red)", "#00FF80", "8453888", "-1"},
        {"get_color(c_red)", "$FF0000", "16711680", "-1"},
        {"get_color(0)", "4227327", "4227327", "-1"},
        {"get_color(0)", "red", "-1", "-1"},
        {"show_menu(\"New|-|Quit\", 9)", "Quit", "1", "9"},
        {"show_menu(\"New|-|Quit\", 9)", "0", "0", "9"},
        {"show_menu(\"New|-|Quit\", 9)", "2", "9", "9"},
        {"show_menu_pos(10, 20, \"Red|Green|Blue\", \"none\")", "green", "1", "none"},
    };
    std::vector<std::string> calls;
    std::string answers, typing;
    for (size_t i = 0; i < std::size(cases); ++i) {
        calls.push_back(cases[i].call);
        const std::string frame = "frame " + std::to_string(i + 2) + "\ntext x\n";
        answers += frame + "answer " + cases[i].answer + "\n";
        typing += frame;
    }
    TempDir dir;
    Game game(Project(dir, calls));
    Write(dir / "answers.txt", answers);
    Write(dir / "typing.txt", typing);
    const std::string frames = "ZV_MAX_FRAMES=" + std::to_string(std::size(cases) + 2) + " ";
    const ShellResult answered = game.Play(frames + "ZV_INPUT=" + dir.File("answers.txt"));
    const ShellResult nobody = game.Play(frames);
    const ShellResult scriptOnly = game.Play(frames + "ZV_INPUT=" + dir.File("typing.txt"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].call + std::string(" / ") + cases[i].answer);
        EXPECT_EQ(Got(answered.output, i), cases[i].answered + std::string(" []")) << answered.output;
        EXPECT_EQ(Got(nobody.output, i), cases[i].cancelled + std::string(" []")) << nobody.output;
        EXPECT_EQ(Got(scriptOnly.output, i), cases[i].cancelled + std::string(" []")) << scriptOnly.output;
    }
}

// GTK is opened only when a game first asks for a picker, never linked into the runner.
TEST(Pickers, RunnerDoesNotLinkGtk) {
    const ShellResult r = Shell("ldd " + (BinDir() / "zvrunner").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("gtk"), std::string::npos) << r.output;
}

// The desktop's own windows in a virtual X display: the game plays in a real X11 window with no script,
// and synthetic keys type a path into the file chooser, take the proposed name in the save chooser,
// take the preset colour, and pick and close the menus, which open where they were asked to.
TEST(Pickers, DesktopWindowsOperatedByKeys) {
    if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const CVirtualDisplay x;
    ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
    TempDir dir;
    const fs::path work = dir / "work";
    Write(work / "data/level.txt", "1");
    Game game(Project(dir, {"get_open_filename(\"Text files|*.txt|All files|*.*\", \"\")",
                            "get_save_filename(\"Saves|*.sav\", \"first.sav\")", "get_color(33023)",
                            "show_menu_pos(60, 70, \"New|-|Open|Quit\", -1)",
                            "show_menu(\"Red|Green\", \"none\")"}));
    ASSERT_TRUE(game.Built());
    // The desktop's settings and recent files stay in the test's folder. GTK, the session bus and the
    // libraries under them keep memory for the process that they never free; in a build with the leak
    // checker that is theirs, not the runner's (every other test checks the runner's own without this).
    const std::string home = (dir / "home").string();
    Write(dir / "leaks.txt", "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
                             "leak:libgio-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libpango\n"
                             "leak:libcairo\nleak:libharfbuzz\nleak:libdbus-1.so\n");
    CBackground run(
        "cd " + work.string() + " && exec env LSAN_OPTIONS=suppressions=" + dir.File("leaks.txt") +
            " SDL_VIDEODRIVER=x11 DISPLAY=" + x.Name() +
            " ZV_NO_WAIT=1 ZV_MAX_FRAMES=8 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory XDG_DATA_HOME=" + home +
            " XDG_CONFIG_HOME=" + home + " XDG_CACHE_HOME=" + home + " " + game.Path().string(),
        dir / "out.txt");
    // A pop-up menu is a window of the game's class named after the program, as GTK names windows
    // without a title; the game's own window has the room's caption, the dialogs their titles.
    auto menu = [&]() { return x.WaitWindow("--all --classname --name '^game$'", std::chrono::seconds(20)); };
    // Keys for a window that has just appeared may come before it takes them: sent again until the game
    // has printed what call i gave (the game waits in the call, so the window is still that call's).
    // A menu holds the keyboard itself; a dialog gets the focus first. Typed text ends an xdotool
    // command, so each step is a command of its own.
    auto operate = [&](const std::string& window, const std::vector<std::string>& steps, bool focus,
                       size_t i) {
        ASSERT_FALSE(window.empty()) << "the window of call " << i << " never appeared\n" << run.Output();
        for (int attempt = 0; attempt < 5; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (focus) x.Tool("windowfocus --sync " + window);
            for (const std::string& step : steps) x.Tool(step);
            for (int wait = 0; wait < 30; ++wait) {
                if (Got(run.Output(), i) != "(none)") return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        FAIL() << "the window of call " << i << " did not close\n" << run.Output();
    };
    // The top-left corner of a window on the screen.
    auto position = [&](const std::string& window) {
        const std::string geometry = x.Tool("getwindowgeometry " + window);
        const size_t at = geometry.find("Position: ");
        return at == std::string::npos ? geometry
                                       : geometry.substr(at + 10, geometry.find(' ', at + 10) - at - 10);
    };
    const std::string level = (work / "data/level.txt").string();
    operate(x.WaitWindow("--name '^Open File$'", std::chrono::seconds(20)),
            {"key ctrl+l ctrl+a", "type '" + level + "'", "key Return"}, true, 0);
    operate(x.WaitWindow("--name '^Save File$'", std::chrono::seconds(20)), {"key Return"}, true, 1);
    operate(x.WaitWindow("--name '^Color$'", std::chrono::seconds(20)), {"key alt+s"}, true, 2);
    std::string window = menu();
    EXPECT_EQ(position(window), "60,70");
    // Away from that menu, so no item of it is under the pointer; the next menu opens here.
    x.Tool("mousemove 400 500");
    operate(window, {"key Down Down Return"}, false, 3);
    window = menu();
    EXPECT_EQ(position(window), "400,500");
    operate(window, {"key Escape"}, false, 4);
    ASSERT_TRUE(run.Wait(std::chrono::seconds(20))) << run.Output();
    const std::string out = run.Output();
    EXPECT_EQ(run.Status(), 0) << out;
    EXPECT_EQ(Got(out, 0), level + " []") << out;
    EXPECT_EQ(Got(out, 1), (work / "first.sav").string() + " []") << out;
    EXPECT_EQ(Got(out, 2), "33023 []") << out;
    EXPECT_EQ(Got(out, 3), "1 []") << out;
    EXPECT_EQ(Got(out, 4), "none []") << out;
}
