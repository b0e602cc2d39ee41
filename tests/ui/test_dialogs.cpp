// The message and question dialogs in games played headless: every way of answering them through
// scripted input, the text rules, the layout's growth, and what the captured frames show.
#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace zvtest;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A game of one 480 x 320 grey room whose object runs `code` in the step of its second frame and
// prints what it returns as "got VALUE".
fs::path Project(const TempDir& dir, const std::string& code) {
    const fs::path p = dir / "project";
    Write(p / "game.json", R"({ "game_id": 9, "objects": ["obj"], "rooms": ["rm"] })");
    Write(p / "objects/obj.json", R"({ "events": [ {"event": "step", "code": "step.zvs"} ] })");
    Write(p / "objects/obj/step.zvs",
          "global.n += 1;\nif (global.n == 2) show_debug_message(\"got \" + string(" + code + "));\n");
    Write(p / "rooms/rm.json", R"({ "width": 480, "height": 320, "speed": 10, "color": 8421504,
        "code": "global.n = 0;", "instances": [ {"x": 0, "y": 0, "object": "obj"} ] })");
    return p;
}

std::string Got(const ShellResult& r) {
    const size_t at = r.output.find("got ");
    if (at == std::string::npos) return "(none)";
    return r.output.substr(at + 4, r.output.find('\n', at) - at - 4);
}

ShellResult Play(const TempDir& dir, const Game& game, const std::string& input,
                 const std::string& more = "") {
    std::string env = "ZV_MAX_FRAMES=12 " + more;
    if (!input.empty()) {
        Write(dir / "input.txt", input);
        env += " ZV_INPUT=" + (dir / "input.txt").string();
    }
    return game.Play(env);
}

// Rows of a captured frame that differ from the room's grey in column x: the dialog's top and height.
std::pair<int32_t, int32_t> DialogRows(const TBitmap32& bm, int32_t x) {
    int32_t top = -1, bottom = -1;
    for (int32_t y = 0; y < bm.s_h; ++y)
        if ((bm.GetPixel(x, y) & 0xFFFFFF) != 0x808080) {
            if (top < 0) top = y;
            bottom = y;
        }
    return {top, top < 0 ? 0 : bottom - top + 1};
}

} // namespace

// The dialog opens in frame 2 and its turns are frames 2, 3, ...: the scripted input of frame 3 answers.
TEST(Dialogs, AnsweredByKeysClicksAndText) {
    struct Case {
        const char* code;
        const char* input;
        const char* expect;
    } cases[] = {
        {"show_question(\"Again?\")", "frame 3\nkey press enter\n", "1"},
        {"show_question(\"Again?\")", "frame 3\nkey press space\n", "1"},
        {"show_question(\"Again?\")", "frame 3\nkey press escape\n", "0"},
        {"show_question(\"Again?\")", "frame 3\nanswer no\n", "0"},
        // Right button of a 348-wide dialog centred in 480: 66 + 348 - 24 - 84 .. = 306..390.
        {"show_question(\"Again?\")", "frame 3\nmouse move 340 190\nmouse click left\n", "0"},
        {"show_message_ext(\"Pick\", \"&Red\", \"&Green\", \"&Blue\")", "frame 3\ntext g\n", "2"},
        {"show_message_ext(\"Pick\", \"&Red\", \"&Green\", \"&Blue\")",
         "frame 3\nkey down alt\nkey press b\nkey up alt\n", "3"},
        {"show_message_ext(\"Pick\", \"&Red\", \"&Green\", \"&Blue\")", "frame 3\nkey press enter\n", "1"},
        {"show_message_ext(\"Pick\", \"\", \"\", \"\")",
         "frame 3\nkey press enter\nframe 5\nkey press escape\n", "0"},
        {"show_message_ext(\"Pick\", \"&Red\", \"&Green\", \"&Blue\")", "frame 3\nanswer Blue\n", "3"},
        {"get_integer(\"How many?\", 5)", "frame 3\ntext x\nkey press enter\n", "5"},
        {"get_integer(\"How many?\", 5)", "frame 3\nkey press backspace\ntext 42\nkey press enter\n", "42"},
        {"get_integer(\"How many?\", 5)", "frame 3\ntext 7\nkey press escape\n", "57"},
        {"get_string(\"Name?\", \"Bob\")", "frame 3\ntext by\nkey press backspace\nkey press enter\n",
         "Bobb"},
        {"get_string(\"Name?\", \"Bob\")", "frame 3\nanswer Alice Smith\n", "Alice Smith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.input);
        TempDir dir;
        Game game(Project(dir, c.code));
        ShellResult r = Play(dir, game, c.input);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Got(r), c.expect) << r.output;
    }
}

