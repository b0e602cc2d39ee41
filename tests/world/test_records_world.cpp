// The records of objects, events, actions, paths, time lines and triggers against hand-made bytes in
// the stored layout, and every writer against its reader.
#include "World_Records.h"

#include "core/Resource_Table.h"
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"

#include <gtest/gtest.h>

namespace {

// An action record with a distinct value in every field.
void WriteAction(CStream& s, int32_t version = 440) {
    // Field order of an action record as the reader takes it: version, library id, id, kind, three
    // flags, execution type, function name, code, argument count, the argument kinds with a count
    // of their own, who, relative, the argument strings with a count of their own, then isnot. The
    // reader fills fields only for version 440; the object test below shows a 439 record read as a
    // bare version.
    s.WriteInteger(version);
    s.WriteInteger(1);     // libid
    s.WriteInteger(101);   // id
    s.WriteInteger(5);     // kind: repeat
    s.WriteBoolean(true);  // userelative
    s.WriteBoolean(false); // isquestion
    s.WriteBoolean(true);  // useapplyto
    s.WriteInteger(1);     // exetype
    s.WriteString("action_move");
    s.WriteString("x = 1");
    s.WriteInteger(2); // argument count
    // Only three kinds follow, so ExpectAction finds 4 and 9 in slots 0 and 2 and a zero in slot
    // 3, which no byte set.
    s.WriteInteger(3); // argument kinds
    for (int32_t t : {4, 0, 9}) s.WriteInteger(t);
    s.WriteInteger(7);    // who
    s.WriteBoolean(true); // relative
    // The strings have their own count, two here, apart from the argument count and the kinds'
    // count of three.
    s.WriteInteger(2);
    s.WriteString("000100000");
    s.WriteString("4");
    s.WriteBoolean(true); // isnot
}

// Kind 5 reads as ACT_REPEAT and execution type 1 as EXE_FUNCTION. The function id stays -1
// because the record carries only the name.
void ExpectAction(const CAction& a) {
    EXPECT_EQ(a.act_libid, 1);
    EXPECT_EQ(a.act_id, 101);
    EXPECT_EQ(a.act_kind, ACT_REPEAT);
    EXPECT_TRUE(a.act_userelative);
    EXPECT_FALSE(a.act_isquestion);
    EXPECT_TRUE(a.act_useapplyto);
    EXPECT_EQ(a.act_exetype, EXE_FUNCTION);
    EXPECT_EQ(a.act_functionname, "action_move");
    EXPECT_EQ(a.act_functionid, -1);
    EXPECT_EQ(a.act_codestring, "x = 1");
    EXPECT_EQ(a.act_argumentcount, 2);
    EXPECT_EQ(a.act_argtype[0], 4);
    EXPECT_EQ(a.act_argtype[2], 9);
    EXPECT_EQ(a.act_argtype[3], 0);
    EXPECT_EQ(a.act_who, 7);
    EXPECT_TRUE(a.act_relative);
    EXPECT_EQ(a.act_argstring[0], "000100000");
    EXPECT_EQ(a.act_argstring[1], "4");
    EXPECT_TRUE(a.act_isnot);
}

} // namespace

