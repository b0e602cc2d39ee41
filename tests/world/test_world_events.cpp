// Finding events along the parent chain and running action lists.
#include "World_Test.h"

namespace {

// An action built as the game data holds it.
CAction* Add(CEvent* ev, int32_t kind, const std::string& function = "", const std::string& arg = "",
             bool question = false, int32_t who = -1) {
    // The event owns the new action through its list; the returned raw pointer stays usable only
    // while that list keeps the action.
    ev->e_actions.push_back(std::make_unique<CAction>(kind));
    CAction* a = ev->e_actions.back().get();
    a->act_isquestion = question;
    // An empty function name leaves the action's execution type and arguments as the constructor
    // made them, which the block, else and exit markers below rely on.
    if (!function.empty()) {
        a->act_exetype = EXE_FUNCTION;
        a->act_functionname = function;
        a->act_argumentcount = 1;
        a->act_argtype[0] = 0;
        a->act_argstring[0] = arg;
    }
    // Only a who other than -1 switches applies-to on, so the action's target is changed only when
    // a caller asks for it.
    if (who != -1) {
        a->act_useapplyto = true;
        a->act_who = who;
    }
    return a;
}

// The pointer lets a test set fields on the code action afterwards, as the applies-to test does
// with act_useapplyto and act_who.
CAction* Code(CEvent* ev, const std::string& code) {
    CAction& a = ev->AddCodeAction(code);
    return &a;
}

} // namespace

class EventTest : public WorldTest {};

// event_user(0) fires Other event 10 in these tests. Child's action-less event falls through to
// parent, which logs P and then inherits grand's G. Orphan has no parent, so its event_inherited
// adds nothing after O, giving PGO.
TEST_F(EventTest, ParentsSupplyEventsAndInheritedWalksUpTheChain) {
    int grand = Object("grand");
    int parent = Object("parent", grand);
    int child = Object("child", parent);
    int orphan = Object("orphan");
    Event(grand, EV_OTHER, 10, "global.log += \"G\"");
    Event(parent, EV_OTHER, 10, "global.log += \"P\"; event_inherited()");
    // An event without actions does not hide the parent's.
    Object_Table().Get(child)->CreateEvent(EV_OTHER, 10);
    Event(orphan, EV_OTHER, 10, "global.log += \"O\"; event_inherited()");
    Room("r", {Placed(child, 0, 0, 100001), Placed(orphan, 0, 0, 100002)});
    Start();
    Exec("with (child) event_user(0); with (orphan) event_user(0)");
    EXPECT_EQ(Log(), "PGO");
}

// FindEvent returns the same event pointer for leaf as for base, so one stored event serves every
// descendant.
TEST_F(EventTest, CollisionEventsWithAnAncestorCoverItsDescendants) {
    int base = Object("base");
    int mid = Object("mid", base);
    int leaf = Object("leaf", mid);
    int hero = Object("hero");
    Event(hero, EV_COLLISION, base, "x");
    EXPECT_EQ(FindEvent(hero, EV_COLLISION, leaf), FindEvent(hero, EV_COLLISION, base));
    // The nearest ancestor wins.
    Event(hero, EV_COLLISION, mid, "y");
    EXPECT_EQ(FindEvent(hero, EV_COLLISION, leaf), FindEvent(hero, EV_COLLISION, mid));
    // hero is outside base's line, so hero against hero finds no event.
    EXPECT_EQ(FindEvent(hero, EV_COLLISION, hero), nullptr);
    // The lists are rebuilt only after both collision events exist, so colPairs reflects both of
    // them.
    Event_RebuildLists();
    // The pair is listed once, from the lower index.
    auto& pairs = World_Run().colPairs;
    // The expected pairs put leaf and base first, which takes their indices to be below hero's.
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), std::make_pair(leaf, hero)), 1);
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), std::make_pair(base, hero)), 1);
}

