// Surfaces read back from a headless device: drawn into and shown unflipped, their own projection and
// the one that comes back, copies cut at every edge, read-back, saving and images made from them.
#include "Graphics_Test.h"
#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/GR_Surface.h"
#include "platform/Platform_Gpu.h"
#include "core/Run_Hooks.h"
#include "core/Run_Error.h"

#include <filesystem>

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kLime = 0x00FF00, kBlack = 0;

TEST_F(DrawTest, SurfacesTakeTheLowestFreeIdAndAnswerForInvalidOnes) {
    EXPECT_EQ(Value("surface_create(100, 50)"), 0);
    EXPECT_EQ(Value("surface_create(3, 3)"), 1);
    EXPECT_EQ(Value("surface_get_width(0) * 1000 + surface_get_height(0)"), 100050);
    EXPECT_GE(Value("surface_get_texture(0)"), 0);
    EXPECT_EQ(Value("texture_get_width(surface_get_texture(0))"), 100.0 / 128);
    Run("surface_free(0)");
    EXPECT_EQ(Value("surface_exists(0)"), 0);
    EXPECT_EQ(Value("surface_create(8, 8)"), 0);
    const struct {
        const char* code;
        double value;
    } invalid[] = {{"surface_get_width(7)", -1},           {"surface_get_height(-1)", -1},
                   {"surface_get_texture(7)", -1},         {"surface_set_target(7)", 0},
                   {"surface_getpixel(7, 0, 0)", 0},       {"surface_create(0, 5)", -1},
                   {"surface_create_ext(4, 4, 0)", -1},    {"surface_exists(1.4)", 1},
                   {"surface_create(100000, 100000)", -1}, {"surface_create(-5, 10)", -1},
                   {"surface_create(1, 1000000000)", -1}};
    for (const auto& c : invalid) EXPECT_EQ(Value(c.code), c.value) << c.code;
}

TEST_F(DrawTest, AFreedSurfacesDepthBufferWaitsSixtyStepsForOneOfItsSize) {
    ASSERT_EQ(Platform_GpuParkedDepthCount(), 0);
    // The first user leaves depth behind; whoever takes the buffer next starts from a cleared one.
    Run("d3d_start(); d3d_set_hidden(true); draw_set_color(c_red); a = surface_create(100, 50); "
        "surface_set_target(a);"
        "d3d_draw_floor(0, 0, -10, 100, 50, -10, -1, 1, 1); surface_reset_target(); surface_free(a)");
    EXPECT_EQ(Platform_GpuParkedDepthCount(), 1);
    Run("b = surface_create(30, 30)"); // another size makes its own
    EXPECT_EQ(Platform_GpuParkedDepthCount(), 1);
    Run("a = surface_create(100, 50)"); // takes the parked one
    EXPECT_EQ(Platform_GpuParkedDepthCount(), 0);
    Run("surface_set_target(a); draw_set_color(c_lime); d3d_draw_floor(0, 0, -20, 100, 50, -20, -1, 1, 1);"
        "surface_reset_target()");
    EXPECT_EQ(Value("surface_getpixel(a, 50, 25)"), 0x00FF00);
    Run("surface_free(a); surface_free(b)");
    EXPECT_EQ(Platform_GpuParkedDepthCount(), 2);
    for (int32_t step = 1; step < kGpuParkedDepthSteps; ++step) Surface_EndFrame();
    EXPECT_EQ(Platform_GpuParkedDepthCount(), 2);
    Surface_EndFrame();
    EXPECT_EQ(Platform_GpuParkedDepthCount(), 0);
    // A device reset (and the end of the game) releases them at once.
    Run("a = surface_create(16, 16); surface_free(a)");
    EXPECT_EQ(Platform_GpuParkedDepthCount(), 1);
    Surface_FreeAll();
    EXPECT_EQ(Platform_GpuParkedDepthCount(), 0);
}

TEST_F(DrawTest, ASurfaceIsDrawnIntoWithItsOwnProjectionAndShownUnflipped) {
    Run("s = surface_create(16, 8)");
    // Drawn at the screen's scale before and after: the projection in force comes back.
    Run("draw_set_color(c_lime); draw_point(40, 40)");
    EXPECT_EQ(Value("surface_set_target(s)"), 1);
    EXPECT_EQ(Value("surface_set_target(s)"), 1); // already the target: nothing changes
    Run("draw_clear(c_red); draw_set_color(c_blue); draw_rectangle(0, 0, 3, 1, false)");
    Run("surface_reset_target()");
    Run("draw_set_color(c_lime); draw_point(41, 40)");
    EXPECT_EQ(Value("surface_getpixel(s, 0, 0)"), 0xFF0000); // script colour of blue
    EXPECT_EQ(Value("surface_getpixel(s, 15, 7)"), 0x0000FF);
    EXPECT_EQ(Value("surface_getpixel(s, 99, 0)"), 0); // outside
    Run("draw_surface(s, 10, 5)");
    EXPECT_EQ(Pixel(10, 5), kBlue);
    EXPECT_EQ(Pixel(13, 6), kBlue);
    EXPECT_EQ(Pixel(10, 12), kRed); // the bottom row is the surface's bottom row
    EXPECT_EQ(Pixel(25, 12), kRed);
    EXPECT_EQ(Pixel(26, 12), kBlack);
    EXPECT_EQ(Pixel(40, 40), kLime);
    EXPECT_EQ(Pixel(41, 40), kLime);
    // Freeing the target draws to the screen again.
    Run("surface_set_target(s); surface_free(s); draw_set_color(c_lime); draw_point(2, 2)");
    EXPECT_EQ(Value("surface_exists(s)"), 0);
    EXPECT_EQ(Pixel(2, 2), kLime);
}

