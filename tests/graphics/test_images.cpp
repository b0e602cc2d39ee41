// Pixel operations, picture files and exchange files, on small images made in the tests.
#include "Image_Test.h"

#include "graphics/BM32_Ops.h"
#include "graphics/Background_Class.h"
#include "graphics/Sprite_Class.h"
#include "core/Run_State.h"

using namespace imgtest;

namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000u, kOpaqueGreen = 0xFF00FF00u, kOpaqueBlue = 0xFF0000FFu;
// The canvas colour of GIF frames (script colour 32832) as a pixel.
constexpr uint32_t kGifBlank = 0xFF408000u;

uint8_t Red(uint32_t argb) {
    return uint8_t(argb >> 16);
}

} // namespace

TEST(ImageSize, RefusesNegativeAndOverflowingSizes) {
    const struct {
        int64_t w, h;
        bool ok;
    } cases[] = {
        {0, 0, true},
        {0, 100, true},
        {16384, 16384, true}, // exactly the most pixels
        {16384, 16385, false},
        {-1, 5, false},
        {5, -1, false},
        {-4, -4, false}, // both negative: a positive product
        {1 << 16, 1 << 16, false},
        {INT32_MAX, INT32_MAX, false},
        {INT64_MAX, 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(TBitmap32_SizeOK(c.w, c.h), c.ok) << c.w << " x " << c.h;
    TBitmap32 bm;
    EXPECT_FALSE(TBitmap32_Stretch(Solid(2, 2, kOpaqueRed), 1 << 16, 1 << 16, bm));
    EXPECT_FALSE(TBitmap32_Gradient(bm, 100000, 100000, 0, 255, 0));
    EXPECT_EQ(bm.s_w, 0);
}

TEST(ImageOps, StretchCropDrawAndAlphaBox) {
    // Growing is bilinear between pixel centres, held at the borders.
    TBitmap32 out;
    ASSERT_TRUE(TBitmap32_Stretch(Image(2, 1, {0xFF000000u, kOpaqueRed}), 4, 1, out));
    EXPECT_EQ(Pixels(out), (std::vector<uint32_t>{0xFF000000u, 0xFF400000u, 0xFFBF0000u, kOpaqueRed}));
    // Shrinking averages what each pixel covers: halving keeps a sharp two-pixel boundary.
    TBitmap32 big(8, 2);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y) big.SetPixel(x, y, x < 4 ? 0xFFFFFFFFu : 0x00000000u);
    ASSERT_TRUE(TBitmap32_Stretch(big, 4, 1, out));
    EXPECT_EQ(Pixels(out), (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0}));
    ASSERT_TRUE(TBitmap32_Stretch(big, 3, 1, out)); // the middle pixel covers both halves
    EXPECT_NEAR(double(out.GetPixel(1, 0) >> 24), 127.5, 0.5);
    EXPECT_NEAR(double(Red(out.GetPixel(1, 0))), 127.5, 0.5);
    ASSERT_TRUE(TBitmap32_Stretch(big, 0, 5, out));
    EXPECT_EQ(out.s_data.size(), 0u);

    // Crop past the edges: what lies outside is transparent.
    TBitmap32 src = Image(2, 2, {1, 2, 3, 4});
    ASSERT_TRUE(TBitmap32_Crop(src, 1, -1, 2, 3, out));
    EXPECT_EQ(Pixels(out), (std::vector<uint32_t>{0, 0, 2, 0, 4, 0}));
    // Drawing a part clips to both images, whatever the offsets.
    TBitmap32 dst = Solid(3, 2, 9);
    TBitmap32_DrawPart(dst, src, -1, 0, 3, 2, 1, 1);
    EXPECT_EQ(Pixels(dst), (std::vector<uint32_t>{9, 9, 9, 9, 9, 1}));
    TBitmap32_DrawPart(dst, src, 0, 0, INT32_MAX, INT32_MAX, INT32_MIN, 0);
    TBitmap32_Fill(dst, 7);
    EXPECT_EQ(Pixels(dst), (std::vector<uint32_t>(6, 7)));

    RRect box;
    TBitmap32 dots = Image(4, 3, {0, 0, 0, 0, 0, 0x20000000u, 0, 0x90000000u, 0, 0, 0x80000000u, 0});
    ASSERT_TRUE(TBitmap32_AlphaBox(dots, 0, box));
    EXPECT_EQ(box, (RRect{1, 1, 3, 2}));
    ASSERT_TRUE(TBitmap32_AlphaBox(dots, 0x80, box));
    EXPECT_EQ(box, (RRect{3, 1, 3, 1}));
    EXPECT_FALSE(TBitmap32_AlphaBox(dots, 0x90, box));
}

