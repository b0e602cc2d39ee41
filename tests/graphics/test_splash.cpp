// The splash and the game information played headless: what they show in the captured frames, how the
// player closes them through scripted input, the options' edge cases, and a window of their own.
#include "Test_Support.h"
#include "Test_Video.h"

#include "graphics/BM32_Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

using namespace zvtest;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A game of one 200 x 100 grey room whose object runs `code` at the step of frame `at` and then says
// "back N" with the frame number it came back in; it draws a red bar at 10..40 x 10..95 every frame.
fs::path Project(const TempDir& dir, int at, const std::string& code, const std::string& info = "") {
    const fs::path p = dir / "project";
    Write(p / "game.json", R"({ "game_id": 7, "objects": ["obj"], "rooms": ["rm"] })");
    Write(
        p / "objects/obj.json",
        R"({ "events": [ {"event": "step", "code": "step.zvs"}, {"event": "draw", "code": "draw.zvs"} ] })");
    Write(p / "objects/obj/step.zvs", "global.n += 1;\nif (global.n == " + std::to_string(at) + ") {\n" +
                                          code + "\nshow_debug_message(\"back \" + string(global.n));\n}\n");
    Write(p / "objects/obj/draw.zvs", "draw_set_color(c_red); draw_rectangle(10, 10, 40, 95, false);\n");
    Write(p / "objects/obj/create.zvs", "");
    Write(p / "rooms/rm.json", R"({ "width": 200, "height": 100, "speed": 10, "color": 8421504,
        "code": "global.n = 0;", "instances": [ {"x": 0, "y": 0, "object": "obj"} ] })");
    if (!info.empty()) Write(p / "info/gameinfo.json", info);
    return p;
}

// A solid PNG of w x h in the colour 0xRRGGBB.
void Picture(const fs::path& file, int32_t w, int32_t h, uint32_t rgb) {
    TBitmap32 bm(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) bm.SetPixel(x, y, 0xFF000000 | rgb);
    ASSERT_TRUE(TBitmap32_SavePNG(bm, file.string()));
}

uint32_t At(const TBitmap32& bm, int32_t x, int32_t y) {
    return bm.GetPixel(x, y) & 0xFFFFFF;
}

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080;

struct Played {
    ShellResult run;
    std::unique_ptr<Game> game;
};

Played Play(const TempDir& dir, const fs::path& project, int frames, const std::string& input,
            const std::string& captured) {
    Played p;
    p.game = std::make_unique<Game>(project);
    std::string env = "ZV_MAX_FRAMES=" + std::to_string(frames) + " " + p.game->Capture(captured);
    if (!input.empty()) {
        Write(dir / "input.txt", input);
        env += " ZV_INPUT=" + (dir / "input.txt").string();
    }
    p.run = p.game->Play(env);
    EXPECT_EQ(p.run.status, 0) << p.run.output;
    return p;
}

// The left channel of a 16-bit stereo wave file, as the loopback output writes it.
std::vector<int16_t> LeftChannel(const fs::path& wav) {
    const std::string b = Slurp(wav);
    std::vector<int16_t> out;
    const size_t data = b.find("data");
    if (data == std::string::npos) return out;
    for (size_t i = data + 8; i + 4 <= b.size(); i += 4) {
        int16_t v;
        std::memcpy(&v, b.data() + i, 2);
        out.push_back(v);
    }
    return out;
}

// Crossings of zero upward in samples [from, to), as a frequency at 44.1 kHz.
double Frequency(const std::vector<int16_t>& s, size_t from, size_t to) {
    int32_t ups = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i) ups += s[i - 1] < 0 && s[i] >= 0;
    return ups * 44100.0 / double(to - from);
}

} // namespace

