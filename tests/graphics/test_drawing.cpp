// Drawing read back from a headless device: the pixel rules of shapes, blend modes, sprites drawn
// exactly, scaled, mirrored, turned and tiled, primitives, the texture table and the batching.
#include "Graphics_Test.h"

#include "graphics/GR_Texture.h"
#include "core/Resource_Table.h"
#include "world/Path_Class.h"

#include <cstdio>

namespace {

// Builds an opaque w by h picture in which each texel differs by position: red 40x+1, green 50y+2,
// blue 77. Texel (2, 1) is 0xFF51344D. The callers keep w at 5 or less and h at 4 or less, so each
// channel stays below 256.
std::vector<uint32_t> Pattern(int32_t w, int32_t h) {
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            p[size_t(y) * w + x] = 0xFF000000u | uint32_t(40 * x + 1) << 16 | uint32_t(50 * y + 2) << 8 | 77u;
    return p;
}

// The pattern's texel as the frame reads it (0xRRGGBB).
uint32_t Texel(int32_t x, int32_t y) {
    // The same channels without the alpha byte, so the value compares directly with what Frame()
    // and Pixel() return.
    return uint32_t(40 * x + 1) << 16 | uint32_t(50 * y + 2) << 8 | 77u;
}

// Each case draws in white on black and checks the bounding box and pixel count that Covered()
// reports. Both rectangle corners are included: filled is 11 by 11 = 121 and outline is 4*11-4 =
// 40. Line end points are left out, so 2..12 lights 2..11, which is 10 pixels. The triangle lights
// 8+7+...+1 = 36.
TEST_F(DrawTest, ShapesCoverThePixelsTheRulesGive) {
    struct Case {
        const char* code;
        int32_t left, top, right, bottom, count;
    } cases[] = {
        {"draw_point(5, 5)", 5, 5, 5, 5, 1},
        {"draw_point(5.7, 5.2)", 6, 5, 6, 5, 1}, // pixel centres on whole numbers
        {"draw_rectangle(10, 10, 20, 20, false)", 10, 10, 20, 20, 121},
        {"draw_rectangle(20, 20, 10, 10, false)", 10, 10, 20, 20, 121},
        {"draw_rectangle(10, 10, 20, 20, true)", 10, 10, 20, 20, 40},
        {"draw_line(2, 30, 12, 30)", 2, 30, 11, 30, 10},
        {"draw_line(40, 2, 40, 12)", 40, 2, 40, 11, 10},
        {"draw_triangle(0, 0, 8, 0, 0, 8, false)", 0, 0, 7, 7, 36},
        {"draw_circle(30, 20, 6, false)", 24, 15, 35, 25, -1}, // left and top edges in, right and bottom out
    };
    for (const Case& c : cases) {
        // Clears before each case so that Covered() sees only this case's drawing.
        GR_Clear(0, 1);
        Run(std::string("draw_set_color(c_white); ") + c.code);
        Box b = Covered();
        SCOPED_TRACE(c.code);
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.top, c.top);
        EXPECT_EQ(b.right, c.right);
        EXPECT_EQ(b.bottom, c.bottom);
        // A count of -1 checks only the circle's box, since its pixel count depends on the
        // rasterizer.
        if (c.count >= 0) {
            EXPECT_EQ(b.count, c.count);
        }
    }
}

// Pairs of asked and resulting precision: rounded down to a multiple of four within 4..64. For
// example, 30 gives 28, 7 gives 4 and 100 gives 64.
TEST_F(DrawTest, CirclePrecisionIsClampedToMultiplesOfFour) {
    const int32_t cases[][2] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {7, 4}};
    for (const auto& c : cases) {
        Run("draw_set_circle_precision(" + std::to_string(c[0]) + ")");
        EXPECT_EQ(Draw_State().precision, c[1]) << c[0];
    }
}