// The object record is version 430, then sprite, solid, visible, depth, persistent, parent, mask
// and the highest event kind, then one list per kind from 0 up to that highest. Each event in a
// list is its number, event version, action count and actions, and each list ends at -1. The
// section wrapper uses version 800.
TEST(ObjectRecord, ReadsEveryFieldAndEventGroup) {
    CRunStateScope scope;
    CStream rec;
    rec.WriteInteger(430);
    rec.WriteInteger(3);     // sprite
    rec.WriteBoolean(true);  // solid
    rec.WriteBoolean(false); // visible
    rec.WriteInteger(-20);   // depth
    rec.WriteBoolean(true);  // persistent
    rec.WriteInteger(2);     // parent
    rec.WriteInteger(5);     // mask
    rec.WriteInteger(12);    // highest kind: one past the kinds we know, read through and dropped
    for (int kind = 0; kind <= 12; ++kind) {
        if (kind == EV_COLLISION || kind == 12) {
            // Kind 12 gets the same three actions as the collision, so dropping it still means
            // reading them all; the Remaining() of zero below proves it did.
            rec.WriteInteger(kind == 12 ? 0 : 4000); // a collision number is an object index
            rec.WriteInteger(400);
            rec.WriteInteger(3);
            WriteAction(rec);
            // This action counts as one of the three, so the event holds a default action between
            // two full ones.
            rec.WriteInteger(439); // an action of another version: only its version is consumed
            WriteAction(rec);
        }
        if (kind == EV_STEP) { // an event with no actions
            // Number 2, event version 400, zero actions.
            rec.WriteInteger(2);
            rec.WriteInteger(400);
            rec.WriteInteger(0);
        }
        if (kind == EV_ALARM) { // an event of another version stays empty
            // After event version 401 no action count follows; the list's -1 comes next.
            rec.WriteInteger(1);
            rec.WriteInteger(401);
        }
        // Ends this kind's list; it is written for every kind, the empty ones included.
        rec.WriteInteger(-1);
    }
    CStream s = Section(800, {{"obj_a", std::move(rec)}});
    ASSERT_TRUE(Object_LoadSection(s));
    // Nothing is left over, so the dropped kind 12, the 439 action and the 401 event each consumed
    // exactly their own bytes.
    EXPECT_EQ(s.Remaining(), 0u);

    const CObject* o = Object_Table().Get(0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Object_Table().names[0], "obj_a");
    EXPECT_EQ(o->o_spriteindex, 3);
    EXPECT_TRUE(o->o_solid);
    EXPECT_FALSE(o->o_visible);
    EXPECT_EQ(o->o_depth, -20);
    EXPECT_TRUE(o->o_persistent);
    EXPECT_EQ(o->o_parent, 2);
    EXPECT_EQ(o->o_mask, 5);

    const CEvent* col = o->GetEventDirect(EV_COLLISION, 4000);
    ASSERT_NE(col, nullptr);
    ASSERT_EQ(col->Count(), 3);
    ExpectAction(*col->Action(0));
    EXPECT_EQ(col->Action(1)->act_kind, ACT_NORMAL);
    EXPECT_EQ(col->Action(1)->act_functionname, "");
    ExpectAction(*col->Action(2));
    // An index past the count gives null.
    EXPECT_EQ(col->Action(3), nullptr);

    // Empty events are kept (so they are written back) but count as absent.
    EXPECT_EQ(o->o_events[EV_STEP].count(2), 1u);
    EXPECT_EQ(o->GetEventDirect(EV_STEP, 2), nullptr);
    EXPECT_FALSE(o->HasEventDirect(EV_STEP));
    EXPECT_EQ(o->o_events[EV_ALARM].count(1), 1u);
    EXPECT_EQ(o->GetEventDirect(EV_ALARM, 1), nullptr);
    EXPECT_TRUE(o->HasEventDirect(EV_COLLISION));
    // A number that was never read has no event, even next to one that was.
    EXPECT_EQ(o->GetEventDirect(EV_COLLISION, 3999), nullptr);

    // Checks the section writer against the loader, using the table just read.
    ExpectSectionRoundTrip(Object_LoadSection, Object_SaveSection);
}

// Kind 12 is past the known kinds and -1 is before them. A negative number is refused too, and
// each refusal returns null.
TEST(ObjectRecord, CreateEventRefusesKindsAndNumbersOutOfRange) {
    CObject o;
    EXPECT_EQ(o.CreateEvent(12, 0), nullptr);
    EXPECT_EQ(o.CreateEvent(-1, 0), nullptr);
    EXPECT_EQ(o.CreateEvent(EV_ALARM, -1), nullptr);
    CEvent* ev = o.CreateEvent(EV_KEYBOARD, 37);
    ASSERT_NE(ev, nullptr);
    // Asking again for the same kind and number returns the event already made, not a second one.
    EXPECT_EQ(o.CreateEvent(EV_KEYBOARD, 37), ev);
    ev->AddCodeAction("x = 1");
    EXPECT_EQ(o.GetEventDirect(EV_KEYBOARD, 37), ev);

    CObject copy;
    // Assign gives the copy events of its own: the pointer differs while the code inside matches.
    copy.Assign(o);
    ASSERT_NE(copy.GetEventDirect(EV_KEYBOARD, 37), nullptr);
    EXPECT_NE(copy.GetEventDirect(EV_KEYBOARD, 37), ev);
    EXPECT_EQ(copy.GetEventDirect(EV_KEYBOARD, 37)->Action(0)->act_argstring[0], "x = 1");
}