// An image twice as wide as the panel and as high is shown at half size, centred vertically, on the
// splash colour, with the close button; the game waits for the timer and then draws again.
TEST(Splash, ImageFitsThePanelAndTheTimerClosesIt) {
    TempDir dir;
    Picture(dir / "wide.png", 400, 100, kRed);
    const std::string code = "splash_set_scale(0); splash_set_color(c_blue); splash_show_image(" +
                             Quoted((dir / "wide.png").string()) + ", 300);";
    Played p = Play(dir, Project(dir, 2, code), 8, "", "2-7");
    EXPECT_NE(p.run.output.find("back 2"), std::string::npos) << p.run.output;
    auto shown = TBitmap32_LoadPNG(p.game->Frame("2"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(At(*shown, 100, 10), kBlue);    // above the picture: the panel
    EXPECT_EQ(At(*shown, 100, 30), kRed);     // the picture's band, 25..75
    EXPECT_EQ(At(*shown, 20, 70), kRed);      // over where the game drew its square
    EXPECT_EQ(At(*shown, 100, 90), kBlue);    // below it
    EXPECT_EQ(At(*shown, 179, 3), 0xC0C0C0u); // the close button's face
    EXPECT_EQ(At(*shown, 188, 12), 0u);       // and its cross
    // 300 ms at 10 frames a second: frames 2, 3 and 4 show the splash; the game draws frame 5 again.
    auto last = TBitmap32_LoadPNG(p.game->Frame("4"));
    auto after = TBitmap32_LoadPNG(p.game->Frame("5"));
    ASSERT_TRUE(last && after);
    EXPECT_EQ(At(*last, 100, 30), kRed);
    EXPECT_EQ(At(*after, 100, 30), kGrey);
    EXPECT_EQ(At(*after, 20, 20), kRed);
}

// The ways to close a splash, each by scripted input in frame 4 of a splash shown from frame 2: the
// game draws frame 6 again. Switched off, a way closes nothing.
TEST(Splash, ClosedByKeyClickButtonAndWindow) {
    struct Case {
        const char* name;
        const char* options;
        const char* input;
        bool closes;
    } cases[] = {
        {"escape", "", "frame 4\nkey press escape\n", true},
        {"escape off", "splash_set_stop_key(0);", "frame 4\nkey press escape\n", false},
        {"click", "", "frame 4\nmouse move 100 50\nmouse click left\n", true},
        {"click off", "splash_set_stop_mouse(0);", "frame 4\nmouse move 100 50\nmouse click left\n", false},
        {"button", "splash_set_stop_mouse(0);", "frame 4\nmouse move 190 10\nmouse click left\n", true},
        {"button hidden", "splash_set_stop_mouse(0); splash_set_close_button(0);",
         "frame 4\nmouse move 190 10\nmouse click left\n", false},
        {"close", "splash_set_stop_key(0); splash_set_stop_mouse(0);", "frame 4\nclose\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Picture(dir / "p.png", 20, 20, kRed);
        const std::string code =
            std::string(c.options) + "splash_show_image(" + Quoted((dir / "p.png").string()) + ", 0);";
        // A splash nobody closes holds while input may still come, here until the frame limit.
        Played p =
            Play(dir, Project(dir, 2, code), 9, std::string(c.input) + "frame 8\nmouse move 0 0\n", "6");
        auto frame = TBitmap32_LoadPNG(p.game->Frame("6"));
        ASSERT_TRUE(frame);
        EXPECT_EQ(At(*frame, 20, 20) == kRed, c.closes);
    }
}

TEST(Splash, MissingFilesAreReportedAndTheGameGoesOn) {
    TempDir dir;
    const std::string code = "splash_show_image(\"nope.png\", 0); splash_show_text(\"nope.rtf\", 0);"
                             "splash_show_video(\"nope.avi\", 0); show_image(\"nope.png\", 1, 0);";
    // Each message is answered with Ignore, as a player would to go on.
    Played p = Play(dir, Project(dir, 2, code), 4,
                    "frame 1\nanswer ignore\nanswer ignore\nanswer ignore\nanswer ignore\n", "");
    const std::string& out = p.run.output;
    EXPECT_NE(out.find("Image file not found."), std::string::npos) << out;
    EXPECT_NE(out.find("Text file not found."), std::string::npos);
    EXPECT_NE(out.find("Video file not found (or name too long)."), std::string::npos);
    EXPECT_NE(out.find("back 2"), std::string::npos);
}

// show_image with full screen shows the picture in a window of its own covering the screen, not in
// the game window; the turns it holds the game are captured from that window.
TEST(Splash, FullScreenImageUsesAWindowOfItsOwn) {
    TempDir dir;
    Picture(dir / "p.png", 40, 30, kRed);
    const std::string code = "show_image(" + Quoted((dir / "p.png").string()) + ", 1, 200);";
    Played p = Play(dir, Project(dir, 2, code), 6, "", "2,4");
    EXPECT_NE(p.run.output.find("back 2"), std::string::npos) << p.run.output;
    auto own = TBitmap32_LoadPNG(p.game->Frame("2"));
    auto game = TBitmap32_LoadPNG(p.game->Frame("4"));
    ASSERT_TRUE(own && game);
    EXPECT_GT(own->s_w, 200); // the screen's size, not the room's
    EXPECT_EQ(At(*own, own->s_w / 2, own->s_h / 2), kRed);
    EXPECT_EQ(game->s_w, 200);
}

// A splash in a window of its own that does not hold the game: the game goes on at once.
TEST(Splash, WindowThatDoesNotInterruptLetsTheGameGoOn) {
    TempDir dir;
    Picture(dir / "p.png", 40, 30, kRed);
    const std::string code = "splash_set_main(0); splash_set_interrupt(0); splash_show_image(" +
                             Quoted((dir / "p.png").string()) + ", 100);";
    Played p = Play(dir, Project(dir, 2, code), 5, "", "2");
    EXPECT_NE(p.run.output.find("back 2"), std::string::npos) << p.run.output;
    auto frame = TBitmap32_LoadPNG(p.game->Frame("2"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->s_w, 200);
    EXPECT_EQ(At(*frame, 20, 20), kRed); // the game's own drawing
}

// The web page goes to the desktop's handler, given as one argument; with the interrupt off the game
// does not wait. Without a handler the player is told.
TEST(Splash, WebPageOpensWithTheDesktopHandler) {
    TempDir dir;
    Write(dir / "bin/xdg-open",
          "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (dir / "opened.txt").string() + "\"\n");
    fs::permissions(dir / "bin/xdg-open", fs::perms::owner_all);
    const std::string code = "splash_set_interrupt(0); splash_show_web(\"https://example.org/a b\", 0);";
    Game game(Project(dir, 2, code));
    ShellResult r = game.Play("PATH=" + (dir / "bin").string() + ":$PATH ZV_MAX_FRAMES=4");
    EXPECT_NE(r.output.find("back 2"), std::string::npos) << r.output;
    for (int i = 0; i < 50 && !fs::exists(dir / "opened.txt"); ++i) Shell("sleep 0.1");
    EXPECT_EQ(Slurp(dir / "opened.txt"), "https://example.org/a b");

    ShellResult none = game.Play("PATH=/nonexistent ZV_MAX_FRAMES=4");
    EXPECT_NE(none.output.find("Failed to display the webpage"), std::string::npos) << none.output;
    EXPECT_NE(none.output.find("back 2"), std::string::npos);
}

// The game information inside the game window covers it in its colour until Esc; F1 opens it too.
TEST(GameInfo, InsideTheGameWindowUntilEscape) {
    TempDir dir;
    const fs::path project = Project(dir, 2, "show_info();", R"({ "color": 16711680, "showinside": true })");
    Write(project / "info/gameinfo.rtf", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\b\\fs48 HELLO}");
    Played p = Play(dir, project, 8, "frame 4\nkey press escape\n", "3,5");
    auto shown = TBitmap32_LoadPNG(p.game->Frame("3"));
    auto after = TBitmap32_LoadPNG(p.game->Frame("5"));
    ASSERT_TRUE(shown && after);
    EXPECT_EQ(At(*shown, 150, 80), kBlue); // the text area's colour 0xFF0000 is blue as BGR
    EXPECT_EQ(At(*shown, 20, 90), kBlue);  // covering the game's square, below the text
    // The text's colour from the document, in a 24-point line at the top left.
    int32_t red = 0;
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 150; ++x) red += At(*shown, x, y) == kRed;
    EXPECT_GT(red, 100);
    EXPECT_EQ(At(*after, 20, 20), kRed);
}

TEST(GameInfo, OwnWindowTakesTheRecordsSize) {
    TempDir dir;
    const fs::path project = Project(
        dir, 2, "show_info();", R"({ "color": 65280, "showinside": false, "width": 320, "height": 90 })");
    Played p = Play(dir, project, 8, "frame 3\nkey press escape\n", "2");
    EXPECT_NE(p.run.output.find("back 2"), std::string::npos) << p.run.output;
    auto shown = TBitmap32_LoadPNG(p.game->Frame("2"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->s_w, 320);
    EXPECT_EQ(shown->s_h, 90);
    EXPECT_EQ(At(*shown, 300, 80), 0x00FF00u);
}

TEST(GameInfo, F1OpensItAndLoadInfoReplacesTheText) {
    TempDir dir;
    Write(dir / "other.rtf", "{\\rtf1 Other}");
    const std::string code = "show_debug_message(\"load \" + string(load_info(" +
                             Quoted((dir / "other.rtf").string()) +
                             ")) + \" \" + string(load_info(\"missing.rtf\")));";
    const fs::path project = Project(dir, 2, code, R"({ "color": 255, "showinside": true })");
    Played p = Play(dir, project, 10, "frame 5\nkey press f1\nframe 7\nkey press escape\n", "5");
    EXPECT_NE(p.run.output.find("load 1 0"), std::string::npos) << p.run.output;
    auto shown = TBitmap32_LoadPNG(p.game->Frame("5"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(At(*shown, 150, 80), kRed);
}

// A video made here (a second each of red, green and blue at 10 pictures a second, with a tone of
// 440, 660 and 880 Hz): its pictures fill the room's panel in turn, its sound is rendered in step, and
// the game comes back when it ends.
TEST(Splash, VideoPlaysItsPicturesAndSound) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(MakeVideo((dir / "v.avi").string(), VideoPlan{}, error)) << error;
    const std::string code = "splash_show_video(" + Quoted((dir / "v.avi").string()) + ", 0);";
    const fs::path wav = dir / "out.wav";
    Game game(Project(dir, 2, code));
    ShellResult r =
        game.Play("ZV_MAX_FRAMES=36 ZV_AUDIO_OUT=" + wav.string() + " " + game.Capture("2,7,17,27,33"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::pair<const char*, uint32_t> shown[] = {
        {"2", kRed}, {"7", kRed}, {"17", 0x00FF00}, {"27", kBlue}};
    for (const auto& [frame, colour] : shown) {
        auto bm = TBitmap32_LoadPNG(game.Frame(frame));
        ASSERT_TRUE(bm) << frame;
        // The codec's rounding moves a channel by a few steps.
        const uint32_t got = At(*bm, 100, 50);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((colour >> shift) & 0xFF), 12) << "frame " << frame;
    }
    auto after = TBitmap32_LoadPNG(game.Frame("33"));
    ASSERT_TRUE(after);
    EXPECT_EQ(At(*after, 20, 20), kRed); // the game draws again
    const std::vector<int16_t> left = LeftChannel(wav);
    ASSERT_GT(left.size(), size_t(3 * 44100));
    EXPECT_NEAR(Frequency(left, 4410, 40000), 440, 15);
    EXPECT_NEAR(Frequency(left, 48510, 84000), 660, 15);
    EXPECT_NEAR(Frequency(left, 92610, 128000), 880, 15);
}

// A looping video holds the game past its end until the player stops it.
TEST(Splash, LoopingVideoHoldsUntilStopped) {
    TempDir dir;
    std::string error;
    VideoPlan plan;
    plan.picturesPerColour = 3;
    plan.soundCodec.clear();
    ASSERT_TRUE(MakeVideo((dir / "v.avi").string(), plan, error)) << error;
    const std::string code = "splash_show_video(" + Quoted((dir / "v.avi").string()) + ", 1);";
    Played p = Play(dir, Project(dir, 2, code), 30, "frame 25\nkey press escape\n", "24,27");
    auto held = TBitmap32_LoadPNG(p.game->Frame("24"));
    auto after = TBitmap32_LoadPNG(p.game->Frame("27"));
    ASSERT_TRUE(held && after);
    EXPECT_NE(At(*held, 20, 20), kRed);
    EXPECT_EQ(At(*after, 20, 20), kRed);
}
