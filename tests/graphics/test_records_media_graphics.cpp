// The records of images (and a stream's optional BMP), masks, sprites, backgrounds and fonts against
// their writers, and the failures of each reader.
#include "graphics/BM32_Record.h"
#include "graphics/Background_Class.h"
#include "graphics/Font_Class.h"
#include "graphics/Sprite_Class.h"
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "graphics/Sprite_Mask.h"

#include <gtest/gtest.h>

namespace {

// Each pixel byte is i * 7 + seed cut to eight bits, so seed 3 gives 3, 10, 17 and so on. Two
// seeds give different images, which lets a test tell a loaded image from the one it was loaded
// over.
TBitmap32 Pattern(int32_t w, int32_t h, uint32_t seed) {
    TBitmap32 bm(w, h);
    for (size_t i = 0; i < bm.s_data.size(); ++i) bm.s_data[i] = uint8_t(i * 7 + seed);
    return bm;
}

// An image whose alpha is opaque exactly on the listed pixels.
TBitmap32 Dots(int32_t w, int32_t h, std::initializer_list<std::pair<int, int>> on) {
    TBitmap32 bm(w, h);
    for (auto [x, y] : on) bm.SetPixel(x, y, 0xFF123456u);
    return bm;
}

// The box goes out as left, right, bottom, top, not in RRect's own order of left, top, right,
// bottom, so a box of {1, 0, 2, 1} is written as 1, 2, 1, 0.
void WriteMaskHeader(CStream& s, int32_t version, int32_t w, int32_t h, RRect b) {
    s.WriteInteger(version);
    s.WriteInteger(w);
    s.WriteInteger(h);
    s.WriteInteger(b.left);
    s.WriteInteger(b.right);
    s.WriteInteger(b.bottom);
    s.WriteInteger(b.top);
}

} // namespace

TEST(ImageRecord, RoundTripsEverySize) {
    // The sizes include an empty image and a 5 x 0 one that has a width but no pixels.
    for (auto [w, h] : {std::pair{0, 0}, {3, 2}, {1, 1}, {5, 0}}) {
        TBitmap32 in = Pattern(w, h, 3);
        // The sizes are set again after construction so the record carries exactly w and h,
        // whatever the constructor makes of a zero side.
        in.s_w = w;
        in.s_h = h;
        CStream s;
        TBitmap32_SaveToStream(s, in);
        s.SetPosition(0);
        // Loading into a 2 x 2 image of other bytes shows that the reader replaces both the size
        // and the pixels rather than keeping what was there.
        TBitmap32 out = Pattern(2, 2, 9);
        ASSERT_TRUE(TBitmap32_LoadFromStream(s, out)) << w << "x" << h;
        EXPECT_EQ(out, in) << w << "x" << h;
        // The reader must take the whole record, so a record followed by another is read in step.
        EXPECT_EQ(s.Remaining(), 0u);
    }
}

TEST(ImageRecord, RejectsBadRecords) {
    // Each case is a header of version, width and height, then a block of that many bytes. A 2 x 2
    // image needs 16 bytes at four a pixel, so 12 falls short and 20 runs over.
    struct Case {
        const char* what;
        int32_t version, w, h;
        size_t bytes;
    };
    const Case cases[] = {
        {"wrong version", 810, 2, 2, 16},
        {"both sizes negative", 800, -2, -2, 16},
        {"pixels short of the size", 800, 2, 2, 12},
        {"pixels beyond the size", 800, 2, 2, 20},
    };
    for (const Case& c : cases) {
        CStream s;
        s.WriteInteger(c.version);
        s.WriteInteger(c.w);
        s.WriteInteger(c.h);
        // The pixels go in as one block, and a block length that disagrees with the header's size
        // must be refused.
        s.WriteStreamC(CStream(std::vector<uint8_t>(c.bytes, 1)));
        s.SetPosition(0);
        TBitmap32 bm;
        EXPECT_FALSE(TBitmap32_LoadFromStream(s, bm)) << c.what;
        // A refused record leaves the target at width 0.
        EXPECT_EQ(bm.s_w, 0) << c.what;
    }
    CStream cut;
    TBitmap32_SaveToStream(cut, Pattern(4, 4, 1));
    // Cutting three bytes from a valid record is a different failure: the reader throws
    // EStreamError instead of returning false.
    cut.Data().resize(cut.Size() - 3);
    TBitmap32 bm;
    EXPECT_THROW(TBitmap32_LoadFromStream(cut, bm), EStreamError);
}