TEST(ImageOps, BackgroundRemovalSmoothingAndEdgeFix) {
    const uint32_t key = 0xFF0A141Eu, near = 0xFF0A141Fu, other = 0xFF010203u;
    // The key is the bottom-left pixel; only an exact colour match goes, and it keeps its colour.
    TBitmap32 bm = Image(3, 3, {key, key, other, key, near, key, key, key, key});
    TBitmap32_RemoveBackground(bm);
    EXPECT_EQ(Alphas(bm), (std::vector<int>{0, 0, 255, 0, 255, 0, 0, 0, 0}));
    EXPECT_EQ(bm.GetPixel(0, 0) & 0xFFFFFF, key & 0xFFFFFF);

    const struct {
        const char* what;
        int w, h;
        std::vector<int> in, out;
    } smooth[] = {
        // A pixel worn to 0 becomes an edge itself when the scan reaches it.
        {"cascade along the scan", 4, 1, {0, 32, 100, 255}, {0, 0, 68, 255}},
        // ... but not one the scan has passed.
        {"no cascade backwards", 4, 1, {255, 100, 32, 0}, {255, 100, 0, 0}},
        {"3 x 3 neighbourhood, below 32 untouched",
         3,
         3,
         {31, 255, 255, 255, 0, 255, 255, 255, 255},
         {31, 223, 223, 223, 0, 223, 223, 223, 223}},
        {"clipped at the border", 2, 2, {0, 255, 255, 255}, {0, 223, 223, 223}},
    };
    for (const auto& c : smooth) {
        TBitmap32 img(c.w, c.h);
        for (size_t i = 0; i < c.in.size(); ++i)
            img.SetPixel(int(i) % c.w, int(i) / c.w, uint32_t(c.in[i]) << 24 | 0x123456);
        TBitmap32_SmoothEdges(img);
        EXPECT_EQ(Alphas(img), c.out) << c.what;
    }

    // Transparent pixels take the colour of the first opaque neighbour: left, right, above, below.
    const uint32_t t0 = 0x00000001u, t1 = 0x00000002u, t2 = 0x00000003u;
    TBitmap32 edges = Image(3, 3, {t0, t1, t2, kOpaqueBlue, t0, kOpaqueRed, t0, kOpaqueGreen, t0});
    TBitmap32_FixEdgeColours(edges);
    EXPECT_EQ(Pixels(edges), (std::vector<uint32_t>{
                                 0x000000FFu, t1, 0x00FF0000u,           // below; none; below
                                 kOpaqueBlue, 0x000000FFu, kOpaqueRed,   // left before right
                                 0x0000FF00u, kOpaqueGreen, 0x0000FF00u, // right before above; left
                             }));

    TBitmap32 lit = Image(2, 1, {0xFF102030u, 0x00FFFFFFu});
    TBitmap32_SetAlphaFrom(lit, Image(1, 2, {0x00030609u, 0xFFFFFFFFu}));
    EXPECT_EQ(Pixels(lit), (std::vector<uint32_t>{0x06102030u, 0x00FFFFFFu})); // overlap only

    TBitmap32 clear = Image(2, 1, {0x00112233u, 0x00445566u}), part = Image(2, 1, {0x00112233u, 0x01445566u});
    TBitmap32_OpaqueTest(clear);
    TBitmap32_OpaqueTest(part);
    EXPECT_EQ(Alphas(clear), (std::vector<int>{255, 255}));
    EXPECT_EQ(Alphas(part), (std::vector<int>{0, 1}));
}