// With no script and no display nobody can answer: the default at once, and the game goes on.
TEST(Dialogs, DefaultAnswerWhenNobodyCanAnswer) {
    TempDir dir;
    Game game(Project(
        dir, "string(show_question(\"Q\")) + get_string(\"S\", \"def\") + string(get_integer(\"I\", 3))"));
    ShellResult r = Play(dir, game, "");
    EXPECT_EQ(Got(r), "0def3") << r.output;
}

// "#" breaks the line and "\#" is a "#": the dialog of two lines is one line taller than that of one;
// a long text grows it further. The built-in background and the buttons show in the frame.
TEST(Dialogs, TextRulesAndLayoutShowInTheFrames) {
    auto height = [](const std::string& text) {
        TempDir dir;
        Game game(Project(dir, "show_message(" + text + ")"));
        ShellResult r = Play(dir, game, "frame 4\nkey press enter\n", game.Capture("3"));
        EXPECT_EQ(r.status, 0) << r.output;
        auto bm = TBitmap32_LoadPNG(game.Frame("3"));
        EXPECT_TRUE(bm);
        return bm ? DialogRows(*bm, 240).second : 0;
    };
    const int32_t one = height("\"one line\""), plain = height("\"x\\\\#y\""), two = height("\"x#y\"");
    const int32_t many =
        height("\"" + std::string(40, 'w') + " " + std::string(40, 'w') + " " + std::string(40, 'w') + "\"");
    EXPECT_GT(one, 60);
    EXPECT_EQ(plain, one);
    EXPECT_GT(two, one + 8);
    EXPECT_GT(many, two);
}

TEST(Dialogs, MissingResourcesAreReported) {
    TempDir dir;
    Game game(Project(dir, "string(message_background(42)) + string(message_button(42))"));
    ShellResult r = Play(dir, game, "frame 1\nanswer ignore\nanswer ignore\n");
    EXPECT_NE(r.output.find("Trying to set a non-existing message background"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Trying to set a non-existing message button"), std::string::npos);
}

// The error window: Ignore (key, click or answer) lets the game go on; Esc, Abort or the close button
// end it; a fatal error has no Ignore. Its list shows in the frame.
TEST(ErrorWindow, IgnoreGoesOnAnythingElseAborts) {
    struct Case {
        const char* code;
        const char* input;
        bool goesOn;
    } cases[] = {
        {"show_error(\"bad\", false)", "frame 4\nkey press i\n", true},
        {"show_error(\"bad\", false)", "frame 2\nanswer ignore\n", true},
        {"show_error(\"bad\", false)", "frame 4\nmouse move 130 295\nmouse click left\n", true},
        {"show_error(\"bad\", false)", "frame 4\nkey press escape\n", false},
        {"show_error(\"bad\", false)", "frame 4\nkey press enter\n", false},
        {"show_error(\"bad\", false)", "frame 4\nclose\n", false},
        {"show_error(\"bad\", true)", "frame 4\nkey press i\nframe 6\nkey press escape\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.input);
        TempDir dir;
        const fs::path p = Project(dir, c.code);
        Write(p / "objects/obj/step.zvs", "global.n += 1;\nif (global.n == 2) " + std::string(c.code) +
                                              ";\nif (global.n == 3) show_debug_message(\"later\");\n");
        Game game(p);
        ShellResult r = Play(dir, game, c.input, game.Capture("3"));
        EXPECT_EQ(r.output.find("later") != std::string::npos, c.goesOn) << r.output;
        EXPECT_NE(r.output.find("bad"), std::string::npos);
    }
}
