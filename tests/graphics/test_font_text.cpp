// Text without drawing: line breaks, wrapping, measuring and alignment against a hand-made font; code
// pages; and atlases built from the installed fonts.
#include "graphics/Font_Atlas.h"
#include "graphics/Font_Class.h"
#include "graphics/Font_Text.h"
#include "graphics/Graphics_State.h"
#include "platform/Platform_Font.h"
#include "core/Run_State.h"
#include "script/Function_Args.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every character of 32..127 advances 10, the space 7; lines are 16 high.
CFont FixedFont() {
    CFont f;
    f.s_first = 32;
    f.s_last = 127;
    for (int c = 32; c <= 127; ++c) {
        f.s_w[c] = 8;
        f.s_h[c] = 16;
        f.s_shift[c] = 10;
    }
    f.s_shift[32] = 7;
    f.ComputeFontHeight();
    return f;
}

std::vector<std::string> Bytes(const std::vector<RTextLine>& lines) {
    std::vector<std::string> out;
    for (const RTextLine& l : lines) out.push_back(l.bytes);
    return out;
}

using Lines = std::vector<std::string>;

TEST(FontText, LinesBreakAtHashAndLineEnds) {
    const struct {
        const char* text;
        Lines want;
    } cases[] = {
        {"a#b", {"a", "b"}}, {"a\\#b", {"a#b"}},   {"a\\b", {"a\\b"}}, {"a\nb\r\nc", {"a", "b", "c"}},
        {"a\rb", {"a\rb"}}, // a lone carriage return is a character
        {"a#", {"a", ""}},   {"##", {"", "", ""}}, {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Text_SplitLines(c.text), c.want) << c.text;
}

TEST(FontText, WrapsAtSpacesAndHyphensWithoutSplittingWords) {
    const CFont f = FixedFont();
    const struct {
        const char* text;
        double w;
        Lines want;
    } cases[] = {
        {"aaaaaaa-bb cc", 50, {"aaaaaaa-", "bb cc"}}, // 80 wide alone; "bb " 27 + "cc" 20 = 47 fits
        {"aaaaaaaa", 50, {"aaaaaaaa"}},
        {"ab-cd-ef", 30, {"ab-", "cd-", "ef"}}, // the hyphen stays with its word
        {"ab cd", 0, {"ab ", "cd"}},
        {"ab cd", -1, {"ab cd"}}, // no wrapping
        {"aa bb#cc", 1000, {"aa bb", "cc"}},
        {"#", 10, {"", ""}},
        {"aaaa bbbb", 70, {"aaaa ", "bbbb"}}, // 47 + 40 = 87 > 70
        {"aaaa bbbb", 87, {"aaaa bbbb"}},     // exactly the width fits
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(Font_LayoutText(f, c.text, c.w)), c.want) << c.text << " w " << c.w;
    std::vector<RTextLine> lines = Font_LayoutText(f, "aaaaaaa-bb cc", 50);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].width, 80);
    EXPECT_EQ(lines[1].width, 47);
}

TEST(FontText, MeasuresWidestLineAndLineHeights) {
    CFont f = FixedFont();
    const struct {
        const char* text;
        double sep, w;
        int64_t width;
        double height;
    } cases[] = {
        {"", -1, -1, 1, 1},
        {"abc", -1, -1, 30, 16},
        {"a#abcd#ab", -1, -1, 40, 48},
        {"a#abcd#ab", 20, -1, 40, 56},
        {"a b", 5, 0, 17, 21},
        {"a\xC3\xA8", -1, -1, 17, 16}, // 0xE8 lies above the range: it advances as the space
    };
    for (const auto& c : cases) {
        std::vector<RTextLine> lines = Font_LayoutText(f, c.text, c.w);
        EXPECT_EQ(Text_Width(lines), c.width) << c.text;
        EXPECT_EQ(Text_Height(f, lines.size(), c.sep), c.height) << c.text;
    }
    // Without the space in the range the first character's advance is used.
    f.s_first = 65;
    f.s_shift[65] = 12;
    EXPECT_EQ(Font_Advance(f, 200), 12);
    EXPECT_EQ(Font_Advance(f, 65), 12);
    f.s_first = 300; // a record may say anything
    EXPECT_EQ(Font_Advance(f, 10), 0);
}