TEST(ImageOps, GradientKinds) {
    // Black to red (script colour 255), so the red channel carries the step.
    const struct {
        int kind, w, h;
        std::vector<int> red;
    } cases[] = {
        {0, 4, 1, {0, 64, 128, 191}}, // t = x / w; 127.5 rounds to even
        {1, 1, 4, {0, 64, 128, 191}},
        {4, 5, 1, {0, 128, 255, 128, 0}}, // mirrored, n = w div 2
        {5, 1, 4, {0, 128, 128, 0}},
        {2, 5, 5, {0,   0, 0, 0,   0,   0,   128, 128, 128, 0, 0, 128, 255,
                   128, 0, 0, 128, 128, 128, 0,   0,   0,   0, 0, 0}},
        // Ellipses hold the pixel centres; the corners lie outside the outermost one.
        {3, 7, 7, {0, 0,  0,   0,   0,   0,  0, //
                   0, 0,  85,  85,  85,  0,  0, //
                   0, 85, 170, 170, 170, 85, 0, //
                   0, 85, 170, 255, 170, 85, 0, //
                   0, 85, 170, 170, 170, 85, 0, //
                   0, 0,  85,  85,  85,  0,  0, //
                   0, 0,  0,   0,   0,   0,  0}},
        {6, 2, 2, {0, 85, 85, 170}}, // n = w + h - 1
        {7, 2, 2, {85, 0, 170, 85}},
        {8, 2, 1, {0, 0}}, // unknown kinds leave the first colour
        {0, 0, -3, {0}},   // at least 1 x 1
    };
    for (const auto& c : cases) {
        TBitmap32 bm;
        ASSERT_TRUE(TBitmap32_Gradient(bm, c.w, c.h, 0, 255, c.kind)) << c.kind;
        std::vector<int> red;
        for (uint32_t p : Pixels(bm)) {
            red.push_back(Red(p));
            EXPECT_EQ(p & 0xFF00FFFFu, 0xFF000000u) << c.kind;
        }
        EXPECT_EQ(red, c.red) << "kind " << c.kind << " " << c.w << " x " << c.h;
    }
    TBitmap32 bm;
    TBitmap32_Gradient(bm, 3, 1, 0xFF0000, 0x00FF00, 0); // blue to green
    EXPECT_EQ(Pixels(bm), (std::vector<uint32_t>{0xFF0000FFu, 0xFF0055AAu, 0xFF00AA55u}));
}

TEST(ImageFiles, DecodersAndTheOpaqueTest) {
    TempDir dir;
    // A JPEG has no alpha: it loads opaque.
    WriteFile(dir.File("red.jpg"), EncodeJpeg(Solid(8, 8, kOpaqueRed)));
    auto jpg = TBitmap32_LoadImageFile(dir.File("red.jpg"));
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->s_w, 8);
    EXPECT_GE(Red(jpg->GetPixel(3, 3)), 250);
    EXPECT_EQ(Alphas(*jpg), std::vector<int>(64, 255));
    // A PNG with a real alpha channel keeps it; one that is wholly transparent is taken as opaque.
    TBitmap32 half = Image(2, 1, {0x80FF0000u, 0x00000000u});
    ASSERT_TRUE(TBitmap32_SavePNG(half, dir.File("half.png")));
    auto png = TBitmap32_LoadImageFile(dir.File("half.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(Pixels(*png), Pixels(half));
    ASSERT_TRUE(TBitmap32_SavePNG(Image(1, 1, {0x00123456u}), dir.File("clear.png")));
    EXPECT_EQ(Pixels(*TBitmap32_LoadImageFile(dir.File("clear.png"))), (std::vector<uint32_t>{0xFF123456u}));
    // A GIF read as a single picture is its first frame.
    WriteFile(dir.File("one.gif"),
              EncodeGif(2, 1, {0, 0xFFFFFF}, {{0, 0, 2, 1, 0, NO_TRANSPARENT_COLOR, {1, 0}}}));
    EXPECT_EQ(Pixels(*TBitmap32_LoadImageFile(dir.File("one.gif"))),
              (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF000000u}));
    // Saving picks the format by the name.
    ASSERT_TRUE(TBitmap32_SaveImageFile(half, dir.File("out.PNG")));
    ASSERT_TRUE(TBitmap32_SaveImageFile(half, dir.File("out.bmp")));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TBitmap32_ReadFile(dir.File("out.PNG"), bytes));
    EXPECT_EQ(bytes[1], 'P');
    ASSERT_TRUE(TBitmap32_ReadFile(dir.File("out.bmp"), bytes));
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(Pixels(*TBitmap32_LoadImageFile(dir.File("out.bmp"))), Pixels(half));

    // What no decoder takes, a missing file, and a header asking for too many pixels.
    WriteFile(dir.File("junk.png"), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    EXPECT_FALSE(TBitmap32_LoadImageFile(dir.File("junk.png")));
    EXPECT_FALSE(TBitmap32_LoadImageFile(dir.File("missing.png")));
    std::vector<uint8_t> hugePng = TBitmap32_ToPNG(Solid(1, 1, kOpaqueRed));
    hugePng[16] = hugePng[20] = 0x7F; // IHDR width and height
    EXPECT_FALSE(TBitmap32_FromImageBytes(hugePng.data(), hugePng.size()));
    std::vector<uint8_t> cut = EncodeJpeg(Solid(16, 16, kOpaqueBlue));
    cut.resize(cut.size() / 3);
    auto partial = TBitmap32_FromJPEG(cut.data(), cut.size()); // a truncated JPEG decodes what it has
    EXPECT_TRUE(!partial || partial->s_w == 16);
}