// With q at 1 the block logs a and b and the else is skipped. With q at 0 the else runs c instead.
// Both passes then log rrr and n, and exit drops never, giving abrrrn|crrrn.
TEST_F(EventTest, ActionListsFollowBlocksQuestionsElseRepeatAndExit) {
    int o = Object("o");
    CEvent* ev = Object_Table().Get(o)->CreateEvent(EV_OTHER, 10);
    // if q { "a" "b" } else "c"; repeat 3 "r"; if !q2 "n"; exit; "never"
    Add(ev, ACT_NORMAL, "abs", "global.q", true);
    Add(ev, ACT_BEGIN);
    Code(ev, "global.log += \"a\"");
    Code(ev, "global.log += \"b\"");
    Add(ev, ACT_END);
    Add(ev, ACT_ELSE);
    Code(ev, "global.log += \"c\"");
    // The repeat count comes from argument slot 0 as the string 3, and only the single action
    // after it is repeated.
    CAction* rep = Add(ev, ACT_REPEAT, "", "");
    rep->act_argumentcount = 1;
    rep->act_argstring[0] = "3";
    Code(ev, "global.log += \"r\"");
    // abs(0.3) must count as false for n to appear in the expected log, so act_isnot turns the
    // question true.
    CAction* no = Add(ev, ACT_NORMAL, "abs", "0.3", true);
    no->act_isnot = true;
    Code(ev, "global.log += \"n\"");
    Add(ev, ACT_EXIT);
    Code(ev, "global.log += \"never\"");
    Room("r", {Placed(o, 0, 0, 100001)});
    Start();
    Exec("global.q = 1; with (o) event_user(0); global.log += \"|\"; global.q = 0; with (o) event_user(0)");
    EXPECT_EQ(Log(), "abrrrn|crrrn");
}

// The first action applies to target, so it runs once per target instance and logs 100002 then
// 100003. The question applies to none, which has no instances, and still counts as true despite
// abs(0), so T follows.
TEST_F(EventTest, AppliesToAnObjectRunsForEachInstanceAndQuestionsWithoutTargetsAreTrue) {
    int o = Object("o");
    int target = Object("target");
    int none = Object("none");
    CEvent* ev = Object_Table().Get(o)->CreateEvent(EV_OTHER, 10);
    Code(ev, "global.log += string(id)")->act_useapplyto = true;
    ev->e_actions.back()->act_who = target;
    Add(ev, ACT_NORMAL, "abs", "0", true, none);
    Code(ev, "global.log += \"T\"");
    Room("r", {Placed(o, 0, 0, 100001), Placed(target, 0, 0, 100002), Placed(target, 0, 0, 100003)});
    Start();
    Exec("with (o) event_user(0)");
    EXPECT_EQ(Log(), "100002100003T");
}

// CreateEvent on the existing step event appends to it, as the expected s then after shows.
// Without the room change, each instance runs its step in turn, then each runs end step.
TEST_F(EventTest, ARoomChangeStopsTheActionsAndTheRestOfTheStep) {
    int o = Object("o");
    Event(o, EV_STEP, 0, "global.log += \"s\"");
    CEvent* ev = Object_Table().Get(o)->CreateEvent(EV_STEP, 0);
    Code(ev, "if (global.go) room_goto(r2)");
    Code(ev, "global.log += \"after\"");
    Event(o, EV_STEP, 2, "global.log += \"end\"");
    Room("r1", {Placed(o, 0, 0, 100001), Placed(o, 0, 0, 100002)});
    Room("r2");
    Start();
    Exec("global.go = 0");
    Frames(1);
    EXPECT_EQ(Log(), "saftersafterendend");
    ClearLog();
    // The first instance's room_goto stops its own after action, the second instance's step and
    // both end steps, leaving only s. Room 1 is r2.
    Exec("global.go = 1");
    Frames(1);
    EXPECT_EQ(Log(), "s");
    EXPECT_EQ(Room_Current(), 1);
}

TEST_F(EventTest, ErrorsNameTheEventAndObject) {
    int o = Object("obj_bad");
    Event(o, EV_ALARM, 3, "x = nothing_here");
    Room("r", {Placed(o, 0, 0, 100001)});
    Start();
    Exec("with (obj_bad) event_perform(ev_alarm, 3)");
    // rfind from position 0 returning 0 checks that the error begins with the heading, whatever
    // follows it.
    const std::string& e = Run_Global().error_last;
    EXPECT_EQ(
        e.rfind("ERROR in\r\naction number 1\r\nof Alarm Event for alarm 3\r\nfor object obj_bad:\r\n\r\n",
                0),
        0u)
        << e;
    // Numbers without a name fall back to <unknown>, and the normal step gets an empty prefix
    // before Step Event.
    EXPECT_EQ(Event_Name(EV_KEYPRESS, 65), "Key Press Event for A-key Key");
    EXPECT_EQ(Event_Name(EV_STEP, 0), " Step Event");
    EXPECT_EQ(Event_Name(EV_MOUSE, 12), "Mouse Event for <unknown>");
    EXPECT_EQ(Event_Name(EV_OTHER, 57), "Other Event: Boundary View 7");
    EXPECT_EQ(Event_Name(EV_TRIGGER, 4), "Trigger Event: <Deleted>");
}

