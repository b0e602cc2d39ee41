// Sprites and backgrounds made, changed and deleted by game code keep their textures in step: drawn
// on a headless device, each shows its current pixels, and what is deleted gives its textures back.
#include "Graphics_Test.h"
#include "Image_Test.h"

#include "graphics/BM32_Ops.h"
#include "graphics/Background_Class.h"
#include "graphics/GR_Texture.h"

using namespace imgtest;

class ImageTextureTest : public DrawTest {
  protected:
    TempDir dir;
    std::string Q(const std::string& name) const { return zvtest::Quoted(dir.File(name)); }
    int32_t Tex(const std::string& expr) { return int32_t(Value(expr)); }
};

TEST_F(ImageTextureTest, EachSubimageAndCopyHasItsOwnTexture) {
    // Three 2 x 2 subimages: red, green, blue.
    ASSERT_TRUE(TBitmap32_SaveImageFile(
        Image(6, 2,
              {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u,
               0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu}),
        dir.File("rgb.png")));
    Run("s = sprite_add(" + Q("rgb.png") + ", 3, 0, 0, 0, 0)");
    int32_t t0 = Tex("sprite_get_texture(s, 0)"), t1 = Tex("sprite_get_texture(s, 1)");
    EXPECT_TRUE(GR_Texture_Exists(t0) && GR_Texture_Exists(t1));
    EXPECT_NE(t0, t1);
    EXPECT_EQ(Tex("sprite_get_texture(s, 5)"), Tex("sprite_get_texture(s, 2)"));
    // Below 0: the calling instance's own image.
    Run("image_index = 1.7");
    EXPECT_EQ(Tex("sprite_get_texture(s, -1)"), t1);
    Run("draw_sprite(s, 1, 0, 0); draw_sprite(s, 5, 4, 0)");
    EXPECT_EQ(Pixel(1, 1), 0x00FF00u);
    EXPECT_EQ(Pixel(5, 1), 0x0000FFu);

    Run("d = sprite_duplicate(s)");
    int32_t d0 = Tex("sprite_get_texture(d, 0)");
    EXPECT_TRUE(GR_Texture_Exists(d0));
    EXPECT_NE(d0, t0);
    // Deleting gives the textures back; the copy keeps its own.
    Run("sprite_delete(s)");
    EXPECT_FALSE(GR_Texture_Exists(t1));
    EXPECT_TRUE(GR_Texture_Exists(d0));
    Run("draw_sprite(d, 0, 8, 0)");
    EXPECT_EQ(Pixel(9, 1), 0xFF0000u);

    // Alpha from a black sprite: the subimages are redrawn transparent.
    ASSERT_TRUE(TBitmap32_SaveImageFile(Solid(2, 2, 0xFF000000u), dir.File("black.png")));
    ASSERT_TRUE(TBitmap32_SaveImageFile(Solid(6, 2, 0xFFFF0000u), dir.File("wide.png")));
    Run("b = sprite_add(" + Q("wide.png") + ", 1, 0, 0, 0, 0)");
    Run("z = sprite_add(" + Q("black.png") + ", 1, 0, 0, 0, 0); sprite_set_alpha_from_sprite(d, z)");
    Run("draw_sprite(d, 0, 12, 0)");
    EXPECT_EQ(Pixel(13, 1), 0u);
    // Merging remakes the textures of every subimage.
    Run("sprite_merge(d, b)");
    EXPECT_EQ(Value("sprite_get_number(d)"), 4);
    Run("draw_sprite(d, 3, 16, 0)");
    EXPECT_EQ(Pixel(17, 1), 0xFF0000u); // the wide red image, scaled to 2 x 2
}

