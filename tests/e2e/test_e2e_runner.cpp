// The real programs end to end: zvpack builds fixture projects, zvrunner plays them headless.
#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace zvtest;

namespace {

const fs::path kBin = BinDir();
const fs::path kSrc = SourceDir();

// Each test has a folder of its own for its projects, games and captures.
class E2E : public ::testing::Test {
  protected:
    TempDir dir;
};

} // namespace

TEST_F(E2E, DemoRunsHeadlessAndDrawsItsBackdrop) {
    Game demo(kSrc / "examples/demo");
    ASSERT_TRUE(demo.Built());
    ShellResult r = demo.Play("ZV_MAX_FRAMES=120 " + demo.Capture("120"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto frame = TBitmap32_LoadPNG(demo.Frame("120"));
    ASSERT_TRUE(frame) << r.output;
    // The title room's backdrop, a 4 x 64 gradient stretched over the room without smoothing: its
    // second row at the top left, its last row at the bottom right.
    EXPECT_EQ(frame->GetPixel(10, 10), 0xFF141831u);
    EXPECT_EQ(frame->GetPixel(frame->s_w - 1, frame->s_h - 1), 0xFF333D7Bu);
}

// The second example is made of action lists only. Held left, the basket stops at the wall; left
// alone, it misses the fruit: three lives go and the no-more-lives event sends the game to its last room.
TEST_F(E2E, FruitExamplePlaysOnActionListsAlone) {
    fs::path game = dir / "fruit", input = dir / "input.txt";
    ShellResult b = BuildGame(kSrc / "examples/fruit", game);
    ASSERT_EQ(b.status, 0) << b.output;
    std::ofstream(input) << "frame 2\nkey down left\nframe 40\nkey up left\n";
    auto play = [&](const fs::path& cap) {
        return Shell(Headless("ZV_SEED=3 ZV_MAX_FRAMES=320 ZV_INPUT=" + input.string() +
                              " ZV_CAPTURE=" + cap.string() +
                              " ZV_CAPTURE_FRAMES=1,38,300 ZV_AUDIO_OUT=" + (dir / "audio.wav").string()) +
                     game.string());
    };
    ShellResult r = play(dir / "cap");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
    auto start = TBitmap32_LoadPNG((dir / "cap/frame_1.png").string());
    auto left = TBitmap32_LoadPNG((dir / "cap/frame_38.png").string());
    auto over = TBitmap32_LoadPNG((dir / "cap/frame_300.png").string());
    ASSERT_TRUE(start && left && over) << r.output;
    auto count = [](const TBitmap32& f, int x0, int y0, int x1, int y1, auto match) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(f.GetPixel(x, y) & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    // Colours as 0xRRGGBB: the hearts' red, the basket's two browns, the game-over room's colour.
    auto heart = [](uint32_t c) { return c == 0xEB3246u; };
    auto basket = [](uint32_t c) { return c == 0xB97D3Cu || c == 0x78461Eu; };
    EXPECT_GT(count(*start, 380, 0, 480, 30, heart), 3 * 60);
    EXPECT_GT(count(*start, 200, 320, 280, 352, basket), 300);
    EXPECT_GT(count(*left, 16, 320, 70, 352, basket), 300);
    EXPECT_EQ(count(*left, 70, 320, 464, 352, basket), 0);
    EXPECT_EQ(over->GetPixel(5, 5) & 0xFFFFFF, 0x4A1028u);
    EXPECT_EQ(count(*over, 0, 0, 480, 40, heart), 0);
    // The run repeats exactly.
    ShellResult again = play(dir / "cap2");
    ASSERT_EQ(again.status, 0);
    EXPECT_TRUE(Slurp(dir / "cap/frame_300.png") == Slurp(dir / "cap2/frame_300.png"));
}

TEST_F(E2E, UnpackThenBuildGivesTheSameGame) {
    // The demo and every good fixture project of the tests.
    std::vector<fs::path> projects = {kSrc / "examples/demo", kSrc / "examples/fruit"};
    for (const auto& suite : fs::directory_iterator(kSrc / "tests"))
        if (fs::is_directory(suite.path() / "fixtures"))
            for (const auto& p : fs::directory_iterator(suite.path() / "fixtures"))
                if (fs::exists(p.path() / "game.json") && p.path().filename().string().rfind("bad_", 0) != 0)
                    projects.push_back(p.path());
    ASSERT_GE(projects.size(), 2u);
    // The round trip is about the data: a small program stands in for the runner, which would
    // otherwise be copied twice per project (tens of megabytes in a sanitized build).
    const std::string runner = " --runner /bin/true";
    for (const fs::path& source : projects) {
        fs::path first = dir / "first", second = dir / "second", project = dir / "project";
        fs::remove_all(project);
        ShellResult b1 = Shell(PackCommand("build " + source.string() + " -o " + first.string() + runner));
        ASSERT_EQ(b1.status, 0) << source << b1.output;
        ShellResult u = Shell(PackCommand("unpack " + first.string() + " -o " + project.string()));
        ASSERT_EQ(u.status, 0) << source << u.output;
        ShellResult b2 = Shell(PackCommand("build " + project.string() + " -o " + second.string() + runner));
        ASSERT_EQ(b2.status, 0) << source << b2.output;
        EXPECT_TRUE(Slurp(first) == Slurp(second)) << source;
    }
}

TEST_F(E2E, TextDrawnWithAFontBuiltFromTheInstalledOnes) {
    Game text(kSrc / "tests/e2e/fixtures/text");
    ASSERT_TRUE(text.Built());
    ShellResult r = text.Play("ZV_MAX_FRAMES=2 " + text.Capture("2"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("real 1"), std::string::npos) << r.output; // 2.5 measures as "2.50"
    auto frame = TBitmap32_LoadPNG(text.Frame("2"));
    ASSERT_TRUE(frame) << r.output;
    // The box of the lit pixels in a band of rows, and the colour at its left and right ends.
    struct Box {
        int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
        uint32_t leftColor = 0, rightColor = 0;
    };
    auto lit = [&](int y0, int y1) {
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < frame->s_w; ++x) {
                uint32_t c = frame->GetPixel(x, y) & 0xFFFFFF;
                if (std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}) < 160) continue;
                if (x < b.left) b.leftColor = c;
                if (x > b.right) b.rightColor = c;
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
        return b;
    };
    Box hello = lit(0, 35);
    EXPECT_GE(hello.left, 10);
    EXPECT_LE(hello.left, 12);
    EXPECT_GE(hello.top, 10);
    EXPECT_LE(hello.bottom, 29);
    EXPECT_GT(hello.right - hello.left, 30);
    Box number = lit(35, 65); // right-aligned at 150
    EXPECT_LE(number.right, 150);
    EXPECT_GE(number.right, 146);
    // The gradient runs from red at the line's start to blue at its end.
    Box ms = lit(65, 100);
    ASSERT_GT(ms.right, ms.left);
    EXPECT_GT(ms.leftColor >> 16 & 0xFF, ms.leftColor & 0xFF) << std::hex << ms.leftColor;
    EXPECT_GT(ms.rightColor & 0xFF, ms.rightColor >> 16 & 0xFF) << std::hex << ms.rightColor;
}

TEST_F(E2E, FailuresEndWithTheirTextAndStatus) {
    // The bare runner carries no game.
    ShellResult bare = Shell(Headless("") + (kBin / "zvrunner").string());
    EXPECT_NE(bare.status, 0);
    EXPECT_NE(bare.output.find("Error: Not a valid game file."), std::string::npos) << bare.output;

    fs::path game = dir / "demo";
    ASSERT_EQ(BuildGame(kSrc / "examples/demo", game).status, 0);
    // A changed byte in the data ends the game at once and without a word.
    std::string bytes = Slurp(game);
    bytes[bytes.size() - 30] ^= 0x01;
    fs::path tampered = dir / "tampered";
    std::ofstream(tampered, std::ios::binary) << bytes;
    ShellResult t = Shell(Headless("ZV_GAME=" + tampered.string()) + (kBin / "zvrunner").string());
    EXPECT_NE(t.status, 0);
    EXPECT_EQ(t.output, "");

    // A missing file cannot be read.
    ShellResult m = Shell(Headless("ZV_GAME=" + (dir / "missing").string()) + (kBin / "zvrunner").string());
    EXPECT_NE(m.status, 0);
    EXPECT_NE(m.output.find("Error: Cannot read the game file."), std::string::npos) << m.output;
}

TEST_F(E2E, ZvpackNamesTheFileAndFieldOfABadProject) {
    ShellResult r = BuildGame(kSrc / "tests/e2e/fixtures/bad_room", dir / "g");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("rm_broken.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"width\""), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "g"));
    ShellResult help = Shell(PackCommand("--help"));
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("zvpack build PROJECT -o GAME"), std::string::npos);
    ShellResult bad = Shell(PackCommand("frobnicate"));
    EXPECT_EQ(bad.status, 2);
}