TEST(ObjectRecord, CodeActionHoldsItsCodeAsFirstArgument) {
    CAction a = CAction::CreateCode("y += 2");
    EXPECT_EQ(a.act_kind, ACT_CODE);
    EXPECT_EQ(a.act_exetype, EXE_CODE);
    EXPECT_EQ(a.act_argumentcount, 1);
    EXPECT_EQ(a.act_argstring[0], "y += 2");
    EXPECT_FALSE(a.act_relative || a.act_isquestion || a.act_useapplyto);
}

// An action whose argument count and both argument lists have ten entries, past the eight slots an
// action keeps. It starts with version 440, then library id, id and kind 0, three false flags,
// execution type 2, name "f" and empty code.
TEST(ObjectRecord, ArgumentListsLongerThanEightAreReadThrough) {
    CStream s;
    s.WriteInteger(440);
    for (int i = 0; i < 3; ++i) s.WriteInteger(0);
    for (int i = 0; i < 3; ++i) s.WriteBoolean(false);
    s.WriteInteger(2);
    s.WriteString("f");
    s.WriteString("");
    s.WriteInteger(10);
    s.WriteInteger(10);
    // Kinds 1 to 10, so slot 7 holds 8.
    for (int i = 0; i < 10; ++i) s.WriteInteger(i + 1);
    // The who field, which comes after the kinds and before relative.
    s.WriteInteger(-2);
    s.WriteBoolean(false);
    s.WriteInteger(10);
    // Strings "a0" to "a9". The last two must be read and dropped for isnot to be found after
    // them.
    for (int i = 0; i < 10; ++i) s.WriteString(std::string("a").append(std::to_string(i)));
    s.WriteBoolean(true);
    s.SetPosition(0);
    CAction a;
    ASSERT_TRUE(a.LoadFromStream(s));
    // With every byte consumed and isnot read as true, the two extra kinds and the two extra
    // strings were skipped, not left in the stream.
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(a.act_argtype[7], 8);
    EXPECT_EQ(a.act_argstring[7], "a7");
    EXPECT_EQ(a.act_who, -2);
    EXPECT_TRUE(a.act_isnot);
}

TEST(ObjectRecord, SectionFailures) {
    struct Case {
        const char* what;
        int32_t sectionVersion, recordVersion;
    };
    // 801 is refused as a section version and 431 as an object version, while 800 and 430 load in
    // the first test. The rest of each record is zeros ending in -1.
    for (Case c : {Case{"section version", 801, 430}, Case{"object version", 800, 431}}) {
        CRunStateScope scope;
        CStream rec;
        rec.WriteInteger(c.recordVersion);
        for (int i = 0; i < 7; ++i) rec.WriteInteger(0);
        rec.WriteInteger(-1);
        CStream s = Section(c.sectionVersion, {{"o", std::move(rec)}});
        EXPECT_FALSE(Object_LoadSection(s)) << c.what;
    }
    // A record cut short raises the stream error the loader reports as corrupted data.
    CRunStateScope scope;
    CStream rec;
    rec.WriteInteger(430);
    // Only the version and the sprite are written, so the reader runs out at the solid flag.
    rec.WriteInteger(3);
    CStream s = Section(800, {{"o", std::move(rec)}});
    EXPECT_THROW(Object_LoadSection(s), EStreamError);
}

// A path record is version 530, kind, closed, precision, point count, then x, y and speed as reals
// per point. Kind 5 lies outside 0 and 1 and reads as 0; precision 12 is cut to 8 and -1 raised to
// 0.
TEST(PathRecord, ReadsFieldsAndBringsKindAndPrecisionInRange) {
    struct Case {
        int32_t kind, precision, expectKind, expectPrecision;
    };
    for (Case c : {Case{1, 3, 1, 3}, Case{5, 12, 0, 8}, Case{0, -1, 0, 0}}) {
        CRunStateScope scope;
        CStream rec;
        rec.WriteInteger(530);
        rec.WriteInteger(c.kind);
        rec.WriteBoolean(false);
        rec.WriteInteger(c.precision);
        rec.WriteInteger(2);
        for (double v : {1.5, 2.0, 50.0, 11.0, 12.0, 150.0}) rec.WriteReal(v);
        CStream s = Section(800, {{"p", std::move(rec)}});
        ASSERT_TRUE(Path_LoadSection(s));
        const CPath* p = Path_Table().Get(0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Kind(), c.expectKind);
        EXPECT_EQ(p->Precision(), c.expectPrecision);
        EXPECT_FALSE(p->Closed());
        ASSERT_EQ(p->Count(), 2);
        EXPECT_EQ(p->Points()[1].x, 11.0);
        EXPECT_EQ(p->Points()[1].speed, 150.0);
        ExpectSectionRoundTrip(Path_LoadSection, Path_SaveSection);
    }
    CRunStateScope scope;
    CStream rec;
    // Version 531 is refused.
    rec.WriteInteger(531);
    CStream s = Section(800, {{"p", std::move(rec)}});
    EXPECT_FALSE(Path_LoadSection(s));
}