TEST_F(ImageTextureTest, BackgroundsDrawWhatTheyWereMadeFrom) {
    Run("g = background_create_gradient(4, 1, c_black, c_red, 0); draw_background(g, 0, 0)");
    EXPECT_EQ(Pixel(1, 0), 0x400000u);
    EXPECT_EQ(Pixel(3, 0), 0xBF0000u);
    int32_t tg = Tex("background_get_texture(g)");
    EXPECT_TRUE(GR_Texture_Exists(tg));

    Run("c = background_create_color(2, 2, c_lime); background_assign(g, c)");
    EXPECT_NE(Tex("background_get_texture(g)"), Tex("background_get_texture(c)"));
    Run("draw_background(g, 0, 4)");
    EXPECT_EQ(Pixel(1, 5), 0x00FF00u);

    ASSERT_TRUE(TBitmap32_SaveImageFile(Solid(3, 3, 0xFF0000FFu), dir.File("blue.bmp")));
    EXPECT_EQ(Value("background_replace(c, " + Q("blue.bmp") + ", 0, 0)"), 1);
    Run("draw_background(c, 0, 8)");
    EXPECT_EQ(Pixel(2, 10), 0x0000FFu);
    int32_t tc = Tex("background_get_texture(c)");
    Run("background_delete(c)");
    EXPECT_FALSE(GR_Texture_Exists(tc));
}

TEST_F(ImageTextureTest, SpritesAndBackgroundsFromTheScreen) {
    // A red 4 x 4 square at (2, 2) on black.
    int32_t red = AddSprite(4, 4, std::vector<uint32_t>(16, 0xFFFF0000u));
    Run("draw_sprite(" + std::to_string(red) + ", 0, 2, 2)");
    Run("s = sprite_create_from_screen(0, 0, 8, 8, -1, 0, 3, 4)");
    const CSprite* s = Sprite_Table().Get(int32_t(Value("s")));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Width(), 8);
    EXPECT_EQ(s->i_xorig, 3);
    EXPECT_EQ(s->i_bitmap[0].GetPixel(1, 1), 0xFF000000u);
    EXPECT_EQ(s->i_bitmap[0].GetPixel(3, 3), 0xFFFF0000u);
    EXPECT_TRUE(GR_Texture_Exists(s->i_tex[0]));
    EXPECT_EQ(s->i_bbox, (RRect{0, 0, 7, 7}));

    // Removing the background keys on the bottom-left pixel, the black.
    Run("t = sprite_create_from_screen(0, 0, 8, 8, 1, 0, 0, 0)");
    const CSprite* t = Sprite_Table().Get(int32_t(Value("t")));
    EXPECT_EQ(t->i_bitmap[0].GetPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(t->i_bbox, (RRect{2, 2, 5, 5}));

    // An added capture is stretched to the sprite's size.
    Run("sprite_add_from_screen(s, 2, 2, 2, 2, 0, 0)");
    ASSERT_EQ(s->i_numb, 2);
    EXPECT_EQ(s->i_bitmap[1].s_w, 8);
    EXPECT_EQ(s->i_bitmap[1].GetPixel(7, 7) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(GR_Texture_Exists(s->i_tex[1]));
    Run_Global().error_last.clear();
    Run("sprite_add_from_screen(99, 0, 0, 2, 2, 0, 0)");
    EXPECT_NE(Run_Global().error_last.find("Trying to add to non-existing sprite."), std::string::npos);

    // The corner moves onto the drawing area; a rectangle wholly outside it makes nothing.
    Run("b = background_create_from_screen(-2, -2, 3, 3, -1, 0)");
    const CBackground* b = Background_Table().Get(int32_t(Value("b")));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Width(), 3);
    EXPECT_EQ(b->i_bitmap.GetPixel(2, 2), 0xFFFF0000u);
    EXPECT_TRUE(GR_Texture_Exists(b->i_tex));
    int32_t sprites = Sprite_Table().Count();
    EXPECT_EQ(Value("sprite_create_from_screen(1000, 1000, 4, 4, 0, 0, 0, 0)"), -1);
    EXPECT_EQ(Value("background_create_from_screen(0, 0, 0, 4, 0, 0)"), -1);
    EXPECT_EQ(Sprite_Table().Count(), sprites);
}