// The optional BMP of a stream (load bar pictures, the loading image): present, absent, or not a picture.
TEST(BitmapStream, RoundTripAndUndecodableBitmapReadsAsAbsent) {
    TBitmap32 bm(3, 2);
    bm.SetPixel(0, 0, 0xFF112233u);
    // The second pixel's alpha of 0x80 checks that partial transparency survives the round trip.
    bm.SetPixel(2, 1, 0x80FFEEDDu);
    CStream s;
    // The stream holds three entries: this image, an absent one, and a present flag followed by
    // bytes that are no picture.
    Stream_WriteBitmap(s, &bm);
    Stream_WriteBitmap(s, nullptr);
    CStream junk(std::vector<uint8_t>{'n', 'o', 't', 'b', 'm', 'p'});
    s.WriteBoolean(true);
    s.WriteStreamC(junk);
    s.SetPosition(0);
    auto back = Stream_ReadBitmap(s);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, bm);
    // Both the absent entry and the undecodable one read as empty. The zero remainder after them
    // shows the undecodable block is still consumed, so whatever follows it stays in step.
    EXPECT_FALSE(Stream_ReadBitmap(s));
    EXPECT_FALSE(Stream_ReadBitmap(s));
    EXPECT_EQ(s.Remaining(), 0u);
}