// The headings come from the event list: every kind, and the named numbers at the ends of their ranges.
TEST_F(EventTest, HeadingsOfEveryKind) {
    // obj_a is made so that a collision with object 0 has a name, while number 9 names no object
    // and prints <undefined>.
    Object("obj_a");
    const struct {
        int32_t kind, number;
        const char* heading;
    } cases[] = {
        {EV_CREATE, 0, "Create Event"},
        {EV_DESTROY, 0, "Destroy Event"},
        {EV_ALARM, 11, "Alarm Event for alarm 11"},
        {EV_STEP, EV_STEP_BEGIN, "Begin Step Event"},
        {EV_STEP, EV_STEP_END, "End Step Event"},
        {EV_STEP, 3, "<unknown> Step Event"},
        {EV_COLLISION, 0, "Collision Event with object obj_a"},
        {EV_COLLISION, 9, "Collision Event with object <undefined>"},
        {EV_KEYBOARD, 13, "Keyboard Event for <Enter> Key"},
        {EV_KEYRELEASE, 112, "Key Release Event for F1 Key"},
        {EV_MOUSE, EV_MOUSE_LEFT_BUTTON, "Mouse Event for Left Button"},
        {EV_MOUSE, EV_MOUSE_LEAVE, "Mouse Event for Mouse Leave"},
        {EV_MOUSE, EV_MOUSE_JOYSTICK2_BUTTON8, "Mouse Event for Joystick 2 Button 8"},
        {EV_MOUSE, EV_MOUSE_GLOBAL_MIDDLE_RELEASE, "Mouse Event for Glob Middle Released"},
        {EV_MOUSE, EV_MOUSE_WHEEL_DOWN, "Mouse Event for Mouse Wheel Down"},
        {EV_MOUSE, 20, "Mouse Event for <unknown>"},
        {EV_OTHER, EV_OTHER_OUTSIDE, "Other Event: Outside Room"},
        {EV_OTHER, EV_OTHER_USER0 + 15, "Other Event: User Defined 15"},
        {EV_OTHER, EV_OTHER_CLOSE_BUTTON, "Other Event: Close Button"},
        {EV_OTHER, EV_OTHER_OUTSIDE_VIEW0, "Other Event: Outside View 0"},
        {EV_OTHER, 48, "Other Event: <unknown>"},
        {EV_DRAW, 0, "Draw Event"},
        {kEventKinds, 0, "<Unknown Event>"},
    };
    // kEventKinds lies outside the named kinds and gets <Unknown Event>.
    for (const auto& c : cases)
        EXPECT_EQ(Event_Name(c.kind, c.number), c.heading) << c.kind << " " << c.number;
}

TEST_F(EventTest, ObjectsAndTimeLinesChangedWhileTheGameRuns) {
    int a = Object("a");
    Object("b"); // named in the code below
    Event(a, EV_OTHER, 11, "global.log += \"gone \"; object_delete(a); global.log += \"still \"");
    Room("r", {Placed(a, 0, 0, 100001)});
    Start();
    // A new step event takes part from the next step on.
    Exec("object_event_add(b, ev_step, ev_step_normal, 'global.log += \"b \"'); instance_create(0, 0, b)");
    // Only the new b instance has a step event, so one frame logs b once.
    Frames(1);
    EXPECT_EQ(Log(), "b ");
    ClearLog();
    // Cycles are refused; the parent stays as it was.
    Exec("object_set_parent(a, b); object_set_parent(b, a)");
    EXPECT_NE(Run_Global().error_last.find("Creating a cycle in the parent relation."), std::string::npos);
    // b's parent stays -1 after the refused call, and a, whose parent became b, counts as b's
    // descendant: -1 * 10 + 1.
    EXPECT_EQ(Exec("return object_get_parent(b) * 10 + object_is_ancestor(a, b)").val, -10 + 1);
    // An object deleting itself inside its own event finishes the event.
    Exec("with (a) event_user(1)");
    // Deleting a inside its own event still lets the rest of that code run, so still is logged.
    EXPECT_EQ(Log(), "gone still ");
    EXPECT_EQ(Exec("return object_exists(" + std::to_string(a) + ")").val, 0);
    Frames(1);
    // Two moments at step 5 share one moment, so the timeline holds two, ordered by step: step 1
    // first, then step 5 with two actions.
    double tl =
        Exec("t = timeline_add(); timeline_moment_add(t, 5, \"x = 1\"); timeline_moment_add(t, 5, \"y = 2\");"
             "timeline_moment_add(t, 1, \"z = 3\"); return t")
            .val;
    const CTimeLine* line = TimeLine_Table().Get(int(tl));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Count(), 2);
    EXPECT_EQ(line->Step(0), 1);
    EXPECT_EQ(line->Event(1)->Count(), 2);
    // An added timeline is named __newtimeline followed by its index.
    EXPECT_EQ(TimeLine_Table().names[size_t(tl)], "__newtimeline" + std::to_string(int(tl)));
}
