// Room records in each stored version, the rooms section with its trailing ids, and the room order.
#include "World_Records.h"

#include "graphics/Background_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

#include <gtest/gtest.h>

namespace {

// Counts of background and view entries the record declares and writes, and whether background
// entry 1 is marked stretched; 8 and 8 are the counts the reading test expects.
struct Layout {
    int32_t backgrounds = 8, views = 8;
    bool stretch = false;
};

// A room record laid out by hand, with distinct values so misplaced fields show.
CStream RoomRecord(int32_t version, Layout l = {}) {
    CStream s;
    // The version decides the layout below: 541 lacks the per-instance and per-tile scale and
    // colour words, and only 811 adds an instance angle, so one builder covers all three accepted
    // versions.
    s.WriteInteger(version);
    s.WriteString("Level 1");
    s.WriteInteger(800); // width
    s.WriteInteger(600); // height
    s.WriteInteger(60);  // speed
    s.WriteBoolean(true);
    s.WriteInteger(0x123456);
    // Bit 0 is the show-colour flag and bit 1, when set, turns view-background clearing off, as
    // the flags test traces through all four values.
    s.WriteInteger(2); // flags: no colour clear, no view background clear
    s.WriteString("room_code()");
    // Each background entry is ten fields; only entry 1 is visible and names background 0, the
    // rest use -1, and x is 10 + i, so entry 1 reads 11 and entry 5 reads 15.
    s.WriteInteger(l.backgrounds);
    for (int i = 0; i < l.backgrounds; ++i) {
        s.WriteBoolean(i == 1);
        s.WriteBoolean(false);
        s.WriteInteger(i == 1 ? 0 : -1);
        s.WriteInteger(10 + i);
        s.WriteInteger(-5);
        s.WriteBoolean(false);
        s.WriteBoolean(true);
        s.WriteInteger(2);
        s.WriteInteger(-3);
        s.WriteBoolean(l.stretch && i == 1);
    }
    // Views are enabled, then each view is a visible flag and thirteen integers in the order the
    // reading test compares them; the last is 100123 + i, so view 7 holds 100130.
    s.WriteBoolean(true);
    s.WriteInteger(l.views);
    for (int i = 0; i < l.views; ++i) {
        s.WriteBoolean(i == 0);
        for (int32_t v : {1, 2, 320, 240, 3, 4, 640, 480, 64, 48, 5, -1, 100123 + i}) s.WriteInteger(v);
    }
    // Two start instances; the second has x 16, id 100002 and creation code, which the reading
    // test checks.
    s.WriteInteger(2);
    for (int i = 0; i < 2; ++i) {
        s.WriteInteger(16 * i);
        s.WriteInteger(-8);
        s.WriteInteger(3);
        s.WriteInteger(100001 + i);
        s.WriteString(i ? "speed = 2" : "");
        // From 810 on, each instance adds two scales and a colour word whose top byte is read as
        // alpha and whose low 24 bits are read as the blend, so the blend comes back as 0xFF0000.
        if (version != 541) {
            s.WriteReal(2.0);
            s.WriteReal(-1.0);
            s.WriteInteger(int32_t(0x80FF0000u)); // blue, alpha 128/255
        }
        if (version == 811) s.WriteReal(45.0);
    }
    // One tile as nine integers in the order the reading test compares; 810 and 811 then add two
    // scales and a colour word whose top byte 0xFF reads back as alpha 1.
    s.WriteInteger(1);
    for (int32_t v : {32, 64, 0, 16, 0, 16, 16, 1000000, 10000001}) s.WriteInteger(v);
    if (version != 541) {
        s.WriteReal(0.5);
        s.WriteReal(3.0);
        s.WriteInteger(int32_t(0xFF00FF00u));
    }
    // Rewound so a reader starts at the version word; the bytes also serve as the expected output
    // when the room is saved.
    s.SetPosition(0);
    return s;
}

// Section version 800, the record count, each record as an entry named "room<i>", then the last
// instance id and last tile id after all records.
CStream RoomsSection(const std::vector<CStream>& records, int32_t lastInstance, int32_t lastTile) {
    CStream s;
    s.WriteInteger(800);
    s.WriteInteger(int32_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
        WriteEntry(s, std::string("room").append(std::to_string(i)), records[i]);
    s.WriteInteger(lastInstance);
    s.WriteInteger(lastTile);
    s.SetPosition(0);
    return s;
}

} // namespace

// Each version is read from its own record, checked field by field, then saved and compared byte
// for byte.
TEST(RoomRecord, ReadsEachVersion) {
    for (int32_t version : {541, 810, 811}) {
        SCOPED_TRACE(version);
        CRoom r;
        CStream s = RoomRecord(version);
        ASSERT_TRUE(r.LoadFromStream(s));
        // Nothing left over shows the reader took exactly the fields its version has, neither
        // skipping nor overreading any.
        EXPECT_EQ(s.Remaining(), 0u);
        EXPECT_EQ(r.r_version, version);
        EXPECT_EQ(r.r_caption, "Level 1");
        EXPECT_EQ(r.r_width, 800);
        EXPECT_EQ(r.r_height, 600);
        EXPECT_EQ(r.r_speed, 60);
        EXPECT_TRUE(r.r_persistent);
        EXPECT_EQ(r.r_color, 0x123456);
        EXPECT_FALSE(r.r_showcolor);
        EXPECT_FALSE(r.r_clearViewBackground);
        EXPECT_EQ(r.r_code, "room_code()");

        const CBack& b = r.r_background[1];
        EXPECT_TRUE(b.visible);
        EXPECT_EQ(b.index, 0);
        EXPECT_EQ(b.x, 11);
        EXPECT_EQ(b.y, -5);
        EXPECT_FALSE(b.htiled);
        EXPECT_TRUE(b.vtiled);
        EXPECT_EQ(b.hspeed, 2);
        EXPECT_EQ(b.vspeed, -3);
        // Stretch is off here, so the scale stays 1; blend and alpha are not among the background
        // fields and keep their defaults.
        EXPECT_EQ(b.xscale, 1);
        EXPECT_EQ(b.blend, kColorWhite);
        EXPECT_EQ(b.alpha, 1);

        EXPECT_TRUE(r.r_enableviews);
        const CView& v = r.r_view[0];
        EXPECT_TRUE(v.visible);
        EXPECT_EQ(std::vector<int32_t>({v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport,
                                        v.hport, v.hborder, v.vborder, v.hspeed, v.vspeed, v.index}),
                  std::vector<int32_t>({1, 2, 320, 240, 3, 4, 640, 480, 64, 48, 5, -1, 100123}));
        // Views carry no angle field, so it stays 0; only view 0 was written as visible.
        EXPECT_EQ(v.angle, 0);
        EXPECT_FALSE(r.r_view[7].visible);

        ASSERT_EQ(r.r_startinstance.size(), 2u);
        const RRoomInstance& in = r.r_startinstance[1];
        EXPECT_EQ(in.x, 16);
        EXPECT_EQ(in.y, -8);
        EXPECT_EQ(in.object, 3);
        EXPECT_EQ(in.id, 100002);
        EXPECT_EQ(in.code, "speed = 2");
        // 541 records carry no scale or colour word, so the instance keeps scale 1, white blend
        // and alpha 1.
        EXPECT_EQ(in.xscale, version == 541 ? 1.0 : 2.0);
        EXPECT_EQ(in.yscale, version == 541 ? 1.0 : -1.0);
        EXPECT_EQ(in.blend, version == 541 ? kColorWhite : 0xFF0000);
        EXPECT_DOUBLE_EQ(in.alpha, version == 541 ? 1.0 : 128 / 255.0);
        EXPECT_EQ(in.angle, version == 811 ? 45.0 : 0.0);

        ASSERT_EQ(r.r_tile.size(), 1u);
        const RTile& t = r.r_tile[0];
        EXPECT_EQ(std::vector<double>({t.x, t.y, double(t.index), double(t.xo), double(t.yo), double(t.w),
                                       double(t.h), t.depth, double(t.id)}),
                  std::vector<double>({32, 64, 0, 16, 0, 16, 16, 1000000, 10000001}));
        EXPECT_EQ(t.xscale, version == 541 ? 1.0 : 0.5);
        EXPECT_EQ(t.yscale, version == 541 ? 1.0 : 3.0);
        EXPECT_EQ(t.blend, version == 541 ? kColorWhite : 0x00FF00);
        // Alpha is 1 in every version: the default for 541, and the top byte 0xFF of the colour
        // word otherwise.
        EXPECT_EQ(t.alpha, 1.0);
        EXPECT_TRUE(t.visible);

        // Written back in the version it was read in.
        CStream out;
        r.SaveToStream(out);
        // Saving must choose its fields from r_version to give the same bytes back, leaving the
        // scale and colour words out for 541.
        EXPECT_EQ(out.Data(), RoomRecord(version).Data());
    }
}

// A fresh room's values, which records with fewer than eight entries leave in place.
TEST(RoomRecord, FlagsAndDefaults) {
    CRoom d;
    EXPECT_EQ(d.r_speed, 30);
    EXPECT_EQ(d.r_width, 640);
    EXPECT_EQ(d.r_color, 12632256);
    EXPECT_TRUE(d.r_showcolor);
    EXPECT_TRUE(d.r_clearViewBackground);
    EXPECT_EQ(d.r_view[3].wview, 640);
    EXPECT_EQ(d.r_view[3].hborder, 32);
    EXPECT_EQ(d.r_view[3].hspeed, -1);
    EXPECT_TRUE(d.r_background[2].htiled);
    EXPECT_EQ(d.r_lasttile, -1);

    struct Case {
        int32_t flags;
        bool showcolor, clear;
    };
    // Bit 0 turns show colour on and bit 1 turns view-background clearing off, each independent of
    // the other.
    for (Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, false, false}, Case{3, true, false}}) {
        CStream s = RoomRecord(811);
        // Offset of the flags word: version 4, the name as a 4-byte length plus 7 characters,
        // width, height and speed 12, persistent and colour 8, so 35.
        s.SetPosition(4 + 4 + 7 + 4 * 3 + 4 * 2);
        s.WriteInteger(c.flags);
        s.SetPosition(0);
        CRoom r;
        ASSERT_TRUE(r.LoadFromStream(s));
        EXPECT_EQ(r.r_showcolor, c.showcolor) << c.flags;
        EXPECT_EQ(r.r_clearViewBackground, c.clear) << c.flags;
        CStream out;
        r.SaveToStream(out);
        // The flags are saved from the two booleans, so every value survives a round trip.
        EXPECT_EQ(out.Data(), s.Data()) << c.flags;
    }
}

