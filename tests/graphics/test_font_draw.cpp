// Text drawn into the headless device from small hand-built fonts (an atlas font and a sprite font),
// read back pixel by pixel; and the text and font functions as game code calls them.
#include "Platform_TestSupport.h"
#include "Script_Test.h"

#include "graphics/Font_Atlas.h"
#include "graphics/Font_Class.h"
#include "graphics/Font_Text.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "graphics/Graphics_State.h"
#include "graphics/Sprite_Class.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Window.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr int32_t kW = 64, kH = 32;

// 'A' and 'B' are solid blocks of 3 x 4 in an 8 x 4 atlas, each advancing 4; 'C' is 16 x 16 and
// advances 16 (for gradients). The range is A to C, without a space.
std::unique_ptr<CFont> BlockFont() {
    auto f = std::make_unique<CFont>();
    f->s_name = "Blocks";
    f->s_first = 'A';
    f->s_last = 'C';
    f->s_bw = 32;
    f->s_bh = 16;
    f->s_bytes.assign(size_t(f->s_bw) * f->s_bh, 0);
    auto cell = [&](int c, int x, int w, int h, int shift) {
        f->s_x[c] = x;
        f->s_w[c] = w;
        f->s_h[c] = h;
        f->s_shift[c] = shift;
        for (int yy = 0; yy < h; ++yy)
            for (int xx = x; xx < x + w; ++xx) f->s_bytes[size_t(yy) * f->s_bw + xx] = 255;
    };
    cell('A', 0, 3, 4, 4);
    cell('B', 4, 3, 4, 4);
    cell('C', 8, 16, 16, 16);
    f->ComputeFontHeight();
    return f;
}