TEST(ImageFiles, GifFramesOnTheCanvasWithDisposal) {
    // Colours: 0 black, 1 white, 2 red, 3 green (transparent in the third frame).
    std::vector<uint8_t> gif = EncodeGif(3, 2, {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00},
                                         {
                                             {0, 0, 1, 1, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, {1}},
                                             {1, 0, 1, 1, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR, {2}},
                                             {1, 1, 2, 1, DISPOSE_BACKGROUND, 3, {3, 0}},
                                         });
    std::vector<TBitmap32> frames = TBitmap32_FramesFromGIF(gif.data(), gif.size());
    ASSERT_EQ(frames.size(), 3u);
    const uint32_t B = kGifBlank, W = 0xFFFFFFFFu, K = 0xFF000000u;
    EXPECT_EQ(Pixels(frames[0]), (std::vector<uint32_t>{W, B, B, B, B, B}));
    // The first frame is kept (no disposal); after the second the canvas is cleared.
    EXPECT_EQ(Pixels(frames[1]), (std::vector<uint32_t>{W, kOpaqueRed, B, B, B, B}));
    EXPECT_EQ(Pixels(frames[2]), (std::vector<uint32_t>{B, B, B, B, B, K})); // transparent index skipped

    TempDir dir;
    WriteFile(dir.File("anim.GIF"), gif);
    CSprite spr;
    ASSERT_TRUE(spr.LoadFromFile(dir.File("anim.GIF"), 7, false, false, 1, 2)); // the count is ignored
    EXPECT_EQ(spr.i_numb, 3);
    EXPECT_EQ(spr.i_bitmap[1], frames[1]);
    // The same file under another name is a strip of one frame.
    WriteFile(dir.File("anim.img"), gif);
    ASSERT_TRUE(spr.LoadFromFile(dir.File("anim.img"), 1, false, false, 0, 0));
    EXPECT_EQ(spr.i_numb, 1);

    std::vector<uint8_t> cut(gif.begin(), gif.end() - 12);
    EXPECT_TRUE(TBitmap32_FramesFromGIF(cut.data(), cut.size()).empty());
    // A logical screen of 65535 x 65535 asks for more than any image may hold.
    std::vector<uint8_t> huge = gif;
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;
    EXPECT_TRUE(TBitmap32_FramesFromGIF(huge.data(), huge.size()).empty());
}

