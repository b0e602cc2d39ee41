// A small game drawn by the runner headless: room colour, a tiled background, instances drawn by
// sprite or by their draw events, a tile over an instance of equal depth, and two views.
#include "graphics/BM32_Bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kBin = fs::path(ZV_BINARY_DIR) / "bin";
const fs::path kFixtures = fs::path(ZV_SOURCE_DIR) / "tests/graphics/fixtures";

struct Played {
    std::string output;
    fs::path captures;
};

// Builds a fixture, plays it for `frames` frames and captures the listed frames.
Played Play(const std::string& name, int frames, const std::string& captured) {
    fs::path work = fs::temp_directory_path() / ("zv_graphics_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(work);
    fs::create_directories(work);
    std::string game = (work / "game").string();
    EXPECT_EQ(std::system(((kBin / "zvpack").string() + " build " + (kFixtures / name).string() + " -o " +
                           game + " >/dev/null")
                              .c_str()),
              0);
    std::string cmd =
        "SDL_VIDEODRIVER=offscreen ZV_NO_WAIT=1 ZV_SEED=1 ZV_MAX_FRAMES=" + std::to_string(frames) +
        " ZV_CAPTURE=" + (work / "cap").string() + " ZV_CAPTURE_FRAMES=" + captured + " " + game;
    Played p;
    p.captures = work / "cap";
    FILE* f = popen(cmd.c_str(), "r");
    char buf[256];
    while (f && fgets(buf, sizeof buf, f)) p.output += buf;
    if (f) {
        EXPECT_EQ(pclose(f), 0);
    }
    return p;
}

// 0xRRGGBB of a captured pixel.
uint32_t At(const TBitmap32& bm, int32_t x, int32_t y) {
    return bm.GetPixel(x, y) & 0xFFFFFF;
}

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGrey = 0x808080;

TEST(RoomDrawing, DrawsLayersInstancesTilesAndViews) {
    Played p = Play("roomdraw", 16, "2,6,14");
    auto plain = TBitmap32_LoadPNG((p.captures / "frame_2.png").string());
    auto views = TBitmap32_LoadPNG((p.captures / "frame_6.png").string());
    auto turned = TBitmap32_LoadPNG((p.captures / "frame_14.png").string());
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
    EXPECT_NE(p.output.find("view 1"), std::string::npos);
    EXPECT_NE(p.output.find("view 0"), std::string::npos);
    fs::remove_all(p.captures.parent_path());
}

// Transitions play their pictures between two frames, captured as the frame's second picture on.
TEST(RoomDrawing, TransitionsBlendRevealAndRunTheGamesOwn) {
    Played p = Play("transitions", 8, "1-3");
    EXPECT_NE(p.output.find("defined 10"), std::string::npos) << p.output;
    const struct {
        const char* frame;
        uint32_t left, right; // at the left and right quarter
    } pictures[] = {
        {"1", kRed, kRed},           // the first room
        {"1_2", kRed, kRed},         // blend, t = 0
        {"1_4", 0x7F0080, 0x7F0080}, // blend, t = 0.5
        {"1_6", kBlue, kBlue},       // blend, t = 1
        {"2_3", kGreen, kBlue},      // revealed from the left, t = 0.5
        {"2_4", kGreen, kGreen},     // t = 1
        {"3_2", kGreen, kGreen},     // the game's own, t = 0 (the steps stay 2)
        {"3_3", kRed, kGreen},       // t = 0.5
    };
    for (const auto& c : pictures) {
        auto bm = TBitmap32_LoadPNG((p.captures / ("frame_" + std::string(c.frame) + ".png")).string());
        ASSERT_TRUE(bm) << c.frame;
        EXPECT_EQ(At(*bm, 10, 10), c.left) << c.frame;
        EXPECT_EQ(At(*bm, 30, 10), c.right) << c.frame;
    }
    EXPECT_TRUE(fs::exists(p.captures / "frame_3_4.png")); // steps + 1 pictures
    EXPECT_FALSE(fs::exists(p.captures / "frame_3_5.png"));
}

} // namespace