// Background (100, 50, 200), source (200, 100, 0) at alpha 0.5 (128 of 255); the drawing area
// has no alpha of its own, so the destination alpha reads 1.
TEST_F(DrawTest, BlendModesCombineSourceAndDestination) {
    // Expected channels follow from alpha 128/255 ≈ 0.502. For bm_subtract, dest*(1-src) gives
    // 100*(55/255) ≈ 22 red and 50*(155/255) ≈ 30 green. For bm_max, src*alpha + dest*(1-src)
    // gives 100.4+21.6 ≈ 122 red. For bm_one with bm_one, red 300 clamps to 255.
    struct Case {
        const char* mode;
        int r, g, b;
    } cases[] = {
        {"draw_set_blend_mode(bm_normal)", 150, 75, 100},
        {"draw_set_blend_mode(bm_add)", 200, 100, 200},
        {"draw_set_blend_mode(bm_max)", 122, 81, 200},
        {"draw_set_blend_mode(bm_subtract)", 22, 30, 200},
        {"draw_set_blend_mode_ext(bm_dest_alpha, bm_zero)", 200, 100, 0},
        {"draw_set_blend_mode_ext(bm_one, bm_one)", 255, 150, 200},
        {"draw_set_blend_mode_ext(bm_dest_color, bm_zero)", 78, 20, 0},
        {"draw_set_blend_mode_ext(bm_inv_dest_alpha, bm_src_color)", 78, 20, 0},
        {"draw_set_blend_mode_ext(bm_src_alpha_sat, bm_inv_src_alpha)", 0, 0, 0},
    };
    // The saturated factor is min(source alpha, 1 - destination alpha) = 0 here.
    cases[8] = {"draw_set_blend_mode_ext(bm_src_alpha_sat, bm_inv_src_alpha)", 50, 25, 100};
    for (const Case& c : cases) {
        // Switches back to normal blending before the clear, so the previous case's mode does not
        // alter the background.
        Run("draw_set_blend_mode(bm_normal); draw_clear(make_color_rgb(100, 50, 200))");
        Run(std::string(c.mode) + "; draw_set_color(make_color_rgb(200, 100, 0)); draw_set_alpha(0.5);"
                                  "draw_rectangle(0, 0, 10, 10, false); draw_set_alpha(1)");
        // Pixel (5, 5) lies inside the 0..10 rectangle, so it holds the blended result.
        uint32_t p = Pixel(5, 5);
        SCOPED_TRACE(c.mode);
        // A tolerance of 1 absorbs rounding of the 0.502 alpha and of products divided by 255.
        EXPECT_NEAR(int(p >> 16 & 0xFF), c.r, 1);
        EXPECT_NEAR(int(p >> 8 & 0xFF), c.g, 1);
        EXPECT_NEAR(int(p & 0xFF), c.b, 1);
    }
}

