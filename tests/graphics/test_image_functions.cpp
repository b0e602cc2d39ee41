// The sprite_ and background_ functions as game code calls them, on picture and exchange files
// written into a scratch folder.
#include "Image_Test.h"
#include "Script_Test.h"

#include "graphics/BM32_Ops.h"
#include "graphics/Background_Class.h"
#include "graphics/Sprite_Class.h"

using namespace imgtest;

class ImageFunctionTest : public ScriptTest {
  protected:
    TempDir dir;

    // A file in the scratch folder as a string literal of game code.
    std::string Q(const std::string& name) const { return zvtest::Quoted(dir.File(name)); }
    std::string Call(const std::string& code) { return Run("return " + code); }
    // The error a call reports, or "" when it reports none.
    std::string ErrorOf(const std::string& code) {
        Run_Global().error_last.clear();
        Run(code);
        return Run_Global().error_last;
    }
    // A w x h picture of `pieces` equal parts side by side, each white on its left half and black on
    // its right, saved under name.
    void Halves(const std::string& name, int w, int h, int pieces = 1) {
        TBitmap32 bm(w, h);
        int part = w / pieces;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bm.SetPixel(x, y, x % part < part / 2 ? 0xFFFFFFFFu : 0xFF000000u);
        ASSERT_TRUE(TBitmap32_SaveImageFile(bm, dir.File(name)));
    }
};

TEST_F(ImageFunctionTest, AddStripsNamesAndGetters) {
    Halves("strip.png", 100, 2);
    EXPECT_EQ(Call("sprite_add(" + Q("strip.png") + ", 3, 0, 0, 5, 6)"), "0");
    EXPECT_EQ(Call("sprite_add(" + Q("strip.png") + ", 0, 0, 0, 0, 0)"), "1");
    struct Case {
        std::string code;
        const char* result;
    };
    for (const Case& c : {
             Case{"sprite_get_number(0)", "3"},
             Case{"sprite_get_width(0)", "33"}, // the last column is dropped
             Case{"sprite_get_height(0)", "2"},
             Case{"sprite_get_xoffset(0)", "5"},
             Case{"sprite_get_yoffset(0)", "6"},
             Case{"sprite_get_name(0)", "\"__newsprite0\""},
             Case{"sprite_name(1)", "\"__newsprite1\""},
             Case{"sprite_get_number(1)", "1"},
             Case{"sprite_get_width(1)", "100"},
             Case{"sprite_get_bbox_left(0)", "0"},
             Case{"sprite_get_bbox_right(0)", "32"},
             Case{"sprite_get_bbox_bottom(0)", "1"},
             Case{"sprite_exists(1)", "1"},
             // Invalid ids: no error, -1 or 0.
             Case{"sprite_exists(2)", "0"},
             Case{"sprite_get_name(-1)", "\"<undefined>\""},
             Case{"sprite_get_number(2)", "0"},
             Case{"sprite_get_bbox_top(7)", "-1"},
             Case{"sprite_get_width(7)", "0"},
             Case{"sprite_set_cache_size(0, 10)", "0"},
             Case{"sprite_set_cache_size_ext(0, 1, 10)", "0"},
             // A file that cannot be read adds nothing.
             Case{"sprite_add(" + Q("missing.png") + ", 1, 0, 0, 0, 0)", "-1"},
             Case{"sprite_add(" + Q("strip.png") + ", 101, 0, 0, 0, 0)", "-1"},
             Case{"background_add(" + Q("missing.png") + ", 0, 0)", "-1"},
         }) {
        Run_Global().error_last.clear();
        EXPECT_EQ(Call(c.code), c.result) << c.code;
        EXPECT_EQ(Run_Global().error_last, "") << c.code;
    }
    EXPECT_EQ(Sprite_Table().Count(), 2);
    Run("sprite_set_offset(1, -3, 4)");
    EXPECT_EQ(Call("sprite_get_xoffset(1) * 10 + sprite_get_yoffset(1)"), "-26");
}

