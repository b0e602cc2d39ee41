// A grid drawn into the headless device: every cell covers exactly its pixels, red when blocked and
// dark green when free, with the drawing alpha.
#include "Graphics_Test.h"

TEST_F(DrawTest, GridCellsCoverTheirPixels) {
    Run("global.g = mp_grid_create(4, 6, 5, 4, 8, 7); mp_grid_add_cell(global.g, 1, 0);"
        "mp_grid_add_cell(global.g, 1, 1); mp_grid_add_cell(global.g, 4, 3); mp_grid_draw(global.g)");
    const uint32_t red = 0xFF0000, green = 0x008000;
    auto expected = [&](int x, int y) -> uint32_t {
        if (x < 4 || y < 6 || x >= 4 + 5 * 8 || y >= 6 + 4 * 7) return 0;
        int i = (x - 4) / 8, j = (y - 6) / 7;
        return (i == 1 && j <= 1) || (i == 4 && j == 3) ? red : green;
    };
    std::vector<uint32_t> f = Frame();
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (f[size_t(y) * W + size_t(x)] != expected(x, y) && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                              << f[size_t(y) * W + size_t(x)];
    EXPECT_EQ(wrong, 0);
    // With half alpha over white, the colours are halfway to white.
    GR_Clear(16777215, 1);
    Run("draw_set_alpha(0.5); mp_grid_draw(global.g)");
    auto near = [](uint32_t a, uint32_t b) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > 2) return false;
        return true;
    };
    EXPECT_PRED2(near, Pixel(13, 7), 0xFF7F7Fu);
    EXPECT_PRED2(near, Pixel(5, 7), 0x7FBF7Fu);
    EXPECT_EQ(Pixel(2, 2), 0xFFFFFFu);
}