// Texel (i, j) of a 5 x 4 sprite lands on the pixel each transform gives, exactly.
TEST_F(DrawTest, SpritesLandOnWholePixels) {
    // The lambdas below show this sprite drawn with its origin at (1, 2). Texel (0, 0) drawn at
    // (10, 7) lands on (9, 5).
    int32_t spr = AddSprite(5, 4, Pattern(5, 4), 1, 2);
    struct Case {
        std::string code;
        // px and py give the top-left pixel that texel (i, j) lands on. scale is the side of the
        // square block that each texel fills.
        int32_t (*px)(int32_t i, int32_t j);
        int32_t (*py)(int32_t i, int32_t j);
        int32_t scale;
    } cases[] = {
        {"draw_sprite(S, 0, 10, 7)", [](int32_t i, int32_t) { return 9 + i; },
         [](int32_t, int32_t j) { return 5 + j; }, 1},
        {"draw_sprite_ext(S, 0, 10, 7, 1, 1, 0, c_white, 1)", [](int32_t i, int32_t) { return 9 + i; },
         [](int32_t, int32_t j) { return 5 + j; }, 1},
        {"draw_sprite_ext(S, 0, 10, 7, -1, 1, 0, c_white, 1)",
         [](int32_t i, int32_t) { return 10 + 1 - 1 - i; }, [](int32_t, int32_t j) { return 5 + j; }, 1},
        {"draw_sprite_ext(S, 0, 20, 20, 1, 1, 90, c_white, 1)",
         [](int32_t i, int32_t j) { return 20 - 2 + j; }, [](int32_t i, int32_t) { return 20 + 1 - i; }, 1},
        {"draw_sprite_stretched(S, 0, 30, 10, 10, 8)", [](int32_t i, int32_t) { return 30 + 2 * i; },
         [](int32_t, int32_t j) { return 10 + 2 * j; }, 2},
        {"draw_sprite_part(S, 0, 1, 1, 3, 2, 40, 30)", [](int32_t i, int32_t) { return 40 + i - 1; },
         [](int32_t, int32_t j) { return 30 + j - 1; }, 1},
    };
    for (const Case& c : cases) {
        GR_Clear(0, 1);
        std::string code = c.code;
        // Replaces the first capital S, which is the placeholder, because every function name in
        // the codes is lower case.
        code.replace(code.find('S'), 1, std::to_string(spr));
        Run(code);
        std::vector<uint32_t> f = Frame();
        SCOPED_TRACE(code);
        // draw_sprite_part copies only texels 1..3 across and 1..2 down, so texels outside that
        // part are skipped.
        bool part = code.find("part") != std::string::npos;
        int32_t drawn = 0;
        for (int32_t j = 0; j < 4; ++j)
            for (int32_t i = 0; i < 5; ++i) {
                if (part && (i < 1 || i > 3 || j < 1 || j > 2)) continue;
                for (int32_t dy = 0; dy < c.scale; ++dy)
                    for (int32_t dx = 0; dx < c.scale; ++dx) {
                        int32_t x = c.px(i, j) + dx, y = c.py(i, j) + dy;
                        // Stops the case at once if a mapping points off the frame, before f is
                        // indexed with it.
                        ASSERT_TRUE(x >= 0 && x < W && y >= 0 && y < H);
                        EXPECT_EQ(f[size_t(y) * W + x], Texel(i, j)) << "texel " << i << "," << j;
                        ++drawn;
                    }
            }
        // The lit-pixel count must equal the checked pixels, so nothing was drawn beyond the
        // expected texels.
        EXPECT_EQ(Covered().count, drawn);
    }
}

// Tiles repeat from the placed position in both directions: a 4-wide sprite placed at x = 6 starts
// its columns at 6 mod 4 - 4 = -2.
TEST_F(DrawTest, TilingStartsAtTheWholeTileBeforeTheRegion) {
    int32_t spr = AddSprite(4, 3, Pattern(4, 3));
    // Placed at x = 6 and y = 1, the 4 by 3 tiles start at -2 both ways, since 1 mod 3 - 3 = -2.
    // Frame pixel (0, 0) therefore shows texel (2, 2).
    GR_Draw_Tiled(Sprite_Table().Get(spr)->Texture(0), true, true, 1, 0xFFFFFF, 0, 0, W, H, 1, 1, 6, 1, 0, 0);
    std::vector<uint32_t> f = Frame();
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            ASSERT_EQ(f[size_t(y) * W + x], Texel((x + 2) % 4, (y + 2) % 3)) << x << "," << y;
    // A tile too small to place draws nothing and a one-pixel tile over a vast region stops.
    GR_Clear(0, 1);
    // At scale 0.1, a tile covers 0.4 by 0.3 pixels.
    GR_Draw_Tiled(Sprite_Table().Get(spr)->Texture(0), true, true, 1, 0xFFFFFF, 0, 0, W, H, 0.1, 0.1, 0, 0, 0,
                  0);
    // At scales 0.25 and 0.34, a tile is about one pixel over a 1e9-square region.
    GR_Draw_Tiled(Sprite_Table().Get(spr)->Texture(0), true, true, 1, 0xFFFFFF, 0, 0, 1e9, 1e9, 0.25, 0.34, 0,
                  0, 0, 0);
    // Neither call leaves a lit pixel.
    EXPECT_EQ(Covered().count, 0);
}