TEST(MaskRecord, ReadsBoxInStoredOrderAndGridRowByRow) {
    // A 3 x 2 grid, so a swap of x and y shows.
    CStream s;
    WriteMaskHeader(s, 800, 3, 2, {1, 0, 2, 1});
    // Cells are written row after row, and any value above zero counts as set: 7 is set like 1,
    // while 0 and -1 are not.
    const int32_t rows[2][3] = {{0, 1, 7}, {-1, 0, 1}};
    for (auto& row : rows)
        for (int32_t v : row) s.WriteInteger(v);
    s.SetPosition(0);
    TMask m;
    ASSERT_TRUE(m.LoadFromStream(s));
    // The box comes back as {1, 0, 2, 1} even though the header stored its fields in another
    // order.
    EXPECT_EQ(m.i_bbox, (RRect{1, 0, 2, 1}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(m.Get(x, y), rows[y][x] > 0) << x << "," << y;

    CStream again;
    // Writing the loaded mask and reading it again must give an equal mask.
    m.SaveToStream(again);
    again.SetPosition(0);
    TMask back;
    ASSERT_TRUE(back.LoadFromStream(again));
    EXPECT_EQ(back, m);
}

TEST(MaskRecord, RejectsBadVersionNegativeSizeAndShortGrid) {
    CStream wrong;
    // Version 700 is refused even with a full one-cell grid behind the header.
    WriteMaskHeader(wrong, 700, 1, 1, {});
    wrong.WriteInteger(1);
    wrong.SetPosition(0);
    TMask m;
    EXPECT_FALSE(m.LoadFromStream(wrong));

    CStream negative;
    WriteMaskHeader(negative, 800, -4, -4, {});
    negative.SetPosition(0);
    // Negative sizes are refused with a plain false, not a stream error.
    EXPECT_FALSE(m.LoadFromStream(negative));

    // A grid claiming far more cells than the stream holds fails before allocating it.
    CStream huge;
    // 100000 x 100000 is 10^10 cells against one integer in the stream, so the load throws
    // EStreamError rather than returning false.
    WriteMaskHeader(huge, 800, 100000, 100000, {});
    huge.WriteInteger(1);
    huge.SetPosition(0);
    EXPECT_THROW(m.LoadFromStream(huge), EStreamError);
}

TEST(MaskBuild, ShapesAndBoxModes) {
    TBitmap32 bm = Dots(6, 5, {{1, 1}, {3, 2}});
    // In automatic mode the box is the smallest one around the opaque pixels, here (1, 1) to (3,
    // 2). The precise shape sets only those pixels, so (2, 1) between them stays clear.
    TMask precise(bm, kBoxAutomatic, {}, kMaskPrecise, 0);
    EXPECT_EQ(precise.i_bbox, (RRect{1, 1, 3, 2}));
    EXPECT_TRUE(precise.Get(1, 1));
    EXPECT_TRUE(precise.Get(3, 2));
    EXPECT_FALSE(precise.Get(2, 1));

    TMask rect(bm, kBoxFullImage, {}, kMaskRectangle, 0);
    // The full-image box is inclusive: a 6 x 5 image gives right 5 and bottom 4, and a rectangle
    // sets every cell up to them.
    EXPECT_EQ(rect.i_bbox, (RRect{0, 0, 5, 4}));
    EXPECT_TRUE(rect.Get(0, 0));
    EXPECT_TRUE(rect.Get(5, 4));

    TMask manual(bm, kBoxManual, {-3, 2, 99, 3}, kMaskRectangle, 0);
    // A manual box is clamped to the image: left -3 becomes 0 and right 99 becomes 5, while top 2
    // and bottom 3 already fit. Rows outside it stay clear.
    EXPECT_EQ(manual.i_bbox, (RRect{0, 2, 5, 3}));
    EXPECT_FALSE(manual.Get(0, 1));
    EXPECT_TRUE(manual.Get(5, 3));

    // Ellipse over the full 6 x 5 image: corners out, centre in.
    TMask ellipse(bm, kBoxFullImage, {}, kMaskEllipse, 0);
    EXPECT_FALSE(ellipse.Get(0, 0));
    EXPECT_TRUE(ellipse.Get(2, 2));
    // (0, 2) lies on the middle row at the left edge, which the ellipse over the full width still
    // covers.
    EXPECT_TRUE(ellipse.Get(0, 2));

    // Nothing above the tolerance: the inverted box stays and no cell is set.
    TMask none(Dots(4, 4, {}), kBoxAutomatic, {}, kMaskPrecise, 0);
    // For a 4 x 4 image the start box has left and top at 3 and right and bottom at 0, that is,
    // width and height less one against zero.
    EXPECT_EQ(none.i_bbox, (RRect{3, 3, 0, 0}));
    for (uint8_t c : none.i_mask) EXPECT_EQ(c, 0);
}

TEST(SpriteRecord, SeparateMasksRoundTripAndBoxIsTheUnion) {
    // The scope spans every use of Sprite_Table, which the section save and load work on.
    CRunStateScope scope;
    CSprite spr;
    spr.i_xorig = 2;
    spr.i_yorig = -1;
    spr.i_bitmap = {Dots(6, 5, {{1, 1}}), Dots(6, 5, {{4, 3}})};
    spr.i_numb = 2;
    // True asks for one mask per subimage. The sprite box is the union of both, (1, 1) from the
    // first image and (4, 3) from the second.
    spr.ComputeMask(true, kBoxAutomatic, {}, kMaskPrecise, 0);
    EXPECT_EQ(spr.i_bbox, (RRect{1, 1, 4, 3}));
    // The 810 version and the reserved value 77 are set to show that both are written and read
    // back.
    spr.i_recversion = kSpriteRecordVersion810;
    spr.i_reserved = 77;
    Sprite_Table().Add(std::make_unique<CSprite>(spr), "spr_a");
    // An empty slot with no name sits after the sprite, so the section must keep a missing entry
    // in its place.
    Sprite_Table().Add(nullptr, "");

    CStream sec;
    Sprite_SaveSection(sec);
    // Clearing the table first means every entry checked below came from the section.
    Sprite_Table().Clear();
    sec.SetPosition(0);
    ASSERT_TRUE(Sprite_LoadSection(sec));
    ASSERT_EQ(Sprite_Table().Count(), 2);
    EXPECT_FALSE(Sprite_Table().Exists(1));
    const CSprite* out = Sprite_Table().Get(0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Sprite_Table().names[0], "spr_a");
    EXPECT_EQ(out->i_xorig, 2);
    EXPECT_EQ(out->i_yorig, -1);
    EXPECT_EQ(out->i_bitmap, spr.i_bitmap);
    EXPECT_EQ(out->i_mask, spr.i_mask);
    EXPECT_EQ(out->i_reserved, 77);
    EXPECT_EQ(out->i_bbox, (RRect{1, 1, 4, 3}));
    // Texture handles are not read from the record: each of the two subimages comes back with -1.
    EXPECT_EQ(out->i_tex, (std::vector<int32_t>{-1, -1}));

    CStream again;
    Sprite_SaveSection(again);
    // Saving the loaded table must give the same bytes, so nothing in the section is lost or
    // changed, the empty slot included.
    EXPECT_EQ(again.Data(), sec.Data());
}

TEST(SpriteRecord, SingleMaskMergesAllSubimages) {
    CSprite spr;
    spr.i_bitmap = {Dots(6, 5, {{1, 1}}), Dots(6, 5, {{4, 3}})};
    spr.i_numb = 2;
    // False builds one mask over all subimages, so both dots land in mask 0.
    spr.ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
    ASSERT_EQ(spr.i_mask.size(), 1u);
    EXPECT_TRUE(spr.i_mask[0].Get(1, 1));
    EXPECT_TRUE(spr.i_mask[0].Get(4, 3));
    EXPECT_EQ(spr.i_bbox, (RRect{1, 1, 4, 3}));
    CStream s;
    spr.SaveToStream(s);
    s.SetPosition(0);
    CSprite out;
    ASSERT_TRUE(out.LoadFromStream(s));
    EXPECT_EQ(out.i_mask, spr.i_mask);
    EXPECT_EQ(out.i_bbox, spr.i_bbox);
}

TEST(SpriteRecord, NoSubimagesReadsNoMasks) {
    // Version, origin, zero images, the separate-masks flag and nothing else.
    CStream s;
    // With a count of zero nothing follows the flag, and the reader must not look for masks.
    for (int32_t v : {800, 3, 4, 0, 1}) s.WriteInteger(v);
    s.SetPosition(0);
    CSprite spr;
    ASSERT_TRUE(spr.LoadFromStream(s));
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(spr.i_numb, 0);
    EXPECT_TRUE(spr.i_mask.empty());
    EXPECT_EQ(spr.i_bbox, RRect{});
    // A sprite with no images still reports a width and height of 1.
    EXPECT_EQ(spr.Width(), 1);
    EXPECT_EQ(spr.Height(), 1);
}

TEST(SpriteRecord, Failures) {
    CSprite good;
    good.i_bitmap = {Dots(2, 2, {{0, 0}})};
    good.i_numb = 1;
    good.ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
    CStream bytes;
    good.SaveToStream(bytes);

    // Integers are stored low byte first, so writing the two low bytes over the stored version
    // sets it to each of these values as long as its upper bytes are zero.
    for (int32_t version : {0, 700, 805, 820}) {
        CStream s = bytes;
        s.Data()[0] = uint8_t(version);
        s.Data()[1] = uint8_t(version >> 8);
        s.SetPosition(0);
        CSprite spr;
        EXPECT_FALSE(spr.LoadFromStream(s)) << version;
    }
    // A mask record of the wrong version fails the sprite.
    CStream badMask = bytes;
    // The single 2 x 2 mask ends the record as 7 header integers and 4 cells, which is 44 bytes
    // from the end. Zeroing the low byte of its version changes that version.
    size_t maskAt = badMask.Size() - (7 + 4) * 4;
    badMask.Data()[maskAt] = 0;
    badMask.SetPosition(0);
    CSprite spr;
    EXPECT_FALSE(spr.LoadFromStream(badMask));

    // The cuts fall inside the version, inside the header and at the last byte, and each one
    // throws EStreamError.
    for (size_t cut : {size_t(2), size_t(14), bytes.Size() - 1}) {
        CStream s(std::vector<uint8_t>(bytes.Data().begin(), bytes.Data().begin() + long(cut)));
        EXPECT_THROW(spr.LoadFromStream(s), EStreamError) << cut;
    }

    // In a section a failing record fails the whole load.
    CRunStateScope scope;
    CStream sec;
    // Section version 800 and a count of one, then one entry as a block: a present flag, the name
    // "s", and a sprite that starts with version 799.
    sec.WriteInteger(800);
    sec.WriteInteger(1);
    CStream entry;
    entry.WriteBoolean(true);
    entry.WriteString("s");
    entry.WriteInteger(799);
    sec.WriteStreamC(entry);
    sec.SetPosition(0);
    EXPECT_FALSE(Sprite_LoadSection(sec));
    CStream wrongSection;
    wrongSection.WriteInteger(810);
    wrongSection.WriteInteger(0);
    wrongSection.SetPosition(0);
    // A section of version 810 is refused even with no entries.
    EXPECT_FALSE(Sprite_LoadSection(wrongSection));
}

TEST(BackgroundRecord, RoundTripAndFailures) {
    CRunStateScope scope;
    auto back = std::make_unique<CBackground>();
    back->i_bitmap = Pattern(3, 4, 5);
    Background_Table().Add(std::move(back), "bg");
    // The second background has no image, and after the load its width is 0.
    Background_Table().Add(std::make_unique<CBackground>(), "empty");
    CStream sec;
    Background_SaveSection(sec);
    Background_Table().Clear();
    sec.SetPosition(0);
    ASSERT_TRUE(Background_LoadSection(sec));
    ASSERT_EQ(Background_Table().Count(), 2);
    EXPECT_EQ(Background_Table().Get(0)->i_bitmap, Pattern(3, 4, 5));
    // The texture handle is not stored, so a loaded background has -1.
    EXPECT_EQ(Background_Table().Get(0)->i_tex, -1);
    EXPECT_EQ(Background_Table().Get(1)->Width(), 0);
    EXPECT_EQ(Background_Table().names[1], "empty");

    // Versions 700 and 800 are refused even when a valid image follows.
    for (int32_t version : {700, 800}) {
        CStream s;
        s.WriteInteger(version);
        TBitmap32_SaveToStream(s, Pattern(1, 1, 0));
        s.SetPosition(0);
        CBackground b;
        EXPECT_FALSE(b.LoadFromStream(s)) << version;
    }
    CStream badImage;
    // 710 is a version the background reader accepts, so here the failure comes from the image
    // record's version 801.
    badImage.WriteInteger(710);
    badImage.WriteInteger(801);
    badImage.SetPosition(0);
    CBackground b;
    EXPECT_FALSE(b.LoadFromStream(badImage));
}

TEST(FontRecord, RoundTripKeepsEveryField) {
    CRunStateScope scope;
    auto f = std::make_unique<CFont>();
    // Every field is set away from its default, so a field that the record drops or swaps shows up
    // in the comparisons below.
    f->s_name = "Liberation Sans";
    f->s_size = 14;
    f->s_bold = true;
    f->s_charset = 204;
    f->s_AntiAlias = 0;
    f->s_first = 30;
    f->s_last = 200;
    for (int c = 0; c < 256; ++c) {
        f->s_x[c] = c;
        f->s_y[c] = c * 2;
        f->s_w[c] = c % 7;
        f->s_h[c] = c % 13;
        f->s_shift[c] = -c;
        f->s_offset[c] = c - 100;
    }
    f->s_bw = 3;
    f->s_bh = 2;
    f->s_bytes = {0, 64, 128, 255, 1, 2};
    // The copy keeps the tables for comparison after the font moves into the table.
    CFont expect = *f;
    expect.ComputeFontHeight();
    Font_Table().Add(std::move(f), "fnt");
    CStream sec;
    Font_SaveSection(sec);
    Font_Table().Clear();
    sec.SetPosition(0);
    ASSERT_TRUE(Font_LoadSection(sec));
    const CFont* out = Font_Table().Get(0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->s_name, expect.s_name);
    EXPECT_EQ(out->s_size, 14);
    EXPECT_TRUE(out->s_bold);
    EXPECT_FALSE(out->s_italic);
    EXPECT_EQ(out->s_charset, 204);
    EXPECT_EQ(out->s_AntiAlias, 0);
    EXPECT_EQ(out->s_first, 30);
    EXPECT_EQ(out->s_last, 200);
    EXPECT_EQ(out->s_x, expect.s_x);
    EXPECT_EQ(out->s_y, expect.s_y);
    EXPECT_EQ(out->s_w, expect.s_w);
    EXPECT_EQ(out->s_h, expect.s_h);
    EXPECT_EQ(out->s_shift, expect.s_shift);
    EXPECT_EQ(out->s_offset, expect.s_offset);
    EXPECT_EQ(out->s_bytes, expect.s_bytes);
    // 12 is the largest s_h value in the table, since c % 13 never goes above 12.
    EXPECT_EQ(out->s_FontHeight, 12);
}

TEST(FontRecord, FirstWordDefaultsAndFailures) {
    struct Case {
        uint32_t word;
        int32_t first, charset, antialias;
    };
    // Zero bytes for the character set and antialiasing mean 1 and 3.
    const Case cases[] = {{0x00000020u, 32, 1, 3}, {0x05CC0041u, 65, 204, 4}, {0x01000000u, 0, 1, 0}};
    // In the word the low byte is the first character, byte 2 is the character set and the top
    // byte is the antialias level plus one. So 0x05CC0041 gives 65, 204 and 4, and a zero byte
    // gives the defaults.
    for (const Case& c : cases) {
        CFont font;
        // Zero atlas sizes keep the record free of atlas bytes.
        font.s_bw = font.s_bh = 0;
        CStream s;
        font.SaveToStream(s);
        size_t at = 4 + 4 + 0 + 4 + 4 + 4; // version, empty name, size, bold, italic
        // Bytes go in low first, matching how integers are stored.
        for (int k = 0; k < 4; ++k) s.Data()[at + size_t(k)] = uint8_t(c.word >> (8 * k));
        s.SetPosition(0);
        CFont out;
        ASSERT_TRUE(out.LoadFromStream(s));
        EXPECT_EQ(out.s_first, c.first) << std::hex << c.word;
        EXPECT_EQ(out.s_charset, c.charset) << std::hex << c.word;
        EXPECT_EQ(out.s_AntiAlias, c.antialias) << std::hex << c.word;
    }

    CFont font;
    CStream wrong;
    font.SaveToStream(wrong);
    // 800 is 0x320, so a low byte of 0x21 makes the version 801.
    wrong.Data()[0] = 0x21; // 801
    wrong.SetPosition(0);
    EXPECT_FALSE(font.LoadFromStream(wrong));

    // An atlas block shorter than its stated size is a truncated record.
    CFont big;
    big.s_bw = big.s_bh = 4;
    big.s_bytes.assign(16, 9);
    CStream shortAtlas;
    {
        CStream tmp;
        big.SaveToStream(tmp);
        // The atlas block is the last thing in the record, so the record less one written 16-byte
        // block is everything before it.
        size_t atlasAt = tmp.Size();
        // Rebuild: everything up to the atlas block, then a 3-byte block.
        CStream probe;
        probe.WriteStreamC(CStream(std::vector<uint8_t>(16, 9)));
        // probe holds a 16-byte block as WriteStreamC writes it, header included, so subtracting
        // its size from the record's end finds where the atlas block starts.
        atlasAt -= probe.Size();
        shortAtlas = CStream(std::vector<uint8_t>(tmp.Data().begin(), tmp.Data().begin() + long(atlasAt)));
        shortAtlas.SetPosition(shortAtlas.Size());
        // The new block holds 3 bytes where the stated 4 x 4 atlas needs 16, so the load throws.
        shortAtlas.WriteStreamC(CStream(std::vector<uint8_t>(3, 9)));
        shortAtlas.SetPosition(0);
    }
    EXPECT_THROW(font.LoadFromStream(shortAtlas), EStreamError);
}
