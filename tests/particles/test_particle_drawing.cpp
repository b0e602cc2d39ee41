// Particles drawn into a headless device: the built-in shapes where they belong, the additive switch
// and what drawing leaves behind; and a small game whose particle system is drawn among its instances
// by depth.
#include "Graphics_Test.h"
#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"
#include "particles/Particle_Main.h"

namespace {

using ParticleDrawTest = DrawTest;

// One particle of a large square of grey 50 over a background of grey 100, drawn normally and
// additively; the blend mode of the game is back afterwards (a red rectangle then covers exactly).
TEST_F(ParticleDrawTest, AdditiveTypesAddAndTheBlendModeComesBack) {
    struct Case {
        const char* blend;
        uint32_t centre;
    } cases[] = {{"false", 0x323232}, {"true", 0x969696}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        Run(std::string("draw_clear(make_color_rgb(100, 100, 100)); ps = part_system_create(); "
                        "t = part_type_create(); part_type_shape(t, pt_shape_square); part_type_size(t, 0.5, "
                        "0.5, 0, 0);"
                        "part_type_color1(t, make_color_rgb(50, 50, 50)); part_type_blend(t, ") +
            c.blend +
            "); part_particles_create(ps, 32, 24, t, 1); part_system_drawit(ps);"
            "draw_set_color(c_red); draw_rectangle(0, 0, 3, 3, false)");
        EXPECT_EQ(Pixel(32, 24), c.centre);
        EXPECT_EQ(Pixel(1, 1), 0xFF0000u);
        EXPECT_EQ(Pixel(60, 2), 0x646464u);
        EXPECT_EQ(Draw_State().blendSrc, 5);
        EXPECT_EQ(Draw_State().blendDest, 6);
        Run("part_system_destroy(ps); part_type_destroy(t)");
    }
}

// A disk of size 0.25 is about 15 pixels across around its point; drawn with the system's offset,
// and not at all past its life or with a shape outside the list.
TEST_F(ParticleDrawTest, ShapesAreDrawnAroundTheirPoint) {
    Run("ps = part_system_create(); t = part_type_create(); part_type_shape(t, pt_shape_disk);"
        "part_type_size(t, 0.25, 0.25, 0, 0); part_particles_create(ps, 20, 20, t, 1);"
        "part_system_position(ps, 10, 2); part_system_drawit(ps)");
    Box b = Covered();
    EXPECT_EQ(Pixel(30, 22), 0xFFFFFFu);
    EXPECT_NEAR((b.left + b.right) / 2.0, 30, 1);
    EXPECT_NEAR((b.top + b.bottom) / 2.0, 22, 1);
    EXPECT_NEAR(b.right - b.left, 15, 2);
    GR_Clear(0, 1);
    Run("part_type_shape(t, 14); part_system_drawit(ps); part_type_shape(t, pt_shape_disk); "
        "part_type_life(t, 0, 0); part_particles_create(ps, 40, 10, t, 1); part_particles_clear(ps); "
        "part_particles_create(ps, 40, 10, t, 1); part_system_drawit(ps)");
    EXPECT_EQ(Covered().count, 0);
}

// Every shape's mask has something to show and its middle is the origin: the masks are made in code.
TEST(ParticleShapes, EveryShapeHasPixelsAroundItsMiddle) {
    std::vector<uint8_t> mask(size_t(kParticleShapeSize) * kParticleShapeSize);
    for (int32_t s = 0; s < kParticleShapeCount; ++s) {
        ParticleShape_Mask(s, mask.data());
        int64_t sum = 0, sx = 0, sy = 0;
        for (int32_t y = 0; y < kParticleShapeSize; ++y)
            for (int32_t x = 0; x < kParticleShapeSize; ++x) {
                int v = mask[size_t(y) * kParticleShapeSize + size_t(x)];
                sum += v, sx += int64_t(v) * x, sy += int64_t(v) * y;
            }
        SCOPED_TRACE(s);
        ASSERT_GT(sum, 0);
        EXPECT_NEAR(double(sx) / sum, 31.5, 4);
        EXPECT_NEAR(double(sy) / sum, 31.5, 4);
    }
}

// The game: a green instance at depth 10 behind, a blue one at depth -10 in front of the right half,
// and white particles of a system at depth 0 on both halves; the room drawing puts them between.
TEST(ParticleRoomDrawing, SystemsAreDrawnAtTheirDepth) {
    zvtest::Game game(zvtest::SourceDir() / "tests/particles/fixtures/depth");
    ASSERT_TRUE(game.Built());
    zvtest::ShellResult r = game.Play("ZV_SEED=1 ZV_MAX_FRAMES=4 " + game.Capture("3"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto frame = TBitmap32_LoadPNG(game.Frame("3"));
    ASSERT_TRUE(frame);
    auto at = [&](int32_t x, int32_t y) { return frame->GetPixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(16, 24), 0xFFFFFFu); // particles over the instance behind
    EXPECT_EQ(at(2, 2), 0x00FF00u);
    EXPECT_EQ(at(48, 24), 0x0000FFu); // the instance in front over the particles
    // The system is updated each step: its particles moved down by one a step (three steps by frame 3).
    EXPECT_EQ(at(16, 24 - 15 + 3 - 1), 0x00FF00u);
    EXPECT_EQ(at(16, 24 + 15 + 3 - 1), 0xFFFFFFu);
}

} // namespace