TEST_F(E2E, ZvpackListsTheBuiltinNamesOneALine) {
    // (command, lines that must be among its output)
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"functions", {"game_end 0", "io_clear 0", "instance_create 3", "choose -1"}},
        {"functions --variables", {"lives", "health", "fps read-only", "argument0"}},
        {"functions --constants", {"c_white 16777215", "ev_no_more_lives 6", "pi 3.141592653589793"}},
    };
    for (const auto& [command, expected] : cases) {
        ShellResult r = Shell(PackCommand(command) + " 2>/dev/null");
        EXPECT_EQ(r.status, 0) << command;
        for (const std::string& line : expected)
            EXPECT_NE(("\n" + r.output).find("\n" + line + "\n"), std::string::npos)
                << command << ": " << line;
    }
    EXPECT_EQ(Shell(PackCommand("functions --sideways")).status, 2);
}

namespace {

// A one-room project written on the fly, with the given settings object (JSON text).
void WriteProject(const fs::path& dir, const std::string& settings, int speed = 30) {
    fs::create_directories(dir / "rooms");
    std::ofstream(dir / "game.json") << "{\"settings\": " << settings
                                     << ", \"rooms\": [\"rm\"], \"room_order\": [\"rm\"]}";
    std::ofstream(dir / "rooms/rm.json") << "{\"speed\": " << speed << ", \"color\": 255}";
}

size_t CountFiles(const fs::path& dir) {
    if (!fs::exists(dir)) return 0;
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

} // namespace

TEST_F(E2E, CloseButtonAndEscapeFollowTheSettings) {
    struct Case {
        const char* name;
        const char* settings;
        const char* input;
        size_t frames; // frames played before the game ended (40 when it did not end)
    };
    const Case cases[] = {
        {"close acts as Esc", "{}", "frame 5\nclose\n", 5},
        {"Esc ends the game", "{}", "frame 3\nkey press escape\n", 3},
        {"Esc switched off", "{\"let_esc\": false}", "frame 3\nkey press escape\n", 40},
        {"close without Esc", "{\"let_esc\": false}", "frame 3\nclose\n", 40},
        {"close as its own event", "{\"close_as_esc\": false}", "frame 3\nclose\n", 40},
    };
    for (const Case& c : cases) {
        fs::path project = dir / "p", game = dir / "g", cap = dir / "cap", input = dir / "input.txt";
        fs::remove_all(project);
        fs::remove_all(cap);
        WriteProject(project, c.settings);
        std::ofstream(input) << c.input;
        ASSERT_EQ(BuildGame(project, game).status, 0) << c.name;
        ShellResult r =
            Shell(Headless("ZV_MAX_FRAMES=40 ZV_INPUT=" + input.string() + " ZV_CAPTURE=" + cap.string()) +
                  game.string());
        EXPECT_EQ(r.status, 0) << c.name << r.output;
        // Each played frame was presented and captured, except the one that asked to end.
        size_t played = CountFiles(cap) + (c.frames < 40 ? 1 : 0);
        EXPECT_EQ(played, c.frames) << c.name;
    }
}

TEST_F(E2E, PreparationAndGameStartFailuresAreReported) {
    struct Case {
        const char* name;
        const char* gameExtra; // more keys of game.json
        const char* file;      // a file to write in the project, "path=content"
        const char* text;
    };
    const Case cases[] = {
        {"bad constant name", ", \"constants\": [{\"name\": \"1up\", \"value\": \"3\"}]", "",
         "Failed to define the constants."},
        {"script does not compile", ", \"scripts\": [\"scr_bad\"]", "scripts/scr_bad.zvs=x = ;",
         "Failed to compile the scripts."},
        {"library init does not compile", ", \"library_init\": [\"init.zvs\"]", "init.zvs=y = (;",
         "COMPILATION ERROR in library initialization code"},
    };
    for (const Case& c : cases) {
        fs::path project = dir / "p", game = dir / "g";
        fs::remove_all(project);
        fs::create_directories(project / "rooms");
        std::ofstream(project / "game.json")
            << "{\"rooms\": [\"rm\"], \"room_order\": [\"rm\"]" << c.gameExtra << "}";
        std::ofstream(project / "rooms/rm.json") << "{}";
        std::string file = c.file;
        if (!file.empty()) {
            size_t eq = file.find('=');
            fs::create_directories((project / file.substr(0, eq)).parent_path());
            std::ofstream(project / file.substr(0, eq)) << file.substr(eq + 1);
        }
        // zvpack would refuse these projects: built unchecked, the game itself meets the fault.
        ShellResult b = Shell(PackCommand("build --no-check " + project.string() + " -o " + game.string()));
        ASSERT_EQ(b.status, 0) << c.name << b.output;
        ShellResult r = Shell(Headless("ZV_MAX_FRAMES=5") + game.string());
        EXPECT_NE(r.status, 0) << c.name;
        EXPECT_NE(r.output.find(c.text), std::string::npos) << c.name << ": " << r.output;
    }
}

TEST_F(E2E, TracingWritesTheBannerAndProgressNextToTheGame) {
    Game demo(kSrc / "examples/demo");
    ASSERT_TRUE(demo.Built());
    const fs::path trace = demo.Dir() / "Trace.log";
    // The switch counts anywhere but in the last place.
    ShellResult r = demo.Play("ZV_MAX_FRAMES=2", "--WXTrace last");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string first, second, all = Slurp(trace);
    std::istringstream lines(all);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, "               Zorvane Runner v8.1.141.11549");
    EXPECT_EQ(second, std::string(86, '*'));
    for (const char* text :
         {"Loading sprites", "Loading room order", "Compiling scripts", "Init_Graphics :: Finished", "Ready"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
    fs::remove(trace);
    ASSERT_EQ(demo.Play("ZV_MAX_FRAMES=2", "--WXTrace").status, 0);
    EXPECT_FALSE(fs::exists(trace));
    ASSERT_EQ(demo.Play("ZV_MAX_FRAMES=2 WXLOG_TRACE=1").status, 0);
    EXPECT_TRUE(fs::exists(trace));
}

TEST_F(E2E, TemporaryDirectoryComesFromTempdirTxtAndIsRemoved) {
    fs::path project = dir / "p", game = dir / "g", base = dir / "tmpbase";
    fs::create_directories(project / "rooms");
    fs::create_directories(base);
    std::ofstream(project / "game.json")
        << "{\"rooms\": [\"rm\"], \"room_order\": [\"rm\"], \"library_init\": [\"init.zvs\"]}";
    std::ofstream(project / "rooms/rm.json") << "{}";
    std::ofstream(project / "init.zvs") << "show_debug_message(temp_directory)";
    ASSERT_EQ(BuildGame(project, game).status, 0);
    std::ofstream(dir / "tempdir.txt") << base.string() << "\r\nignored second line\n";
    ShellResult r = Shell(Headless("ZV_MAX_FRAMES=2") + game.string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::string reported = r.output.substr(0, r.output.find('\n'));
    EXPECT_EQ(reported.rfind((base / "zv_ttt_").string(), 0), 0u) << r.output;
    EXPECT_FALSE(fs::exists(reported));
    EXPECT_TRUE(fs::is_empty(base));
    // Without the file, TEMP names the base.
    fs::remove(dir / "tempdir.txt");
    ShellResult t = Shell(Headless("ZV_MAX_FRAMES=2 TEMP=" + base.string()) + game.string());
    EXPECT_EQ(t.output.rfind((base / "zv_ttt_").string(), 0), 0u) << t.output;
}