TEST(RoomRecord, LayerAndViewCountsOtherThanEight) {
    // Fewer entries leave the rest at their defaults; more are read and dropped.
    for (int32_t n : {0, 2, 11}) {
        // Both counts set to n: 0 reads no entries, 2 reads only entries 0 and 1, 11 reads three
        // past the eighth.
        CStream s = RoomRecord(811, {n, n});
        CRoom r;
        ASSERT_TRUE(r.LoadFromStream(s)) << n;
        // Nothing remaining with n = 11 shows the three extra entries were still consumed.
        EXPECT_EQ(s.Remaining(), 0u) << n;
        EXPECT_EQ(r.r_background[1].visible, n > 1) << n;
        EXPECT_EQ(r.r_background[5].x, n > 5 ? 15 : 0) << n;
        // View 7 holds 100123 + 7 only when it was read; otherwise the default index -1 remains.
        EXPECT_EQ(r.r_view[7].index, n > 7 ? 100130 : -1) << n;
        EXPECT_EQ(r.r_startinstance.size(), 2u) << n;
    }
}

TEST(RoomRecord, StretchScalesTheLayerToTheRoom) {
    CRunStateScope scope;
    auto bg = std::make_unique<CBackground>();
    // Background entry 1 names background 0, so the room scales this 32 by 40 image: 800 / 32 = 25
    // across and 600 / 40 = 15 down.
    bg->i_bitmap.Resize(32, 40);
    Background_Table().Add(std::move(bg), "bg");
    CRoom r;
    CStream s = RoomRecord(811, {8, 8, true});
    ASSERT_TRUE(r.LoadFromStream(s));
    EXPECT_TRUE(r.r_background[1].stretch);
    EXPECT_DOUBLE_EQ(r.r_background[1].xscale, 800.0 / 32);
    EXPECT_DOUBLE_EQ(r.r_background[1].yscale, 600.0 / 40);
    CStream out;
    r.SaveToStream(out);
    // The scales derived from stretch are not written, so the saved bytes match the input.
    EXPECT_EQ(out.Data(), s.Data());

    // Without a background of positive size the scales stay 1.
    CRunStateScope empty;
    CStream s2 = RoomRecord(811, {8, 8, true});
    ASSERT_TRUE(r.LoadFromStream(s2));
    EXPECT_EQ(r.r_background[1].xscale, 1);
    EXPECT_EQ(r.r_background[1].yscale, 1);
}