TEST(PathRecord, PolylineAndLength) {
    // A new path is closed, so four corners give five line points and a perimeter of 40. Opened,
    // the last side drops and 30 remains.
    CPath square;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        square.AddPoint(x, y, 100);
    EXPECT_EQ(square.Line().size(), 5u); // closed: back to the first point
    EXPECT_DOUBLE_EQ(square.PathLength(), 40.0);
    square.SetClosed(false);
    EXPECT_DOUBLE_EQ(square.PathLength(), 30.0);

    // Smooth and open, one level of subdivision: first point, the curve's midpoint, last point.
    CPath smooth;
    smooth.SetClosed(false);
    smooth.SetKind(1);
    smooth.SetPrecision(1);
    smooth.AddPoint(0, 0, 100);
    smooth.AddPoint(100, 0, 100);
    smooth.AddPoint(100, 100, 200);
    ASSERT_EQ(smooth.Line().size(), 3u);
    // The expected point is a quadratic curve at its half. It runs from the first side's midpoint
    // (50, 0), pulled by the middle point (100, 0), to the second side's midpoint (100, 50):
    // 0.25·50 + 0.5·100 + 0.25·100 = 87.5, 0.25·50 = 12.5, and for speed 0.25·100 + 0.5·100 +
    // 0.25·150 = 112.5.
    EXPECT_DOUBLE_EQ(smooth.Line()[1].x, 87.5);
    EXPECT_DOUBLE_EQ(smooth.Line()[1].y, 12.5);
    EXPECT_DOUBLE_EQ(smooth.Line()[1].speed, 112.5);
    // Each line point's l is the length covered up to it, so the last one equals the whole length.
    EXPECT_DOUBLE_EQ(smooth.Line()[2].l, smooth.PathLength());
    smooth.SetPrecision(0);
    // With no subdivision an open smooth path keeps only its two end points.
    EXPECT_EQ(smooth.Line().size(), 2u);

    // Closed smooth: ends on its first interpolated point.
    smooth.SetClosed(true);
    smooth.SetPrecision(4);
    EXPECT_EQ(smooth.Line().front().x, smooth.Line().back().x);
    EXPECT_EQ(smooth.Line().front().y, smooth.Line().back().y);

    CPath line;
    line.SetClosed(false);
    line.AddPoint(0, 0, 100);
    line.AddPoint(100, 0, 200);
    double x, y, sp;
    // The position is a fraction of the length: a quarter of 100 gives x 25, and speed blends the
    // same way, 100 + 0.25·(200 − 100) = 125.
    line.GetPosition(0.25, x, y, sp);
    EXPECT_DOUBLE_EQ(x, 25);
    EXPECT_DOUBLE_EQ(sp, 125);
    // A fraction above 1 stops at the last point.
    line.GetPosition(7, x, y, sp);
    EXPECT_DOUBLE_EQ(x, 100);
    CPath empty;
    // A path with no points still reports speed 100.
    empty.GetPosition(0.5, x, y, sp);
    EXPECT_EQ(sp, 100);
}

// A time line record is version 500 and a moment count, then per moment its step, event version
// 400, action count and actions. Here step 0 holds one full action and step 30 holds none.
TEST(TimeLineRecord, ReadsMomentsAndFailsOnOtherVersions) {
    CRunStateScope scope;
    CStream rec;
    rec.WriteInteger(500);
    rec.WriteInteger(2);
    rec.WriteInteger(0);
    rec.WriteInteger(400);
    rec.WriteInteger(1);
    WriteAction(rec);
    rec.WriteInteger(30);
    rec.WriteInteger(400);
    rec.WriteInteger(0);
    CStream bad;
    bad.WriteBoolean(false); // an empty slot before the time line
    // The section is laid out by hand: version 800, an entry count of 2, then each entry as its
    // own stream. With the first slot empty the time line lands at index 1.
    CStream s;
    s.WriteInteger(800);
    s.WriteInteger(2);
    s.WriteStreamC(bad);
    WriteEntry(s, "tl", rec);
    s.SetPosition(0);
    ASSERT_TRUE(TimeLine_LoadSection(s));
    EXPECT_FALSE(TimeLine_Table().Exists(0));
    const CTimeLine* t = TimeLine_Table().Get(1);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Count(), 2);
    EXPECT_EQ(t->Step(1), 30);
    ExpectAction(*t->Event(0)->Action(0));
    ExpectSectionRoundTrip(TimeLine_LoadSection, TimeLine_SaveSection);

    CStream rec2;
    // Version 501 is refused.
    rec2.WriteInteger(501);
    CStream s2 = Section(800, {{"tl", std::move(rec2)}});
    EXPECT_FALSE(TimeLine_LoadSection(s2));
}