TEST(ImageFiles, StripsAndTheirSteps) {
    CRunStateScope scope;
    TempDir dir;
    // A strip of width 100 in three: 33 columns each, the last column dropped.
    TBitmap32 strip(100, 2);
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 2; ++y) strip.SetPixel(x, y, 0xFF000000u | uint32_t(x));
    ASSERT_TRUE(TBitmap32_SavePNG(strip, dir.File("strip.png")));
    const struct {
        int imgnumb, count, width;
    } cases[] = {{3, 3, 33}, {1, 1, 100}, {0, 1, 100}, {-5, 1, 100}, {100, 100, 1}, {101, 0, 0}};
    for (const auto& c : cases) {
        CSprite spr;
        bool ok = spr.LoadFromFile(dir.File("strip.png"), c.imgnumb, false, false, 4, 5);
        ASSERT_EQ(ok, c.count > 0) << c.imgnumb;
        if (!ok) continue;
        EXPECT_EQ(spr.i_numb, c.count) << c.imgnumb;
        EXPECT_EQ(spr.Width(), c.width) << c.imgnumb;
        EXPECT_EQ(spr.i_bitmap.back().GetPixel(0, 0) & 0xFF, uint32_t((c.count - 1) * c.width)) << c.imgnumb;
        EXPECT_EQ(spr.i_xorig, 4);
        EXPECT_EQ(spr.i_mask.size(), 1u); // one mask, precise, box by the pixels
        EXPECT_EQ(spr.i_bbox, (RRect{0, 0, c.width - 1, 1}));
    }

    // Removal, smoothing and edge fix in that order: the keyed pixel takes its neighbour's colour
    // and the neighbour loses alpha to it.
    ASSERT_TRUE(TBitmap32_SavePNG(Image(2, 1, {0xFF00FF00u, 0xFFFF0000u}), dir.File("keyed.png")));
    CSprite spr;
    ASSERT_TRUE(spr.LoadFromFile(dir.File("keyed.png"), 1, true, true, 0, 0));
    EXPECT_EQ(Pixels(spr.i_bitmap[0]), (std::vector<uint32_t>{0x00FF0000u, 0xDFFF0000u}));
    EXPECT_EQ(spr.i_bbox, (RRect{1, 0, 1, 0}));
    EXPECT_FALSE(spr.LoadFromFile(dir.File("none.png"), 1, true, true, 0, 0));
    EXPECT_EQ(spr.i_numb, 1); // untouched by the failure
}

TEST(ExchangeFiles, SpritesAndBackgrounds) {
    CRunStateScope scope;
    TempDir dir;
    // Two subimages with a transparent pixel beside an opaque one; manual box, rectangles, separate.
    TBitmap32 a = Image(3, 3, {0, kOpaqueRed, 0, 0, 0, 0, 0, 0, 0}), b = Solid(3, 3, kOpaqueGreen);
    RSpriteExchange e;
    e.xorig = 1;
    e.yorig = 2;
    e.images = {a, b};
    e.shape = kMaskRectangle;
    e.sepmasks = true;
    e.bbmode = kBoxManual;
    e.left = 0;
    e.right = 1;
    e.bottom = 2;
    e.top = 1;
    WriteFile(dir.File("s.zvspr"), SpriteExchange(e));
    CSprite spr;
    ASSERT_TRUE(spr.LoadFromExchangeFile(dir.File("s.zvspr")));
    EXPECT_EQ(spr.i_numb, 2);
    EXPECT_EQ(spr.i_xorig, 1);
    EXPECT_EQ(spr.i_yorig, 2);
    EXPECT_EQ(spr.i_bitmap[0].GetPixel(0, 0), 0x00FF0000u); // edge colour taken from the right
    EXPECT_EQ(spr.i_bitmap[0].GetPixel(1, 0), kOpaqueRed);
    ASSERT_EQ(spr.i_mask.size(), 2u);
    EXPECT_EQ(spr.i_bbox, (RRect{0, 1, 1, 2}));
    EXPECT_TRUE(spr.i_mask[0].Get(0, 1)); // the rectangle fills the box, whatever the alpha
    EXPECT_FALSE(spr.i_mask[0].Get(2, 1));

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"body version",
         [&] {
             RSpriteExchange v = e;
             v.version = 810;
             return SpriteExchange(v);
         }()},
        {"subimages of two sizes",
         [&] {
             RSpriteExchange v = e;
             v.images = {a, Solid(2, 3, kOpaqueGreen)};
             return SpriteExchange(v);
         }()},
        {"negative count",
         [&] {
             CStream s;
             for (int32_t v : {800, 0, 0, -1}) s.WriteInteger(v);
             return Exchange(s);
         }()},
        {"magic",
         [&] {
             std::vector<uint8_t> v = SpriteExchange(e);
             v[0] ^= 1;
             return v;
         }()},
        {"cut short",
         [&] {
             std::vector<uint8_t> v = SpriteExchange(e);
             v.resize(v.size() - 5);
             return v;
         }()},
        {"a background file", BackgroundExchange(a)},
        {"empty", {}},
    };
    for (const auto& c : bad) {
        WriteFile(dir.File("bad.zvspr"), c.bytes);
        EXPECT_FALSE(spr.LoadFromExchangeFile(dir.File("bad.zvspr"))) << c.what;
        EXPECT_EQ(spr.i_numb, 2) << c.what;
    }
    EXPECT_FALSE(spr.LoadFromExchangeFile(dir.File("missing.zvspr")));

    WriteFile(dir.File("b.zvbck"), BackgroundExchange(a));
    CBackground back;
    ASSERT_TRUE(back.LoadFromExchangeFile(dir.File("b.zvbck")));
    EXPECT_EQ(back.i_bitmap.GetPixel(2, 0), 0x00FF0000u); // edge colour taken from the left
    EXPECT_EQ(back.i_bitmap.GetPixel(1, 1), 0x00FF0000u); // ... and from above
    WriteFile(dir.File("b.zvbck"), BackgroundExchange(a, 800));
    EXPECT_FALSE(back.LoadFromExchangeFile(dir.File("b.zvbck")));
    WriteFile(dir.File("b.zvbck"), SpriteExchange(e));
    EXPECT_FALSE(back.LoadFromExchangeFile(dir.File("b.zvbck")));
    EXPECT_EQ(back.Width(), 3);
}