TEST(FontText, AlignmentOffsets) {
    EXPECT_EQ(Text_AlignOffset(kAlignLeft, 101, false), 0);
    EXPECT_EQ(Text_AlignOffset(kAlignCenter, 101, false), -50);
    EXPECT_EQ(Text_AlignOffset(kAlignRight, 101, false), -101);
    EXPECT_EQ(Text_AlignOffset(kAlignCenter, 101, true), -50); // 50.5 rounds to even
    EXPECT_EQ(Text_AlignOffset(kAlignCenter, 103, true), -52);
    EXPECT_EQ(Text_AlignOffset(kAlignCenter, 103, false), -51);
}

TEST(FontText, RealsShowAsIntegersOrTwoDecimals) {
    EXPECT_EQ(Value_ToString(RValue(2.5)), "2.50");
    EXPECT_EQ(Value_ToString(RValue(3.0)), "3");
    EXPECT_EQ(Value_ToString(RValue(3.14159)), "3.14");
}

TEST(FontCodePage, CharacterSetsAndConversion) {
    EXPECT_EQ(Font_CodePage(0), 1252);
    EXPECT_EQ(Font_CodePage(1), 1252);
    EXPECT_EQ(Font_CodePage(128), 932);
    EXPECT_EQ(Font_CodePage(130), 1361);
    EXPECT_EQ(Font_CodePage(204), 1251);
    EXPECT_EQ(Font_CodePage(222), 874);
    const struct {
        const char* utf8;
        int32_t page;
        std::string want;
    } cases[] = {
        {"A\xC3\x84\xE2\x82\xAC", 1252, "A\xC4\x80"}, // A, Ä, euro sign
        {"\xE6\x97\xA5x", 1252, "?x"},                // a character the page lacks
        {"\xE6\x97\xA5", 932, "\x93\xFA"},            // ... which another page holds in two bytes
        {"\xD0\x96", 1251, "\xC6"},                   // Cyrillic
        {"a\xFF"
         "b\xC3",
         1252, "a?b?"},                            // bytes that are not UTF-8, one '?' each
        {"\xC3\xA9t\xC3\xA9", 12345, "\xE9t\xE9"}, // an unknown page falls back to 1252
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform_ToCodePage(c.utf8, c.page), c.want) << c.utf8 << " in " << c.page;
    EXPECT_EQ(Platform_ToCodePage(std::string("a\0b", 3), 1252), std::string("a\0b", 3));
    // A letter the page keeps back for a following accent still comes out before a '?'.
    const std::string vi = Platform_ToCodePage("a\xF0\x9F\x98\x80"
                                               "b",
                                               1258);
    EXPECT_EQ(vi, "a?b");

    char32_t c = 0;
    ASSERT_TRUE(Platform_CodePageChar(0x80, 1252, c));
    EXPECT_EQ(c, U'\u20AC');
    EXPECT_FALSE(Platform_CodePageChar(0x81, 1252, c)); // unassigned
    EXPECT_FALSE(Platform_CodePageChar(0x82, 932, c));  // first byte of a two-byte character
    ASSERT_TRUE(Platform_CodePageChar(0xB1, 932, c));
    EXPECT_EQ(c, U'\uFF71'); // half-width katakana
    ASSERT_TRUE(Platform_CodePageChar('a', 1258, c));
    EXPECT_EQ(c, U'a');
}

TEST(FontCodePage, LinesBreakBeforeConversion) {
    // In Shift-JIS the second byte of this katakana is a backslash: it must not hide the '#' after it.
    CFont f = FixedFont();
    f.s_charset = 128;
    std::vector<RTextLine> lines = Font_LayoutText(f, "\xE3\x82\xBD#x", -1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].bytes, "\x83\x5C");
    EXPECT_EQ(lines[1].bytes, "x");
}

TEST(FontAtlas, LayoutRowsGapsAndOverflow) {
    std::vector<RAtlasCell> cells = {{1, 10, 8}, {2, 10, 6}, {3, 5, 5}, {4, 8, 3}};
    ASSERT_TRUE(Font_AtlasLayout(cells, 32, 32));
    // 10 + 2 + 10 + 2 = 24; the third starts at 24 and 24 + 5 < 32; the fourth, 31 + 8 >= 32, a new row
    EXPECT_EQ(std::make_pair(cells[1].x, cells[1].y), std::make_pair(12, 0));
    EXPECT_EQ(std::make_pair(cells[2].x, cells[2].y), std::make_pair(24, 0));
    EXPECT_EQ(std::make_pair(cells[3].x, cells[3].y), std::make_pair(0, 10));
    // A cell ending exactly at the edge still moves down a row.
    std::vector<RAtlasCell> edge = {{1, 10, 4}, {2, 20, 4}};
    ASSERT_TRUE(Font_AtlasLayout(edge, 32, 32));
    EXPECT_EQ(std::make_pair(edge[1].x, edge[1].y), std::make_pair(0, 6));

    // The size halves height then width while the cells fit.
    std::vector<RAtlasCell> small = {{1, 100, 100}, {2, 100, 100}};
    int32_t w = 0, h = 0;
    Font_AtlasChooseSize(small, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(256, 128));

    // Cells the largest atlas cannot hold are left out; the others are still placed.
    std::vector<RAtlasCell> big = {{1, 2000, 1500}, {2, 2000, 1500}, {3, 30, 30}, {4, 3000, 10}};
    Font_AtlasChooseSize(big, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(kFontAtlasMaxSize, kFontAtlasMaxSize));
    EXPECT_TRUE(big[0].placed);
    EXPECT_FALSE(big[1].placed);
    EXPECT_TRUE(big[2].placed);
    EXPECT_FALSE(big[3].placed);
}