TEST(TimeLineRecord, MomentSearchAndEditing) {
    CTimeLine t;
    // On an empty time line both searches give -1.
    EXPECT_EQ(t.FindLarger(0), -1);
    EXPECT_EQ(t.FindSmaller(0), -1);
    // Moments stay sorted by step and the second 3 adds nothing, which leaves steps 3, 7 and 10.
    for (int32_t step : {10, 3, 7, 3}) t.AddMoment(step);
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Step(0), 3);
    EXPECT_EQ(t.Step(2), 10);
    // An index past the end gives step 0 and no event.
    EXPECT_EQ(t.Step(3), 0);
    EXPECT_EQ(t.Event(3), nullptr);
    struct Case {
        double p;
        int larger, smaller;
    };
    // FindLarger gives the first moment whose step is at least p, or Count when there is none (at
    // 11). FindSmaller gives the last moment whose step is at most p, or -1 (at 2). At 3 and at 10
    // both land on the equal step.
    for (Case c : {Case{2, 0, -1}, Case{3, 0, 0}, Case{5.5, 1, 0}, Case{10, 2, 2}, Case{11, 3, 2}})
        EXPECT_EQ(std::pair(t.FindLarger(c.p), t.FindSmaller(c.p)), std::pair(c.larger, c.smaller)) << c.p;
    t.DeleteMoment(7);
    // No moment has step 8, so only the delete of 7 changes the count.
    t.DeleteMoment(8);
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Find(10), 1);
    EXPECT_EQ(t.Find(7), -1);
}

// A trigger section has no list of names ahead of its records. Each entry is a presence flag, then
// version 800, name, condition, moment and constant name, and the table takes its name from inside
// the record.
TEST(TriggerRecord, SectionWithoutNamesBeforeRecords) {
    CRunStateScope scope;
    CStream s;
    s.WriteInteger(800);
    s.WriteInteger(2);
    CStream missing;
    missing.WriteBoolean(false);
    s.WriteStreamC(missing);
    CStream entry;
    entry.WriteBoolean(true);
    entry.WriteInteger(800);
    entry.WriteString("trig_low");
    entry.WriteString("return y > 100");
    // Moment 2 reads as TRIGGER_END.
    entry.WriteInteger(2);
    entry.WriteString("tr_low");
    s.WriteStreamC(entry);
    s.SetPosition(0);
    ASSERT_TRUE(Trigger_LoadSection(s));
    // An empty slot and an index past the table both give "<Deleted>".
    EXPECT_EQ(Trigger_Name(0), "<Deleted>");
    EXPECT_EQ(Trigger_Name(1), "trig_low");
    EXPECT_EQ(Trigger_Name(9), "<Deleted>");
    const CTrigger* t = Trigger_Table().Get(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Condition(), "return y > 100");
    EXPECT_EQ(t->Moment(), TRIGGER_END);
    EXPECT_EQ(t->ConstName(), "tr_low");
    EXPECT_EQ(Trigger_Table().names[1], "trig_low");
    ExpectSectionRoundTrip(Trigger_LoadSection, Trigger_SaveSection);

    CStream bad;
    bad.WriteInteger(800);
    bad.WriteInteger(1);
    CStream badEntry;
    badEntry.WriteBoolean(true);
    // Version 700 is refused before anything else of the record is read.
    badEntry.WriteInteger(700);
    bad.WriteStreamC(badEntry);
    bad.SetPosition(0);
    EXPECT_FALSE(Trigger_LoadSection(bad));
    // A trigger made without a record starts at TRIGGER_BEGIN.
    EXPECT_EQ(CTrigger().Moment(), TRIGGER_BEGIN);
}