TEST_F(DrawTest, SurfaceAlphaIsKeptAndTheBackgroundFamilyDrawsIt) {
    Run("s = surface_create(4, 4); surface_set_target(s); draw_clear_alpha(c_white, 0); "
        "draw_set_color(c_red); draw_rectangle(0, 0, 1, 3, false); surface_reset_target()");
    GR_Clear(0xFF0000, 1); // blue screen
    Run("draw_surface_stretched(s, 0, 0, 8, 8)");
    EXPECT_EQ(Pixel(3, 7), kRed);
    EXPECT_EQ(Pixel(4, 0), kBlue); // the transparent half lets the screen show
    Run("draw_surface_ext(s, 20, 0, 1, 1, 0, c_white, 0.5)");
    const uint32_t half = Pixel(20, 0); // red over blue at one half, each channel rounded either way
    EXPECT_NEAR(double(half >> 16), 127.5, 0.5);
    EXPECT_EQ(half >> 8 & 0xFF, 0u);
    EXPECT_NEAR(double(half & 0xFF), 127.5, 0.5);
    Run("draw_surface_part(s, 1, 0, 2, 2, 30, 0)");
    EXPECT_EQ(Pixel(30, 0), kRed);
    EXPECT_EQ(Pixel(31, 0), kBlue);
}

TEST_F(DrawTest, CopiesAreCutToBothSurfaces) {
    // The source: column x holds red 10 * x + 5 (6 x 4); the destination starts black (8 x 6).
    Run("src = surface_create(6, 4); dst = surface_create(8, 6); surface_set_target(src);"
        "for (i = 0; i < 6; i += 1) { draw_set_color(make_color_rgb(10 * i + 5, 0, 0)); draw_line(i, -1, i, "
        "5) }"
        "surface_set_target(dst); draw_clear(c_black); surface_reset_target()");
    const struct {
        const char* copy;
        int32_t x, y;
        int32_t sourceColumn; // -1: untouched
    } cases[] = {
        {"surface_copy_part(dst, 2, 1, src, 1, 0, 2, 2)", 2, 1, 1},
        {"surface_copy_part(dst, 2, 1, src, 1, 0, 2, 2)", 4, 1, -1},
        // A negative source corner moves the destination point by as much.
        {"surface_copy_part(dst, 2, 1, src, -2, 0, 4, 1)", 4, 1, 0},
        {"surface_copy_part(dst, 2, 1, src, -2, 0, 4, 1)", 3, 1, -1},
        // Past the destination's right edge only what fits is copied.
        {"surface_copy(dst, 5, 2, src)", 7, 2, 2},
        {"surface_copy(dst, -4, 0, src)", 0, 0, 4},
        {"surface_copy(dst, -4, 0, src)", 2, 0, -1},
        {"surface_copy_part(dst, 0, 0, src, 5, 3, 10, 10)", 0, 0, 5},
        {"surface_copy_part(dst, 0, 0, src, 5, 3, 10, 10)", 1, 0, -1},
    };
    for (const auto& c : cases) {
        Run("surface_set_target(dst); draw_clear(c_black); surface_reset_target(); " + std::string(c.copy));
        const double expected = c.sourceColumn < 0 ? 0 : 10 * c.sourceColumn + 5;
        EXPECT_EQ(Value("surface_getpixel(dst, " + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"),
                  expected)
            << c.copy << " at " << c.x << "," << c.y;
    }
}

TEST_F(DrawTest, SurfacesSaveAndBecomeSpritesAndBackgrounds) {
    zvtest::TempDir dir;
    const std::string png = (dir / "s.png").string(), bmp = (dir / "s.bmp").string();
    Run("s = surface_create(5, 3); surface_set_target(s); draw_clear_alpha(c_blue, 1); "
        "draw_set_color(c_red); draw_point(4, 2); surface_reset_target()");
    Run("surface_save(s, \"" + png + "\"); surface_save_part(s, \"" + bmp + "\", 3, 1, 10, 10)");
    auto whole = TBitmap32_LoadPNG(png);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->s_w, 5);
    ASSERT_EQ(whole->s_h, 3);
    EXPECT_EQ(whole->GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(whole->GetPixel(4, 2), 0xFFFF0000u);
    EXPECT_EQ(std::filesystem::file_size(bmp) > 0, true);
    Run("spr = sprite_create_from_surface(s, 3, 1, 2, 2, false, false, 0, 0);"
        "bg = background_create_from_surface(s, 0, 0, 5, 3, false, false)");
    EXPECT_EQ(Value("sprite_get_width(spr) * 10 + sprite_get_height(spr)"), 22);
    EXPECT_EQ(Value("background_get_width(bg) * 10 + background_get_height(bg)"), 53);
    Run("draw_sprite(spr, 0, 0, 0)");
    EXPECT_EQ(Pixel(1, 1), kRed);
    EXPECT_EQ(Pixel(0, 0), kBlue);
    Run("surface_save(s, \"\")"); // reported, nothing written
    EXPECT_NE(Run_Global().error_last.find("Trying to save surface to empty image file name."),
              std::string::npos);
    Run_Global().error_last.clear();
    EXPECT_EQ(Value("sprite_create_from_surface(9, 0, 0, 8, 8, 0, 0, 0, 0)"), -1);
    EXPECT_NE(Run_Global().error_last.find("Trying to use non-existing surface."), std::string::npos);
}

} // namespace