// Cells of the font in the atlas: inside it, apart from each other, and the atlas no larger than the
// halving rule allows.
void ExpectSoundAtlas(const CFont& f) {
    ASSERT_GT(f.s_bw, 0);
    ASSERT_GT(f.s_bh, 0);
    EXPECT_EQ(f.s_bytes.size(), size_t(f.s_bw) * f.s_bh);
    std::vector<RAtlasCell> cells;
    for (int c = f.s_first; c <= f.s_last; ++c) {
        if (f.s_w[c] * f.s_h[c] == 1 || f.s_w[c] * f.s_h[c] == 0) continue;
        EXPECT_GE(f.s_x[c], 0);
        EXPECT_GE(f.s_y[c], 0);
        EXPECT_LE(f.s_x[c] + f.s_w[c], f.s_bw) << c;
        EXPECT_LE(f.s_y[c] + f.s_h[c], f.s_bh) << c;
        cells.push_back({c, f.s_w[c], f.s_h[c], f.s_x[c], f.s_y[c], true});
    }
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j) {
            const RAtlasCell &a = cells[i], &b = cells[j];
            const bool apart = a.x + a.w + kFontAtlasGap <= b.x || b.x + b.w + kFontAtlasGap <= a.x ||
                               a.y + a.h + kFontAtlasGap <= b.y || b.y + b.h + kFontAtlasGap <= a.y;
            EXPECT_TRUE(apart) << "cells " << a.code << " and " << b.code;
        }
    // The size is the last one of the halving that still fits: the next step would not.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const RAtlasCell& a, const RAtlasCell& b) { return a.w * a.h > b.w * b.h; });
    if (f.s_bw < kFontAtlasMaxSize || f.s_bh < kFontAtlasMaxSize) {
        const bool heightNext = f.s_bw == f.s_bh;
        EXPECT_FALSE(
            Font_AtlasLayout(cells, heightNext ? f.s_bw : f.s_bw / 2, heightNext ? f.s_bh / 2 : f.s_bh));
    }
    EXPECT_EQ(f.s_FontHeight, *std::max_element(f.s_h.begin(), f.s_h.end()));
    for (uint8_t v : f.s_bytes) EXPECT_TRUE(v == 255 || v % 4 == 0) << int(v);
}

TEST(FontAtlas, BuiltFromAnInstalledFont) {
    CFont f;
    Font_BuildFromSystem(f, "Arial", 12, false, false, 32, 127);
    ASSERT_TRUE(f.s_bw > 0) << "no installed font";
    ExpectSoundAtlas(f);
    EXPECT_LE(f.s_bw, 256);
    EXPECT_LE(f.s_bh, 256);
    // 12 points at 96 dots per inch: an em of 16 pixels.
    EXPECT_GE(f.s_FontHeight, 14);
    EXPECT_LE(f.s_FontHeight, 20);
    EXPECT_GT(f.s_shift[int('W')], f.s_shift[int('i')]);
    EXPECT_GT(f.s_shift[32], 0);
    EXPECT_EQ(f.s_w[32], f.s_shift[32]);
    // The cell of 'H' holds ink, fully opaque somewhere.
    const int c = 'H';
    int maxAlpha = 0;
    for (int y = f.s_y[c]; y < f.s_y[c] + f.s_h[c]; ++y)
        for (int x = f.s_x[c]; x < f.s_x[c] + f.s_w[c]; ++x)
            maxAlpha = std::max<int>(maxAlpha, f.s_bytes[size_t(y) * f.s_bw + x]);
    EXPECT_EQ(maxAlpha, 255);
    // Bold is wider; a range above ASCII takes the code page's letters.
    CFont bold;
    Font_BuildFromSystem(bold, "Arial", 12, true, false, 32, 255);
    ExpectSoundAtlas(bold);
    EXPECT_GT(Font_LineWidth(bold, "Hello"), Font_LineWidth(f, "Hello"));
    EXPECT_GT(bold.s_w[0xC4], 0); // Ä
    EXPECT_EQ(bold.s_w[0x81], 0); // unassigned in 1252
}