TEST(RoomSection, RoundTripWithTrailingIds) {
    CRunStateScope scope;
    // Records of all three versions in one section, followed by trailing ids 100002 and 10000001.
    CStream s = RoomsSection({RoomRecord(541), RoomRecord(810), RoomRecord(811)}, 100002, 10000001);
    ASSERT_TRUE(Room_LoadSection(s));
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(Room_Table().Count(), 3);
    EXPECT_EQ(Room_Table().names[2], "room2");
    // The ids after the records go to the room state, not to any one room.
    EXPECT_EQ(Room_State().lastInstanceId, 100002);
    EXPECT_EQ(Room_State().lastTileId, 10000001);
    // Saving writes the records and both ids back byte for byte.
    EXPECT_EQ(Saved(Room_SaveSection).Data(), s.Data());
}

TEST(RoomSection, Failures) {
    CRunStateScope scope;
    for (int32_t version : {540, 800, 812}) {
        CStream rec = RoomRecord(811);
        // Overwrites the low two bytes of the record's version, low byte first; 540, 800 and 812
        // are each outside the accepted versions, so the load returns false.
        rec.Data()[0] = uint8_t(version & 0xFF);
        rec.Data()[1] = uint8_t(version >> 8);
        CStream s = RoomsSection({std::move(rec)}, 0, 0);
        EXPECT_FALSE(Room_LoadSection(s)) << version;
    }
    CStream s = RoomsSection({RoomRecord(811)}, 0, 0);
    s.Data()[0] = 0x21; // section version 801
    EXPECT_FALSE(Room_LoadSection(s));

    // A record cut short, and a section without its trailing ids.
    CStream cut = RoomRecord(810);
    // Six bytes short, the reader runs out of data and throws rather than returning false.
    cut.Data().resize(cut.Size() - 6);
    CStream truncated = RoomsSection({std::move(cut)}, 0, 0);
    EXPECT_THROW(Room_LoadSection(truncated), EStreamError);
    CStream noIds = RoomsSection({RoomRecord(811)}, 0, 0);
    // Dropping the last 8 bytes removes both trailing ids, and their absence also throws.
    noIds.Data().resize(noIds.Size() - 8);
    EXPECT_THROW(Room_LoadSection(noIds), EStreamError);
}

TEST(RoomOrderSection, CountMustBePositive) {
    struct Case {
        int32_t version, count;
        bool ok;
    };
    // Version 600 fails even with a valid count, and counts 0 and -1 fail under version 700; the
    // order 2, 1, 0 is kept as given and saved back unchanged.
    for (Case c : {Case{700, 3, true}, Case{700, 0, false}, Case{700, -1, false}, Case{600, 3, false}}) {
        CRunStateScope scope;
        CStream s;
        s.WriteInteger(c.version);
        s.WriteInteger(c.count);
        for (int32_t i = 0; i < c.count; ++i) s.WriteInteger(2 - i);
        s.SetPosition(0);
        EXPECT_EQ(RoomOrder_LoadSection(s), c.ok) << c.version << " " << c.count;
        if (!c.ok) continue;
        EXPECT_EQ(Room_Order(), (std::vector<int32_t>{2, 1, 0}));
        EXPECT_EQ(Saved(RoomOrder_SaveSection).Data(), s.Data());
    }
}
