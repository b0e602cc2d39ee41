// The text rasteriser: sizes, coverage, UTF-8 decoding and what happens without a font.
#include <gtest/gtest.h>

#include <string>

#include "platform/ft/Ft_Text.h"

namespace {

int32_t Width(FtFont& font, const std::string& text, int32_t size = 13) {
    int32_t w = -1, h = -1;
    EXPECT_TRUE(font.Measure(text, size, w, h)) << text;
    return w;
}

class FtText : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(font.OpenDefault()) << "no DejaVu Sans or Liberation Sans installed";
    }
    FtFont font;
};

TEST_F(FtText, WidthGrowsWithTheTextAndTheSize) {
    int32_t w = -1, h = -1;
    ASSERT_TRUE(font.Measure("", 13, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_GE(h, 13); // the line's height: ascent plus descent
    EXPECT_LE(h, 20);
    int32_t last = 0;
    for (const char* text : {"L", "Lo", "Loading", "Loading sprites", "Loading included files"}) {
        int32_t now = Width(font, text);
        EXPECT_GT(now, last) << text;
        last = now;
    }
    // About 6 px per character at 13 px; spaces count.
    EXPECT_GT(Width(font, "Loading sprites"), 15 * 4);
    EXPECT_LT(Width(font, "Loading sprites"), 15 * 10);
    EXPECT_GT(Width(font, "a b"), Width(font, "ab"));
    EXPECT_GT(Width(font, "Loading", 26), Width(font, "Loading", 13) * 3 / 2);
}

TEST_F(FtText, RenderDrawsCoverageInTheColour) {
    FtTextPicture pic;
    ASSERT_TRUE(font.Render("Loading", 13, 0xFF336699, pic));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(font.Measure("Loading", 13, w, h));
    ASSERT_EQ(pic.w, w);
    ASSERT_EQ(pic.h, h);
    ASSERT_EQ(pic.bgra.size(), static_cast<size_t>(w) * h * 4);
    EXPECT_GT(pic.baseline, 0);
    EXPECT_LT(pic.baseline, pic.h);
    int solid = 0, clear = 0;
    for (size_t i = 0; i < pic.bgra.size(); i += 4) {
        ASSERT_EQ(pic.bgra[i], 0x99);
        ASSERT_EQ(pic.bgra[i + 1], 0x66);
        ASSERT_EQ(pic.bgra[i + 2], 0x33);
        solid += pic.bgra[i + 3] == 255;
        clear += pic.bgra[i + 3] == 0;
    }
    EXPECT_GT(solid, 20); // the stems of L, d, i
    EXPECT_GT(clear, w * h / 3);
    // Ink stays on its side of the baseline: the row below it is clear under "L".
    for (int32_t x = 0; x < 3; ++x)
        EXPECT_EQ(pic.bgra[(static_cast<size_t>(pic.baseline + 1) * w + x) * 4 + 3], 0);
    // Half the colour's alpha halves the coverage.
    FtTextPicture half;
    ASSERT_TRUE(font.Render("Loading", 13, 0x80336699, half));
    int maxAlpha = 0;
    for (size_t i = 3; i < half.bgra.size(); i += 4) maxAlpha = std::max<int>(maxAlpha, half.bgra[i]);
    EXPECT_EQ(maxAlpha, 128);
}

TEST_F(FtText, Utf8IsDecodedAndMalformedBytesBecomeOneReplacementEach) {
    // Multi-byte characters are one glyph each, not one per byte.
    const struct {
        const char *text, *plain;
    } glyphs[] = {{"\xC3\xA9", "e"}, {"\xC3\x96", "O"}, {"\xE2\x82\xAC", "0"}, {"\xC3\xA9t\xC3\xA9", "ete"}};
    for (const auto& g : glyphs) {
        int32_t w = Width(font, g.text), plain = Width(font, g.plain);
        EXPECT_GT(w, 0) << g.text;
        EXPECT_LE(w, plain + 3) << g.text;
        FtTextPicture a, b;
        ASSERT_TRUE(font.Render(g.text, 13, 0xFFFFFFFF, a));
        ASSERT_TRUE(font.Render(g.plain, 13, 0xFFFFFFFF, b));
        EXPECT_NE(a.bgra, b.bgra) << g.text; // the accent or the euro sign is drawn
    }
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string bad;
        int count;
    } cases[] = {
        {"\xC3", 1},             // cut short at the end
        {"\xE2\x82", 2},         // cut short: each byte on its own
        {"\xC3x", 1},            // continuation missing; the x is kept
        {"\xC0\xAF", 2},         // overlong slash
        {"\xED\xA0\x80", 3},     // a surrogate
        {"\xF4\x90\x80\x80", 4}, // past U+10FFFF
        {"\x80\xBF", 2},         // stray continuations
        {"\xFF", 1},
    };
    for (const auto& c : cases) {
        std::string expected;
        for (int i = 0; i < c.count; ++i) expected += fffd;
        if (c.bad == "\xC3x") expected += "x";
        EXPECT_EQ(Width(font, c.bad), Width(font, expected)) << c.count;
        FtTextPicture pic;
        EXPECT_TRUE(font.Render(c.bad, 13, 0xFFFFFFFF, pic));
    }
}

TEST(FtTextNoFont, MissingOrBadFontAndBadSizesAreRefused) {
    FtFont font;
    int32_t w = 0, h = 0;
    FtTextPicture pic;
    EXPECT_FALSE(font.IsOpen());
    EXPECT_FALSE(font.Measure("Loading", 13, w, h));
    EXPECT_FALSE(font.Render("Loading", 13, 0xFFFFFFFF, pic));
    EXPECT_FALSE(font.Open("/nonexistent/font.ttf"));
    EXPECT_FALSE(font.Open(ZV_SOURCE_DIR "/CMakeLists.txt")); // not a font
    EXPECT_FALSE(font.IsOpen());
    ASSERT_TRUE(font.OpenDefault());
    for (int32_t size : {0, -3, 513}) EXPECT_FALSE(font.Measure("Loading", size, w, h)) << size;
    // A failed open leaves nothing half open.
    EXPECT_FALSE(font.Open("/nonexistent/font.ttf"));
    EXPECT_FALSE(font.Render("Loading", 13, 0xFFFFFFFF, pic));
}

} // namespace