TEST(FontAtlas, FullAtlasKeepsAdvancesOfGlyphsLeftOut) {
    CFont f;
    Font_BuildFromSystem(f, "Arial", kPlatformFontMaxPoints, false, false, 32, 255);
    ASSERT_TRUE(f.s_bw > 0) << "no installed font";
    EXPECT_EQ(f.s_bw, kFontAtlasMaxSize);
    EXPECT_EQ(f.s_bh, kFontAtlasMaxSize);
    int leftOut = 0;
    for (int c = 33; c <= 255; ++c)
        if (f.s_w[c] == 0 && f.s_shift[c] > 0) ++leftOut;
    EXPECT_GT(leftOut, 0);
    ExpectSoundAtlas(f);
}

TEST(FontAtlas, NamedFontWithoutGlyphsIsBuiltOnFirstNeed) {
    CRunStateScope scope;
    auto named = std::make_unique<CFont>();
    named->s_name = "Times New Roman";
    named->s_first = 32;
    named->s_last = 127;
    RTextState& ts = g_Run->Get<GraphicsState>().text;
    ts.font = Font_Table().Add(std::move(named), "title");
    const CFont& f = Font_Current();
    EXPECT_EQ(&f, Font_Table().Get(ts.font));
    ExpectSoundAtlas(f);
    EXPECT_GT(Font_LineWidth(f, "Title"), 0);
    // With no font chosen the default one is made once and kept.
    ts.font = -1;
    const CFont* first = &Font_Current();
    EXPECT_EQ(first->s_name, kDefaultFontName);
    EXPECT_EQ(first->s_last, kDefaultFontLast);
    EXPECT_EQ(&Font_Current(), first);
}

TEST(FontPlatform, FamiliesFindTheirMetricTwins) {
    EXPECT_NE(Platform_FindFontFile("Arial", false, false).find("LiberationSans-Regular"), std::string::npos);
    EXPECT_NE(Platform_FindFontFile("Arial", true, true).find("LiberationSans-BoldItalic"),
              std::string::npos);
    EXPECT_NE(Platform_FindFontFile("Times New Roman", false, false).find("LiberationSerif"),
              std::string::npos);
    EXPECT_NE(Platform_FindFontFile("Courier New", false, true).find("LiberationMono-Italic"),
              std::string::npos);
    EXPECT_FALSE(Platform_FindFontFile("No Such Family 123", false, false).empty()); // the best there is
}

TEST(FontPlatform, GlyphLevelsAndMetrics) {
    PlatformFont font;
    ASSERT_TRUE(font.Open("Arial", 12, false, false));
    const PlatformFontMetrics& m = font.Metrics();
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GT(m.ascent, m.descent);
    PlatformGlyph g = font.Glyph(U'H');
    ASSERT_TRUE(g.outline);
    EXPECT_EQ(g.levels.size(), size_t(g.bx) * g.by);
    EXPECT_EQ(*std::max_element(g.levels.begin(), g.levels.end()), kPlatformGlyphLevels);
    EXPECT_LE(g.oy, m.ascent);
    PlatformGlyph space = font.Glyph(U' ');
    EXPECT_FALSE(space.outline);
    EXPECT_GT(space.advance, 0);
    EXPECT_FALSE(font.Glyph(U'\U0001F600').outline); // a character the font lacks
}

TEST(FontPlatform, MissingStylesAreMadeUp) {
    // A family with a regular file only (from the larger DejaVu package, when installed).
    const char* family = "DejaVu Math TeX Gyre";
    if (Platform_FindFontFile(family, true, true).find("DejaVuMathTeXGyre") == std::string::npos)
        GTEST_SKIP() << family << " is not installed";
    PlatformFont plain, fake;
    ASSERT_TRUE(plain.Open(family, 20, false, false));
    ASSERT_TRUE(fake.Open(family, 20, true, true));
    const PlatformGlyph a = plain.Glyph(U'l'), b = fake.Glyph(U'l');
    EXPECT_GT(b.bx, a.bx); // thickened and slanted
    EXPECT_GT(b.advance, a.advance);
}

} // namespace