// Every case runs with the device gathering draws into batches and with each draw handed over at once.
class FontDraw : public ScriptTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        StartVideoWithWindow(kW, kH);
        ASSERT_TRUE(Platform_DeviceCreate(kW, kH, false)) << Platform_LastError();
        Platform_GpuSetBatching(GetParam());
        Platform_DeviceBeginFrame();
        GR_SetViewport(0, 0, kW, kH);
        GR_SetProjection(0, kW, kH, 0, 0);
        Draw_ResetState();
        Draw_State().color = GR_DeviceColor(0xFFFFFF, 1); // white
        font = Font_Table().Add(BlockFont(), "blocks");
        Text().font = font;
        Clear();
    }
    void TearDown() override {
        Font_FreeAllTextures();
        GR_Texture_FreeAll();
        Platform_GpuSetBatching(true);
        Platform_DeviceDestroy();
        StopVideo();
    }
    static RTextState& Text() { return g_Run->Get<GraphicsState>().text; }
    void Clear() {
        GR_Clear(0, 1);
        ReadBack();
    }
    void ReadBack() {
        int32_t w = kW, h = kH;
        ASSERT_TRUE(Platform_DeviceReadPixels(0, 0, w, h, px));
    }
    // 0xRRGGBB of a pixel as it is now.
    uint32_t At(int x, int y) {
        ReadBack();
        const uint8_t* p = &px[(size_t(y) * kW + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    bool Lit(int x, int y) { return At(x, y) == 0xFFFFFF; }
    // The lit pixels of one row as a string of '#' and '.', from x0 for n pixels.
    std::string Row(int y, int x0, int n) {
        ReadBack();
        std::string s;
        for (int x = x0; x < x0 + n; ++x) {
            const uint8_t* p = &px[(size_t(y) * kW + x) * 4];
            s += p[0] > 128 ? '#' : '.';
        }
        return s;
    }

    int32_t font = -1;
    std::vector<uint8_t> px;
};

TEST_P(FontDraw, GlyphsFollowTheAdvances) {
    Font_DrawText(10, 5, "AB", -1, -1);
    EXPECT_EQ(Row(5, 9, 10), ".###.###..");
    EXPECT_EQ(Row(8, 9, 10), ".###.###..");
    EXPECT_EQ(Row(9, 9, 10), "..........");
    EXPECT_EQ(Row(4, 9, 10), "..........");
    // A character outside the range draws nothing but advances as the first character.
    Clear();
    Font_DrawText(10, 5, "AzB", -1, -1);
    EXPECT_EQ(Row(6, 10, 12), "###.....###.");
}

TEST_P(FontDraw, AlignmentMovesEachLine) {
    const struct {
        int32_t halign, valign;
        const char* text;
        int x, y;             // where the first glyph's top-left pixel lands
        int secondX, secondY; // and the second line's
    } cases[] = {
        {kAlignLeft, kAlignTop, "A#AB", 20, 10, 20, 14},
        {kAlignCenter, kAlignTop, "A#AB", 18, 10, 16, 14}, // widths 4 and 8: half of each to the left
        {kAlignRight, kAlignTop, "A#AB", 16, 10, 12, 14},
        {kAlignLeft, kAlignMiddle, "A#AB", 20, 6, 20, 10}, // two lines 4 apart: up by 4
        {kAlignLeft, kAlignBottom, "A#AB", 20, 2, 20, 6},
    };
    for (const auto& c : cases) {
        Clear();
        Text().halign = c.halign;
        Text().valign = c.valign;
        Font_DrawText(20, 10, c.text, 4, -1);
        const std::string where =
            std::string(c.text) + " h" + std::to_string(c.halign) + " v" + std::to_string(c.valign);
        EXPECT_TRUE(Lit(c.x, c.y)) << where;
        EXPECT_FALSE(Lit(c.x - 1, c.y)) << where;
        EXPECT_FALSE(Lit(c.x, c.y - 1)) << where;
        EXPECT_TRUE(Lit(c.secondX, c.secondY)) << where;
        EXPECT_FALSE(Lit(c.secondX - 1, c.secondY)) << where;
    }
}

TEST_P(FontDraw, SeparationAndWrapping) {
    Font_DrawText(2, 2, "A B", 10, 0); // ' ' lies outside the range: "A " and "B" on lines 10 apart
    EXPECT_TRUE(Lit(2, 2));
    EXPECT_TRUE(Lit(2, 12));
    EXPECT_FALSE(Lit(2, 9));
}

TEST_P(FontDraw, TransformedScalesAndTurns) {
    Font_DrawTextTransformed(10, 5, "AB", -1, -1, 2, 1, 0);
    EXPECT_EQ(Row(6, 9, 16), ".######..######.");
    // Turned a quarter to the left the text runs upwards; the glyphs' height runs to the right.
    Clear();
    Font_DrawTextTransformed(10, 20, "AB", -1, -1, 1, 1, 90);
    for (int y : {20, 19, 18, 16, 15, 14}) EXPECT_TRUE(Lit(11, y)) << y;
    for (int y : {21, 17, 13}) EXPECT_FALSE(Lit(11, y)) << y;
    EXPECT_TRUE(Lit(13, 20));
    EXPECT_FALSE(Lit(14, 20));
    // Centred with a scale of 2 the line of 8 starts round(8) to the left.
    Clear();
    Text().halign = kAlignCenter;
    Font_DrawTextTransformed(30, 5, "AB", -1, -1, 2, 1, 0);
    EXPECT_TRUE(Lit(22, 6));
    EXPECT_FALSE(Lit(21, 6));
}

// Channels of a pixel near a corner must lean the corner's way; the quad's edges blend a little.
void ExpectNear(uint32_t got, uint32_t want, const char* what) {
    for (int shift : {0, 8, 16}) {
        const int g = int(got >> shift & 0xFF), w = int(want >> shift & 0xFF);
        EXPECT_NEAR(g, w, 24) << what << std::hex << " got 0x" << got << " want 0x" << want;
    }
}

TEST_P(FontDraw, GradientCornersSpanTheLine) {
    const int32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF;
    Font_DrawTextColor(2, 2, "C", -1, -1, red, green, blue, white, 1);
    ExpectNear(At(2, 2), 0xFF0000, "top-left red");
    ExpectNear(At(17, 2), 0x00FF00, "top-right green");
    ExpectNear(At(17, 17), 0x0000FF, "bottom-right blue");
    ExpectNear(At(2, 17), 0xFFFFFF, "bottom-left white");
    // Two glyphs share the line's gradient: where they meet the colour is half way.
    Clear();
    Font_DrawTextColor(2, 2, "CC", -1, -1, red, green, blue, white, 1);
    ExpectNear(At(2, 2), 0xFF0000, "line start");
    ExpectNear(At(18, 2), 0x808000, "second glyph starts half way");
    ExpectNear(At(33, 2), 0x00FF00, "line end");
    // The transformed form shares the colouring.
    Clear();
    Font_DrawTextTransformedColor(2, 2, "C", -1, -1, 1, 1, 0, red, green, blue, white, 1);
    ExpectNear(At(17, 17), 0x0000FF, "transformed bottom-right");
}

TEST_P(FontDraw, SpriteFontsDrawSubimagesWithTheirOrigin) {
    auto spr = std::make_unique<CSprite>();
    for (int i = 0; i < 2; ++i) {
        TBitmap32 bm(4, 4);
        // Subimage 0 is solid; subimage 1 only in its two right columns.
        for (int y = 0; y < 4; ++y)
            for (int x = i == 0 ? 0 : 2; x < 4; ++x) bm.SetPixel(x, y, 0xFFFFFFFF);
        spr->i_bitmap.push_back(bm);
    }
    spr->i_numb = 2;
    spr->i_xorig = 1;
    spr->MakeTextures();
    const int32_t sprite = Sprite_Table().Add(std::move(spr), "glyphs");
    auto f = std::make_unique<CFont>();
    Font_BuildFromSprite(*f, *Sprite_Table().Get(sprite), sprite, 'a', true, 1);
    EXPECT_EQ(f->s_last, 'b');
    EXPECT_EQ(f->s_shift['a'], 5);
    EXPECT_EQ(f->s_shift['b'], 3); // only the visible columns, plus the separation
    EXPECT_EQ(f->s_offset['b'], -2);
    EXPECT_EQ(f->s_FontHeight, 4);
    CFont wide;
    Font_BuildFromSprite(wide, *Sprite_Table().Get(sprite), sprite, 'a', false, INT32_MAX);
    EXPECT_EQ(wide.s_shift['a'], INT32_MAX); // saturates rather than wraps
    Text().font = Font_Table().Add(std::move(f), "sprite font");
    Font_DrawText(10, 5, "ab", -1, -1);
    // 'a' at 10 less the origin: 9..12; 'b' at pen 15 with offset -2, less the origin: its visible
    // columns at 14 and 15.
    EXPECT_EQ(Row(6, 8, 10), ".####.##..");
    // With the sprite gone the text still measures but draws nothing.
    Sprite_Table().Get(sprite)->FreeTextures();
    Sprite_Table().items[size_t(sprite)].reset();
    Clear();
    Font_DrawText(10, 5, "ab", -1, -1);
    EXPECT_EQ(Row(6, 8, 10), "..........");
    EXPECT_EQ(Run("return string_width(\"ab\")"), "8");
}

TEST_P(FontDraw, DefaultFontDrawsInkInsideTheMeasuredBox) {
    Text().font = -1;
    const CFont& f = Font_Current();
    ASSERT_GT(f.s_bw, 0) << "no installed font";
    Font_DrawText(4, 4, "H", -1, -1);
    ReadBack();
    int lit = 0, outside = 0;
    const int64_t w = Font_LineWidth(f, "H");
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (px[(size_t(y) * kW + x) * 4] < 64) continue;
            ++lit;
            outside += x < 4 || x >= 4 + w || y < 4 || y >= 4 + f.s_FontHeight;
        }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(outside, 0);
}

TEST_P(FontDraw, FunctionsMeasureAndKeepTheState) {
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        {"string_width(\"AB\")", "8"},
        {"string_width(\"\")", "1"},
        {"string_height(\"\")", "1"},
        {"string_height(\"A#B#A\")", "48"},
        {"string_height_ext(\"A#B#A\", 10, -1)", "36"},
        {"string_width_ext(\"AB AB\", -1, 9)", "12"},
        {"string_height_ext(\"AB AB\", -1, 9)", "32"},
        {"string_width(2.5) == string_width(\"2.50\")", "1"}, // both 4 characters
        {"string_width(3)", "4"},
        {"font_exists(0)", "1"},
        {"font_get_name(0)", "\"blocks\""},
        {"font_get_fontname(0)", "\"Blocks\""},
        {"font_get_name(7)", "\"<undefined>\""},
        {"font_get_size(7)", "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(std::string("return ") + c.code), c.result) << c.code;
    // An invalid font selects the default one; halign values other than 1 and 2 mean left.
    Run("draw_set_font(55); draw_set_halign(7); draw_set_valign(2)");
    EXPECT_EQ(Text().font, -1);
    EXPECT_EQ(Text().halign, kAlignLeft);
    EXPECT_EQ(Text().valign, kAlignBottom);
}

TEST_P(FontDraw, FontsAddedReplacedAndDeleted) {
    EXPECT_EQ(Run("f = font_add(\"Arial\", 10, 1, 0, -5, 300); return font_get_name(f)"), "\"__newfont1\"");
    EXPECT_EQ(Run("return font_get_first(f) + font_get_last(f) * 1000"), "255000");
    EXPECT_EQ(Run("return font_get_bold(f) + font_get_italic(f) * 10 + font_get_size(f) * 100"), "1001");
    EXPECT_GE(Font_Table().Get(1)->s_tex, 0); // its texture made at once
    EXPECT_EQ(Run("draw_set_font(f); return string_width(\"W\") > string_width(\"i\")"), "1");
    EXPECT_EQ(Run("return font_replace(f, \"Courier New\", 10, 0, 0, 32, 127)"), "1");
    EXPECT_EQ(Run("return string_width(\"W\") == string_width(\"i\")"), "1"); // a fixed-width face now
    EXPECT_EQ(Run("font_delete(f); return font_exists(f)"), "0");
    EXPECT_EQ(Text().font, 1); // the state keeps the id; drawing falls back to the default font
    const CFont* current = &Font_Current();
    EXPECT_EQ(current, g_Run->Get<GraphicsState>().text.defaultFont.get());

    const struct {
        const char* code;
        const char* error;
    } errors[] = {
        {"return font_add_sprite(99, 32, 0, 0)", "Trying to create font from non-existing sprite."},
        {"return font_replace(99, \"Arial\", 10, 0, 0, 32, 127)", "Trying to replace non-existing font."},
        {"return font_replace_sprite(0, 99, 32, 0, 0)", "Trying to create font from non-existing sprite."},
        {"font_delete(f)", "Trying to delete non-existing font."},
    };
    for (const auto& e : errors) {
        Run_Global().error_last.clear();
        Run(e.code);
        EXPECT_NE(Run_Global().error_last.find(e.error), std::string::npos) << e.code;
    }
    EXPECT_EQ(Run("return font_add_sprite(99, 32, 0, 0)"), "-1");
}

INSTANTIATE_TEST_SUITE_P(Batching, FontDraw, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
    return i.param ? "Batched" : "Direct";
});

} // namespace