TEST(Captures, RemovebackValuesAndAddedSubimages) {
    CRunStateScope scope;
    const uint32_t key = 0x00102030u;
    const struct {
        int removeback;
        std::vector<int> alpha;
    } cases[] = {
        {1, {0, 0x40}},   // background removed (the key is bottom-left)
        {-1, {255, 255}}, // all opaque
        {2, {0, 0x40}},   // alpha as captured
        {0, {0, 0x40}},   // opaque test: not all clear, so unchanged
    };
    for (const auto& c : cases) {
        CSprite spr;
        spr.CreateFromCapture(Image(2, 1, {key, 0x40FFFFFFu}), c.removeback, false, 3, 4);
        EXPECT_EQ(Alphas(spr.i_bitmap[0]), c.alpha) << c.removeback;
        EXPECT_EQ(spr.i_xorig, 3);
    }
    CSprite spr;
    spr.CreateFromCapture(Image(2, 1, {key, key}), 0, false, 0, 0);
    EXPECT_EQ(Alphas(spr.i_bitmap[0]), (std::vector<int>{255, 255})); // all clear: made opaque
    spr.CreateFromCapture(Image(2, 1, {0xFF102030u, 0xFF102030u}), 1, false, 0, 0);
    EXPECT_EQ(Alphas(spr.i_bitmap[0]), (std::vector<int>{0, 0}));

    // Added images keep their alpha and take the sprite's size; the masks follow the setting.
    spr.CreateFromCapture(Solid(4, 4, kOpaqueRed), 2, false, 0, 0);
    spr.ComputeMask(true, kBoxAutomatic, RRect(), kMaskPrecise, 0);
    spr.AddSubimage(Solid(2, 2, 0x80FFFFFFu), false, false);
    ASSERT_EQ(spr.i_numb, 2);
    EXPECT_EQ(spr.i_bitmap[1], Solid(4, 4, 0x80FFFFFFu));
    EXPECT_EQ(spr.i_mask.size(), 2u);
    EXPECT_EQ(spr.i_tex.size(), 2u);
    // A sprite appended to itself doubles.
    spr.AppendSprite(spr);
    EXPECT_EQ(spr.i_numb, 4);
    EXPECT_EQ(spr.i_bitmap[3], spr.i_bitmap[1]);
    // Alpha from another sprite's subimages, taken modulo their count.
    CSprite lights;
    lights.CreateFromCapture(Solid(4, 4, 0xFF030303u), 2, false, 0, 0);
    spr.SetAlphaFrom(lights);
    for (const TBitmap32& bm : spr.i_bitmap) EXPECT_EQ(bm.GetPixel(0, 0) >> 24, 3u);
    spr.SetAlphaFrom(CSprite()); // nothing to take from: no change, no division by zero
    EXPECT_EQ(spr.i_bitmap[0].GetPixel(0, 0) >> 24, 3u);
}
