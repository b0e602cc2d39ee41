// A small game drawn by the runner headless: room colour, a tiled background, instances drawn by
// sprite or by their draw events, a tile over an instance of equal depth, and two views.
#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace zvtest;

namespace {

const fs::path kFixtures = SourceDir() / "tests/graphics/fixtures";

// Plays a game for `frames` frames and captures the listed frames; what it printed.
std::string Play(const Game& game, int frames, const std::string& captured) {
    std::string settings = "ZV_SEED=1 ZV_MAX_FRAMES=";
    settings.append(std::to_string(frames)).append(" ").append(game.Capture(captured));
    ShellResult r = game.Play(settings);
    EXPECT_EQ(r.status, 0);
    return r.output;
}

// 0xRRGGBB of a captured pixel.
uint32_t At(const TBitmap32& bm, int32_t x, int32_t y) {
    return bm.GetPixel(x, y) & 0xFFFFFF;
}

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGrey = 0x808080;

TEST(RoomDrawing, DrawsLayersInstancesTilesAndViews) {
    Game game(kFixtures / "roomdraw");
    // The rooms change in frames 3 and 11.
    std::string out = Play(game, 16, "2,7,16");
    auto plain = TBitmap32_LoadPNG(game.Frame("2"));
    auto views = TBitmap32_LoadPNG(game.Frame("7"));
    auto turned = TBitmap32_LoadPNG(game.Frame("16"));
    ASSERT_TRUE(plain && views && turned);
    struct Case {
        const TBitmap32* frame;
        int32_t x, y;
        uint32_t color;
        const char* why;
    } cases[] = {
        {plain.get(), 2, 2, kRed, "room colour"},
        {plain.get(), 5, 37, kWhite, "background tiled across, top half"},
        {plain.get(), 60, 41, kGrey, "background tiled across, bottom half"},
        {plain.get(), 5, 45, kRed, "background not tiled down"},
        {plain.get(), 10, 9, kWhite, "a tile lies over an instance of equal depth"},
        {plain.get(), 10, 13, kGrey, "a tile lies over an instance of equal depth"},
        {plain.get(), 26, 10, kRed, "a draw event replaces the sprite even when it draws nothing"},
        {plain.get(), 44, 12, kBlue, "a draw event draws"},
        {plain.get(), 22, 30, kGreen, "a scaled instance is drawn transformed"},
        {plain.get(), 24, 30, kRed, "a scaled instance ends at twice its width"},
        // Room x 8 to 16 at twice the size; the half-pixel offset of the quads scales with the view.
        {views.get(), 20, 20, kGreen, "view 0 shows the room twice as large"},
        {views.get(), 15, 20, kGreen, "view 0 shows the room twice as large"},
        {views.get(), 30, 30, kGreen, "view 0 shows the room twice as large"},
        {views.get(), 14, 20, 0, "view 0 shows the room twice as large"},
        {views.get(), 31, 20, 0, "view 0 shows the room twice as large"},
        {views.get(), 56, 8, kBlue, "view 1 is drawn over view 0 where the ports overlap"},
        {views.get(), 56, 20, 0, "view 1 ends at its port"},
        // A view turned by 90 degrees shows the room's right edge at the top, as the mouse mapping
        // through the view gives it back (room 44,12 and 12,12).
        {turned.get(), 12, 4, kBlue, "view turned by 90 degrees"},
        {turned.get(), 12, 36, kGreen, "view turned by 90 degrees"},
        {turned.get(), 36, 12, 0, "view turned by 90 degrees"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(*c.frame, c.x, c.y), c.color) << c.why << " at " << c.x << "," << c.y;
    // The draw event runs once per view that is drawn, and tells which one.
    EXPECT_NE(out.find("view 1"), std::string::npos);
    EXPECT_NE(out.find("view 0"), std::string::npos);
}

// Transitions play their pictures after the frame that changed the room, captured as that frame's
// pictures. The first room's white band comes from a draw event only; the second room is twice as
// large, so the old picture is stretched over the whole new drawing area.
TEST(RoomDrawing, TransitionsBlendRevealAndRunTheGamesOwn) {
    Game game(kFixtures / "transitions");
    std::string out = Play(game, 8, "1-6");
    EXPECT_NE(out.find("defined 10"), std::string::npos) << out;
    const struct {
        const char* frame;
        int32_t x, y;
        uint32_t color;
    } pictures[] = {
        {"1", 10, 10, kRed},       // the first room
        {"1", 10, 17, kWhite},     // its draw event's band
        {"2", 10, 10, kRed},       // blend, t = 0: the old picture as it was shown
        {"2", 20, 34, kWhite},     // with the band, stretched to 80 x 40
        {"2", 70, 10, kRed},       // over the whole drawing area
        {"2_3", 10, 10, 0x7F0080}, // blend, t = 0.5
        {"2_3", 70, 10, 0x7F0080}, //
        {"2_5", 70, 30, kBlue},    // blend, t = 1
        {"4_2", 10, 10, kGreen},   // revealed from the left, t = 0.5, back at 40 x 20
        {"4_2", 30, 10, kBlue},    //
        {"4_3", 30, 10, kGreen},   // t = 1
        {"6", 30, 10, kGreen},     // the game's own, t = 0 (the steps stay 2)
        {"6_2", 10, 10, kRed},     // t = 0.5
        {"6_2", 30, 10, kGreen},   //
    };
    for (const auto& c : pictures) {
        auto bm = TBitmap32_LoadPNG(game.Frame(c.frame));
        ASSERT_TRUE(bm) << c.frame;
        EXPECT_EQ(At(*bm, c.x, c.y), c.color) << c.frame << " at " << c.x << "," << c.y;
    }
    EXPECT_TRUE(fs::exists(game.Frame("6_3"))); // steps + 1 pictures
    EXPECT_FALSE(fs::exists(game.Frame("6_4")));
}

// Frame N is the N-th step the game plays, across three room changes with transitions: for the
// captures, the input script and the frame limit alike.
TEST(RoomDrawing, OneFrameCounterAcrossRoomChanges) {
    Game game(kFixtures / "transitions");
    const fs::path input = game.Dir() / "input.txt";
    std::ofstream(input) << "frame 7\nkey press a\n";
    ShellResult r =
        game.Play("ZV_SEED=1 ZV_MAX_FRAMES=7 ZV_INPUT=" + input.string() + " " + game.Capture("2-8"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("A at step 7"), std::string::npos) << r.output;
    // The frames that changed the room (2, 4, 6) show the transition; the others their room.
    for (const char* frame : {"2", "2_5", "3", "4", "4_3", "5", "6", "6_3", "7"})
        EXPECT_TRUE(fs::exists(game.Frame(frame))) << frame;
    for (const char* frame : {"1", "3_2", "8"}) EXPECT_FALSE(fs::exists(game.Frame(frame))) << frame;
}

} // namespace