TEST_F(DrawTest, PrimitivesCountTheirVerticesAndStopAtTheLimit) {
    // A triangle strip with a single vertex makes no triangle.
    Run("draw_set_color(c_white); draw_primitive_begin(pr_trianglestrip); draw_vertex(1, 1); "
        "draw_primitive_end()");
    EXPECT_EQ(Covered().count, 0);
    Run("draw_primitive_begin(pr_pointlist); for (i = 0; i < 1100; i += 1) draw_vertex(i mod 64, i div 64);"
        "draw_primitive_end()");
    // Of 1100 point vertices, only 1001 pixels are lit, because vertices past the limit are
    // dropped.
    EXPECT_EQ(Covered().count, 1001);
    GR_Clear(0, 1);
    // Primitive kind 7 is not drawn.
    Run("draw_primitive_begin(7); draw_vertex(1, 1); draw_vertex(5, 1); draw_vertex(1, 5); "
        "draw_primitive_end()");
    EXPECT_EQ(Covered().count, 0);
    Run("draw_primitive_begin(pr_trianglefan); draw_vertex_color(0, 0, c_red, 1); draw_vertex(8, 0);"
        "draw_vertex(8, 8); draw_vertex(0, 8); draw_primitive_end()");
    // A fan over the four corners of 0..8 fills 8 by 8 = 64 pixels under the same fill rule as the
    // triangle.
    EXPECT_EQ(Covered().count, 64);
}

// Colours are integers r + 256g + 65536b. merge_color(c_red, c_lime, 0.25) gives red 255*0.75 ≈
// 191 and green 63.75 ≈ 64.
TEST_F(DrawTest, ColoursMergeAndConvert) {
    struct Case {
        const char* expr;
        double value;
    } cases[] = {
        {"make_color_rgb(1, 2, 3)", 1 + 2 * 256 + 3 * 65536},
        {"merge_color(c_red, c_blue, 0.5)", 128 + 128 * 65536},
        {"merge_color(c_red, c_lime, 0.25)", 191 + 64 * 256},
        {"color_get_red(make_color(10, 20, 30))", 10},
        {"color_get_blue(make_color(10, 20, 30))", 30},
        {"color_get_hue(c_red)", 0},
        {"color_get_saturation(c_red)", 255},
        {"color_get_value(make_color(0, 0, 128))", 128},
        {"make_color_hsv(0, 255, 255)", 255},
        {"make_color_hsv(85, 255, 255)", 255 * 256},
        {"color_get_hue(make_color_hsv(170, 255, 255))", 170},
        {"draw_set_color(c_red); draw_set_alpha(0.3); draw_get_color()", 255},
    };
    for (const Case& c : cases) {
        // An expression with ';' runs its statements first, then evaluates the part after the last
        // ';'.
        if (std::string(c.expr).find(';') != std::string::npos) {
            std::string e = c.expr;
            size_t last = e.rfind(';');
            Run(e.substr(0, last));
            EXPECT_EQ(Value(e.substr(last + 1)), c.value) << c.expr;
        } else {
            EXPECT_EQ(Value(c.expr), c.value) << c.expr;
        }
    }
    // Checks that the alpha set in the last case remains after the loop.
    EXPECT_NEAR(Value("draw_get_alpha()"), 0.3, 1e-12);
}

// Amount 75 from red to lime: the middle colour merged half-way to lime.
TEST_F(DrawTest, HealthBarColourAndDirection) {
    Run("draw_healthbar(0, 0, 39, 9, 75, c_black, c_red, c_lime, 0, false, false)");
    // In 0xRRGGBB, red 0x40 and green 0xC0 equal merging red toward lime by 0.75. 75% of the 40
    // columns reaches past x = 28 but not x = 31, which shows the back colour.
    EXPECT_EQ(Pixel(5, 5), 0x40C000u);
    EXPECT_EQ(Pixel(28, 5), 0x40C000u);
    EXPECT_EQ(Pixel(31, 5), 0u);
    GR_Clear(0, 1);
    // Direction 3 fills a quarter of the 40 rows from the bottom, as the equal pixels at y = 38
    // and y = 32 and the black pixel at y = 5 show.
    Run("draw_healthbar(0, 0, 9, 39, 25, c_black, c_red, c_lime, 3, false, false)");
    EXPECT_EQ(Pixel(5, 38), Pixel(5, 32));
    EXPECT_EQ(Pixel(5, 5), 0u);
}

