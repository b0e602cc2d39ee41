// The loading window's bars, laid out and drawn in main memory; the window itself is headless.
#include <gtest/gtest.h>

#include "Platform_TestSupport.h"
#include "platform/Platform_LoadWindow.h"
#include "platform/Platform_Window.h"

namespace {

// Each Solid owns its pixels in px, and image only points into them, so the Solid must stay alive
// as long as a setup that uses its image is shown.
struct Solid {
    std::vector<uint32_t> px;
    PlatformImage image;
    Solid(int32_t w, int32_t h, uint32_t argb) : px(static_cast<size_t>(w) * h, argb) {
        image = {reinterpret_cast<const uint8_t*>(px.data()), w, h};
    }
};

// Reads the window's BGRA bytes back as 0xAARRGGBB. For example, bytes 33 22 11 FF give
// 0xFF112233, so results compare directly with the colours the Solids were filled with.
uint32_t Pixel(const std::vector<uint8_t>& bgra, int32_t w, int32_t x, int32_t y) {
    const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
    // p[3] is widened to uint32_t before the 24-bit shift because a promoted int shifted into its
    // sign bit would overflow.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

class PlatformLoadWindow : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Platform_VideoInit()) << Platform_LastError(); }
    void TearDown() override { StopVideo(); }
};

TEST_F(PlatformLoadWindow, FullBarGrowsWithProgress) {
    Solid picture(200, 100, 0xFF112233), empty(50, 8, 0xFF0000FF), full(50, 8, 0xFFFF0000);
    LoadWindowSetup setup;
    setup.image = picture.image;
    setup.emptyBar = empty.image;
    setup.fullBar = full.image;
    ASSERT_TRUE(Platform_LoadWindowShow(setup)) << Platform_LastError();
    EXPECT_TRUE(Platform_LoadWindowShown());
    PlatformRect e, f;
    const struct {
        int32_t percent, width;
    } cases[] = {{0, 0}, {50, 84}, {100, 168}, {1, 2}, {150, 168}, {-5, 0}}; // 1.68 -> 2; out of range clamps
    for (const auto& c : cases) {
        Platform_LoadWindowSetProgress(c.percent, "Loading");
        Platform_LoadWindowBars(e, f);
        EXPECT_EQ(f.w, c.width) << c.percent;
    }
    // The empty bar sits 16 px from the left, its top is 32 px above the bottom edge, and its
    // height is that of the empty bar image, 8.
    EXPECT_EQ(e.x, 16);
    EXPECT_EQ(e.y, 100 - 32);
    EXPECT_EQ(e.w, 200 - 32);
    EXPECT_EQ(e.h, 8);

    Platform_LoadWindowSetProgress(25, "Loading");
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Platform_LoadWindowPixels(px, w, h));
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 100);
    EXPECT_EQ(Pixel(px, w, 5, 5), 0xFF112233u);   // the picture
    EXPECT_EQ(Pixel(px, w, 16, 68), 0xFFFF0000u); // full bar from the left
    // At 25 percent the full part is 42 px wide, so column 57 is its last and 58 the first empty
    // one. Column 183 is the bar's last, and row 75 is its last row, 68 + 7.
    EXPECT_EQ(Pixel(px, w, 16 + 41, 75), 0xFFFF0000u);
    EXPECT_EQ(Pixel(px, w, 16 + 42, 68), 0xFF0000FFu); // empty bar after round(25 * 168 / 100) = 42
    EXPECT_EQ(Pixel(px, w, 183, 75), 0xFF0000FFu);
    EXPECT_EQ(Pixel(px, w, 184, 68), 0xFF112233u); // right margin
    EXPECT_EQ(Pixel(px, w, 100, 76), 0xFF112233u); // below the bar
    Platform_LoadWindowHide();
    EXPECT_FALSE(Platform_LoadWindowShown());
}

TEST_F(PlatformLoadWindow, ClippedFullBarKeepsItsOwnSize) {
    // Left half green, right half red: stretched, the red part shows; clipped at 20 px only green.
    std::vector<uint32_t> bar(40 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 40; ++x) bar[y * 40 + x] = x < 20 ? 0xFF00FF00 : 0xFFFF0000;
    Solid picture(100, 60, 0xFF000000);
    LoadWindowSetup setup;
    setup.image = picture.image;
    setup.fullBar = {reinterpret_cast<const uint8_t*>(bar.data()), 40, 4};
    for (bool scale : {true, false}) {
        setup.scaleFullBar = scale;
        ASSERT_TRUE(Platform_LoadWindowShow(setup));
        // With a window height of 60, the bar's top row is 60 - 32 = 28.
        Platform_LoadWindowSetProgress(30, ""); // round(30 * 68 / 100) = 20
        std::vector<uint8_t> px;
        int32_t w = 0, h = 0;
        Platform_LoadWindowPixels(px, w, h);
        EXPECT_EQ(Pixel(px, w, 16 + 19, 28), scale ? 0xFFFF0000u : 0xFF00FF00u) << scale;
        EXPECT_EQ(Pixel(px, w, 16 + 20, 28), 0xFF000000u) << scale;
    }
}

TEST_F(PlatformLoadWindow, TransparentTranslucentOrBarlessStillShows) {
    Solid picture(64, 64, 0xFF808080);
    LoadWindowSetup setup;
    setup.image = picture.image;
    setup.transparent = true;
    setup.alpha = 128;
    setup.showBar = false;
    ASSERT_TRUE(Platform_LoadWindowShow(setup)) << Platform_LastError();
    Platform_LoadWindowSetProgress(80, "Loading sprites");
    PlatformRect e, f;
    Platform_LoadWindowBars(e, f);
    // With showBar false, both bar rectangles are zero wide whatever the progress.
    EXPECT_EQ(e.w, 0);
    EXPECT_EQ(f.w, 0);
    // No picture at all: a plain one with plain bars.
    ASSERT_TRUE(Platform_LoadWindowShow(LoadWindowSetup{}));
    Platform_LoadWindowSetProgress(100, "");
    Platform_LoadWindowBars(e, f);
    EXPECT_EQ(f.w, e.w);
    EXPECT_GT(e.w, 0);
}

} // namespace