TEST_F(ImageFunctionTest, FailuresReportTheirTexts) {
    Halves("a.png", 4, 4);
    Run("sprite_add(" + Q("a.png") + ", 1, 0, 0, 0, 0); background_add(" + Q("a.png") + ", 0, 0)");
    struct Case {
        std::string code;
        const char* error;
    };
    for (const Case& c : {
             Case{"sprite_replace(3, " + Q("a.png") + ", 1, 0, 0, 0, 0)",
                  "Trying to replace non-existing sprite."},
             Case{"sprite_replace_sprite(-1, " + Q("a.zvspr") + ")",
                  "Trying to replace non-existing sprite."},
             Case{"sprite_delete(3)", "Trying to delete non-existing sprite."},
             Case{"sprite_duplicate(3)", "Trying to duplicate non-existing sprite."},
             Case{"sprite_assign(3, 0)", "Error assigning a sprite."},
             Case{"sprite_assign(0, 3)", "Error assigning a sprite."},
             Case{"sprite_merge(3, 0)", "Trying to merge to non-existing sprite."},
             Case{"sprite_merge(0, 3)", "Trying to merge from non-existing sprite."},
             Case{"sprite_save(3, 0, " + Q("o.png") + ")", "Trying to save non-existing sprite bitmap."},
             Case{"sprite_save(0, 0, \"\")", "Trying to save sprite bitmap to empty image file name."},
             Case{"sprite_save_strip(3, " + Q("o.png") + ")", "Trying to save non-existing sprite bitmap."},
             Case{"sprite_save_strip(0, \"\")", "Trying to save sprite bitmap to empty image file name."},
             Case{"sprite_get_texture(3, 0)", "Trying to get texture from non-existing sprite."},
             Case{"sprite_collision_mask(3, 0, 0, 0, 0, 0, 0, 0, 0)",
                  "Trying to set collision mode for non-existing sprite."},
             Case{"background_replace(3, " + Q("a.png") + ", 0, 0)",
                  "Trying to replace non-existing background."},
             Case{"background_replace_background(3, " + Q("a.zvbck") + ")",
                  "Trying to replace non-existing background."},
             Case{"background_delete(3)", "Trying to delete non-existing background."},
             Case{"background_duplicate(3)", "Trying to duplicate non-existing background."},
             Case{"background_assign(3, 0)", "Error assigning a background."},
             Case{"background_assign(0, 3)", "Error assigning a background."},
             Case{"background_get_texture(3)", "Trying to get texture from non-existing background."},
         }) {
        std::string error = ErrorOf(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
    }
    // Nothing was added or lost on the way.
    EXPECT_EQ(Sprite_Table().Count(), 1);
    EXPECT_EQ(Background_Table().Count(), 1);
    EXPECT_EQ(Call("sprite_duplicate(3) + background_duplicate(3) + sprite_get_texture(3, 0)"), "-3");
}

TEST_F(ImageFunctionTest, DeleteDuplicateAssignAndReplace) {
    Halves("a.png", 4, 2);
    Halves("b.png", 6, 3);
    for (int i = 0; i < 3; ++i) Run("sprite_add(" + Q("a.png") + ", 1, 0, 0, 0, 0)");
    Run("sprite_delete(1)");
    // The slot stays empty, the others keep their ids, and the next sprite is appended.
    EXPECT_EQ(Call("sprite_exists(0) * 100 + sprite_exists(1) * 10 + sprite_exists(2)"), "101");
    EXPECT_EQ(Call("sprite_get_name(1)"), "\"<undefined>\"");
    EXPECT_EQ(Call("sprite_add(" + Q("b.png") + ", 2, 0, 0, 0, 0)"), "3");

    // A duplicate is a copy of its own.
    EXPECT_EQ(Call("sprite_duplicate(3)"), "4");
    Run("sprite_set_offset(3, 9, 9)");
    EXPECT_EQ(Call("sprite_get_xoffset(4)"), "0");
    EXPECT_EQ(Call("sprite_get_number(4)"), "2");
    // Assigning fills an empty slot in range, and copies over a filled one.
    EXPECT_EQ(ErrorOf("sprite_assign(1, 3)"), "");
    EXPECT_EQ(Call("sprite_get_xoffset(1) + sprite_get_width(1)"), "12");
    Run("sprite_assign(0, 4)");
    EXPECT_EQ(Call("sprite_get_number(0)"), "2");
    Run("sprite_assign(0, 0)");
    EXPECT_EQ(Call("sprite_get_number(0)"), "2");
    EXPECT_EQ(Sprite_Table().Count(), 5);

    // Replacing keeps the id; a file that cannot be read leaves the sprite as it was.
    EXPECT_EQ(Call("sprite_replace(2, " + Q("b.png") + ", 3, 0, 0, 1, 1)"), "1");
    EXPECT_EQ(Call("sprite_get_number(2) * 10 + sprite_get_width(2)"), "32");
    EXPECT_EQ(Call("sprite_replace(2, " + Q("missing.png") + ", 1, 0, 0, 0, 0)"), "0");
    EXPECT_EQ(Call("sprite_get_number(2)"), "3");

    Run("background_add(" + Q("a.png") + ", 0, 0); background_add(" + Q("b.png") + ", 0, 0)");
    EXPECT_EQ(Call("background_get_name(1)"), "\"__newbackground1\"");
    EXPECT_EQ(Call("background_name(5)"), "\"<undefined>\"");
    Run("background_delete(0)");
    EXPECT_EQ(Call("background_exists(0) * 10 + background_exists(1)"), "1");
    EXPECT_EQ(ErrorOf("background_assign(0, 1)"), "");
    EXPECT_EQ(Call("background_get_width(0) * 10 + background_get_height(0)"), "63");
    EXPECT_EQ(Call("background_duplicate(0)"), "2");
    EXPECT_EQ(Call("background_replace(2, " + Q("a.png") + ", 0, 0)"), "1");
    EXPECT_EQ(Call("background_get_width(2) * 10 + background_get_width(0)"), "46");
    EXPECT_EQ(Call("background_get_width(7) + background_get_height(7)"), "0");
}

TEST_F(ImageFunctionTest, MergeScalesToTheFirstSprite) {
    Halves("small.png", 32, 32);
    Halves("big.png", 128, 64, 2); // two 64 x 64 subimages
    Run("a = sprite_add(" + Q("small.png") + ", 1, 0, 0, 0, 0); b = sprite_add(" + Q("big.png") +
        ", 2, 0, 0, 0, 0)");
    Run("sprite_merge(a, b)");
    EXPECT_EQ(Call("sprite_get_number(a) * 10000 + sprite_get_width(a) * 100 + sprite_get_height(a)"),
              "33232");
    const CSprite* a = Sprite_Table().Get(0);
    ASSERT_TRUE(a);
    // The boundary between white and black in each big subimage scales from column 32 to column 16.
    for (int i : {1, 2}) {
        EXPECT_EQ(a->i_bitmap[size_t(i)].GetPixel(15, 5), 0xFFFFFFFFu) << i;
        EXPECT_EQ(a->i_bitmap[size_t(i)].GetPixel(16, 5), 0xFF000000u) << i;
    }
    EXPECT_EQ(a->i_tex.size(), 3u);
    // Merging a sprite into itself doubles it.
    Run("sprite_merge(b, b)");
    EXPECT_EQ(Call("sprite_get_number(b) * 100 + sprite_get_width(b)"), "464");
}

TEST_F(ImageFunctionTest, SavingAndExchangeFiles) {
    Halves("strip.png", 9, 2);
    Run("s = sprite_add(" + Q("strip.png") + ", 3, 0, 0, 0, 0)");
    // Subimage -1 is the last one; names without ".png" are bitmaps.
    Run("sprite_save(s, -1, " + Q("last.png") + "); sprite_save(s, 4, " + Q("second.bmp") + ")");
    Run("sprite_save_strip(s, " + Q("all.png") + ")");
    auto last = TBitmap32_LoadImageFile(dir.File("last.png"));
    auto second = TBitmap32_LoadImageFile(dir.File("second.bmp"));
    auto all = TBitmap32_LoadImageFile(dir.File("all.png"));
    ASSERT_TRUE(last && second && all);
    const CSprite* s = Sprite_Table().Get(0);
    EXPECT_EQ(*last, s->i_bitmap[2]);
    EXPECT_EQ(*second, s->i_bitmap[1]);
    EXPECT_EQ(all->s_w, 9);
    EXPECT_EQ(Pixels(*all), Pixels(*TBitmap32_LoadImageFile(dir.File("strip.png"))));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TBitmap32_ReadFile(dir.File("second.bmp"), bytes));
    EXPECT_EQ(bytes[0], 'B');
    // A folder that does not exist is no error of the game's.
    EXPECT_EQ(ErrorOf("sprite_save(s, 0, " + Q("no/such/folder/x.png") + ")"), "");

    RSpriteExchange e;
    e.xorig = 2;
    e.images = {Solid(5, 4, 0xFF00FF00u), Solid(5, 4, 0xFF0000FFu)};
    WriteFile(dir.File("s.zvspr"), SpriteExchange(e));
    WriteFile(dir.File("b.zvbck"), BackgroundExchange(Solid(7, 3, 0xFF00FF00u)));
    EXPECT_EQ(Call("sprite_add_sprite(" + Q("s.zvspr") + ")"), "1");
    EXPECT_EQ(Call("sprite_get_number(1) * 100 + sprite_get_width(1) * 10 + sprite_get_xoffset(1)"), "252");
    EXPECT_EQ(Call("sprite_replace_sprite(0, " + Q("s.zvspr") + ")"), "1");
    EXPECT_EQ(Call("sprite_get_number(0)"), "2");
    EXPECT_EQ(Call("sprite_replace_sprite(0, " + Q("b.zvbck") + ")"), "0");
    EXPECT_EQ(Call("sprite_add_sprite(" + Q("b.zvbck") + ")"), "-1");
    EXPECT_EQ(Call("background_add_background(" + Q("b.zvbck") + ")"), "0");
    EXPECT_EQ(Call("background_get_width(0)"), "7");
    EXPECT_EQ(Call("background_replace_background(0, " + Q("s.zvspr") + ")"), "0");
    EXPECT_EQ(Call("background_add_background(" + Q("missing.zvbck") + ")"), "-1");
    EXPECT_EQ(Sprite_Table().Count(), 2);
    EXPECT_EQ(Background_Table().Count(), 1);
}