TEST_F(DrawTest, TextureTableReusesTheLowestFreeSlot) {
    // 100 by 3 pixels of 4 bytes each, all 255.
    std::vector<uint8_t> px(100 * 3 * 4, 255);
    int32_t ids[5];
    for (int32_t& id : ids) id = GR_Texture_CreateFromPixels(100, 3, px.data());
    // Five creations in a row take five consecutive slots.
    EXPECT_EQ(ids[4], ids[0] + 4);
    GR_Texture_Free(ids[2]);
    EXPECT_EQ(Value("texture_exists(" + std::to_string(ids[2]) + ")"), 0);
    EXPECT_EQ(GR_Texture_CreateFromPixels(100, 3, px.data()), ids[2]);
    // The sizes read as fractions of a larger surface: 100/128 = 0.78125 and 3/4 = 0.75.
    EXPECT_EQ(Value("texture_get_width(" + std::to_string(ids[1]) + ")"), 0.78125);
    EXPECT_EQ(Value("texture_get_height(" + std::to_string(ids[1]) + ")"), 0.75);
    EXPECT_EQ(Value("texture_get_width(-1)"), 1);
    EXPECT_EQ(GR_Texture_CreateFromPixels(0, 3, px.data()), -1);
    // A freed platform texture's handle is refused even after its slot is reused.
    uint32_t stale = GR_Texture_Get(ids[3])->gpu;
    GR_Texture_Free(ids[3]);
    GR_Texture_CreateFromPixels(100, 3, px.data());
    EXPECT_FALSE(Platform_GpuTextureExists(stale));
}

// Fifty sprites of one texture are one draw call; without batching fifty, with the same picture.
TEST_F(DrawTest, BatchingJoinsDrawsOfOneTextureWithTheSamePicture) {
    int32_t spr = AddSprite(5, 4, Pattern(5, 4));
    std::string code = "for (i = 0; i < 50; i += 1) draw_sprite(" + std::to_string(spr) + ", 0, i, i mod 40)";
    std::vector<uint32_t> frames[2];
    int64_t calls[2];
    for (int way = 0; way < 2; ++way) {
        // Pass 0 batches and pass 1 does not, and both draw the same code.
        Platform_GpuSetBatching(way == 0);
        GR_Clear(0, 1);
        int64_t before = Platform_GpuDrawCalls();
        Run(code);
        // Flushes so that pending batched draws are issued and counted before the counter is read.
        Platform_GpuFlush();
        calls[way] = Platform_GpuDrawCalls() - before;
        frames[way] = Frame();
    }
    // Batching is switched back on so that later tests run with it.
    Platform_GpuSetBatching(true);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 50);
    EXPECT_EQ(frames[0], frames[1]);
}

TEST_F(DrawTest, GetPixelReadsTheDrawingArea) {
    Run("draw_clear(make_color_rgb(1, 2, 3)); draw_set_color(c_red); draw_point(7, 9)");
    // draw_getpixel returns the same r + 256g + 65536b integer as make_color_rgb.
    EXPECT_EQ(Value("draw_getpixel(3, 3)"), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(Value("draw_getpixel(7, 9)"), 255);
    // A point outside the area reads as 0.
    EXPECT_EQ(Value("draw_getpixel(-5, 9)"), 0);
}

} // namespace

