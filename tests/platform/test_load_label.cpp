// The loading window's label: drawn above the bar with a shadow when asked for, never otherwise.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform_TestSupport.h"
#include "platform/Platform_LoadWindow.h"
#include "platform/Platform_Window.h"

namespace {

struct Shot {
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    // Pixels in rows [y0, y1) whose three channels all pass test.
    template <class Test> int Count(int32_t y0, int32_t y1, Test test, int32_t* minX = nullptr) const {
        int n = 0;
        for (int32_t y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                if (test(p[0]) && test(p[1]) && test(p[2])) {
                    ++n;
                    if (minX) *minX = std::min(*minX, x);
                }
            }
        return n;
    }
};

Shot Show(uint32_t color, int32_t w, int32_t h, bool label, const std::string& text) {
    std::vector<uint32_t> picture(static_cast<size_t>(w) * h, color);
    LoadWindowSetup setup;
    setup.image = {reinterpret_cast<const uint8_t*>(picture.data()), w, h};
    setup.showLabel = label;
    EXPECT_TRUE(Platform_LoadWindowShow(setup)) << Platform_LastError();
    Platform_LoadWindowSetProgress(40, text);
    Shot s;
    EXPECT_TRUE(Platform_LoadWindowPixels(s.px, s.w, s.h));
    return s;
}

const auto kLight = [](uint8_t c) { return c > 200; };
const auto kDark = [](uint8_t c) { return c < 60; };

class LoadLabel : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Platform_VideoInit()) << Platform_LastError(); }
    void TearDown() override {
        Platform_LoadWindowHide();
        StopVideo();
    }
};

TEST_F(LoadLabel, ShownAboveTheBarOnlyWhenAskedFor) {
    const int32_t w = 240, h = 80, barTop = h - 32;
    Shot off = Show(0xFF102030, w, h, false, "Loading sprites");
    EXPECT_EQ(off.Count(0, h, kLight), 0);
    Shot on = Show(0xFF102030, w, h, true, "Loading sprites");
    int32_t minX = w;
    EXPECT_GT(on.Count(barTop - 20, barTop, kLight, &minX), 30);
    EXPECT_GE(minX, 16); // left-aligned with the bar
    EXPECT_LE(minX, 20);
    EXPECT_EQ(on.Count(0, barTop - 20, kLight), 0);
    // The bar and everything below its top edge are untouched by the label.
    EXPECT_TRUE(std::equal(on.px.begin() + static_cast<ptrdiff_t>(barTop) * w * 4, on.px.end(),
                           off.px.begin() + static_cast<ptrdiff_t>(barTop) * w * 4));
    // New text is drawn anew, not the picture of the old one.
    Platform_LoadWindowSetProgress(40, "Loading included files");
    Shot longer;
    Platform_LoadWindowPixels(longer.px, longer.w, longer.h);
    EXPECT_GT(longer.Count(barTop - 20, barTop, kLight), on.Count(barTop - 20, barTop, kLight));
}

TEST_F(LoadLabel, ShadowKeepsItReadableOnALightPicture) {
    const int32_t w = 240, h = 80, barTop = h - 32;
    EXPECT_EQ(Show(0xFFFFFFFF, w, h, false, "Loading rooms").Count(0, barTop, kDark), 0);
    EXPECT_GT(Show(0xFFFFFFFF, w, h, true, "Loading rooms").Count(barTop - 20, barTop, kDark), 20);
}

TEST_F(LoadLabel, ClippedToSmallWindows) {
    // Narrower than the text and shorter than the bar's offset: drawn in part or not at all.
    for (auto [w, h] : {std::pair{40, 60}, std::pair{30, 20}, std::pair{1, 1}}) {
        Shot s = Show(0xFF000000, w, h, true, "Loading included files \xE2\x82\xAC");
        EXPECT_EQ(s.w, w);
        EXPECT_EQ(s.h, h);
    }
    EXPECT_GT(Show(0xFF000000, 40, 60, true, "Loading").Count(0, 60, kLight), 0);
}

} // namespace