TEST_F(ImageFunctionTest, MadeBackgroundsAndAlphaFromOthers) {
    EXPECT_EQ(Call("background_create_color(3, 2, c_red)"), "0");
    EXPECT_EQ(Background_Table().Get(0)->i_bitmap, Solid(3, 2, 0xFFFF0000u));
    EXPECT_EQ(Call("background_create_gradient(4, 1, c_black, c_red, 0)"), "1");
    EXPECT_EQ(Pixels(Background_Table().Get(1)->i_bitmap),
              (std::vector<uint32_t>{0xFF000000u, 0xFF400000u, 0xFF800000u, 0xFFBF0000u}));
    EXPECT_EQ(Call("background_create_gradient(0, -1, c_black, c_red, 3)"), "2");
    EXPECT_EQ(Call("background_get_width(2) * 10 + background_get_height(2)"), "11");
    // Sizes past what an image may hold make nothing.
    EXPECT_EQ(Call("background_create_color(100000, 100000, 0)"), "-1");
    EXPECT_EQ(Call("background_create_gradient(70000, 70000, 0, 0, 1)"), "-1");
    EXPECT_EQ(Background_Table().Count(), 3);

    // Alpha from the brightness of the other image, over the overlap.
    Run("background_create_color(2, 1, make_color_rgb(30, 60, 90))");
    Run("background_set_alpha_from_background(0, 3)");
    EXPECT_EQ(Alphas(Background_Table().Get(0)->i_bitmap), (std::vector<int>{60, 60, 255, 255, 255, 255}));
    Run("background_set_alpha_from_background(0, 9)"); // no such background: nothing happens
    EXPECT_EQ(Background_Table().Get(0)->i_bitmap.GetPixel(0, 0) >> 24, 60u);

    // a: a white and a black subimage; c: white, white, black, black.
    Halves("h.png", 4, 1);
    Run("a = sprite_add(" + Q("h.png") + ", 2, 0, 0, 0, 0); c = sprite_add(" + Q("h.png") +
        ", 4, 0, 0, 0, 0)");
    // Each subimage takes its alpha from subimage i modulo the other's count.
    Run("sprite_set_alpha_from_sprite(c, a)");
    std::vector<int> alphas;
    for (const TBitmap32& bm : Sprite_Table().Get(1)->i_bitmap) alphas.push_back(Alphas(bm)[0]);
    EXPECT_EQ(alphas, (std::vector<int>{255, 0, 255, 0}));
}