namespace {

// A path's line, where it lies or moved to start at the given point; an invalid path is reported.
TEST_F(DrawTest, PathsDrawTheirLine) {
    auto path = std::make_unique<CPath>();
    path->AddPoint(2, 2, 100);
    path->AddPoint(20, 2, 100);
    path->AddPoint(20, 10, 100);
    path->SetClosed(false);
    // The path runs right from (2, 2) to (20, 2), then down to (20, 10).
    int32_t p = Path_Table().Add(std::move(path), "pth");
    Run("draw_set_color(c_white); draw_path(" + std::to_string(p) + ", 40, 40, true)");
    Box b = Covered();
    EXPECT_EQ(b.left, 2);
    EXPECT_EQ(b.top, 2);
    EXPECT_EQ(b.right, 20);
    EXPECT_EQ(b.bottom, 9);
    // End points are left out, as for draw_line: 18 pixels across from 2..19, then 8 down from
    // 2..9 at x = 20.
    EXPECT_EQ(b.count, 18 + 8);
    GR_Clear(0, 1);
    // With false, the path is moved so that its first point is at (30, 30), giving a box offset by
    // 28.
    Run("draw_path(" + std::to_string(p) + ", 30, 30, false)");
    b = Covered();
    EXPECT_EQ(b.left, 30);
    EXPECT_EQ(b.top, 30);
    EXPECT_EQ(b.right, 48);
    EXPECT_EQ(b.bottom, 37);
    // p + 1 names no path, so drawing reports an error instead of drawing.
    Run("draw_path(" + std::to_string(p + 1) + ", 0, 0, true)");
    EXPECT_TRUE(Run_Global().error_last.ends_with("Trying to drawn non-existing path."))
        << Run_Global().error_last;
}

} // namespace

namespace {

// What was drawn stays in the drawing area across presents, as with a back buffer that is copied
// out: drawing on without a clear adds to the last picture.
TEST_F(DrawTest, DrawingAreaKeepsItsPictureAcrossPresents) {
    // Reads the last presented picture as BGRA bytes, four per pixel, in rows of width W.
    auto presented = [] {
        std::vector<uint8_t> bgra;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(Platform_DeviceReadPresented(bgra, w, h));
        return bgra;
    };
    auto at = [](const std::vector<uint8_t>& bgra, int32_t x, int32_t y) {
        size_t i = (size_t(y) * W + size_t(x)) * 4;
        // The bytes are B, G, R, so this rebuilds 0xRRGGBB to compare with Pixel().
        return uint32_t(bgra[i]) | uint32_t(bgra[i + 1]) << 8 | uint32_t(bgra[i + 2]) << 16;
    };
    Run("draw_clear(c_red); draw_set_color(c_lime); draw_point(1, 1)");
    Platform_DevicePresent();
    // This is drawn after a present without a clear, so the lime point stays with the blue one.
    Run("draw_set_color(c_blue); draw_point(2, 2)");
    EXPECT_EQ(Pixel(1, 1), 0x00FF00u);
    EXPECT_EQ(Pixel(2, 2), 0x0000FFu);
    EXPECT_EQ(Pixel(3, 3), 0xFF0000u);
    Platform_DevicePresent();
    std::vector<uint8_t> p = presented();
    EXPECT_EQ(at(p, 1, 1), 0x00FF00u);
    EXPECT_EQ(at(p, 2, 2), 0x0000FFu);
    // A present with nothing drawn shows the same picture; a full clear starts afresh.
    Platform_DevicePresent();
    EXPECT_EQ(at(presented(), 2, 2), 0x0000FFu);
    // The full clear removes both earlier points. The colour is still blue from before, so (5, 5)
    // comes out blue.
    Run("draw_clear(c_black); draw_point(5, 5)");
    Platform_DevicePresent();
    p = presented();
    EXPECT_EQ(at(p, 2, 2), 0u);
    EXPECT_EQ(at(p, 5, 5), 0x0000FFu);
    // A clear of part of the area keeps the rest.
    GR_SetViewport(0, 0, 4, 4);
    Run("draw_clear(c_white)");
    // The full viewport is restored before reading, which leaves the point at (5, 5) outside the
    // cleared corner.
    GR_SetViewport(0, 0, W, H);
    EXPECT_EQ(Pixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
}

} // namespace
