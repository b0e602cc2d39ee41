// Instances on paths in a running room: starting, the step along the path with its scale and
// orientation, the four end actions and the end-of-path event, the path actions, and the path
// functions of game code with their messages.
#include "World_Test.h"

#include "script/Code_Function.h"
#include "world/Path_Class.h"

#include <string>
#include <vector>

class PathTest : public WorldTest {
  protected:
    int AddPath(const std::string& name, std::vector<std::pair<double, double>> pts, bool closed = false) {
        auto p = std::make_unique<CPath>();
        p->SetClosed(closed);
        for (auto [x, y] : pts) p->AddPoint(x, y, 100);
        return Path_Table().Add(std::move(p), name);
    }
    // One walker at (x, y) that logs "end" at its end-of-path event; the room is started.
    CInstance* Walker(double x = 0, double y = 0) {
        int w = Object("walker");
        Event(w, EV_OTHER, EV_OTHER_END_OF_PATH, "global.log += \"end \"");
        Room("r", {Placed(w, x, y, 100001)});
        Start();
        return Instance_Table().list.at(0);
    }
    RValue With(const std::string& code) { return Exec("with (walker) { " + code + " }"); }
};

TEST_F(PathTest, AnInstanceWalksAPathAndStopsAtItsEnd) {
    AddPath("line", {{0, 0}, {100, 0}});
    CInstance* w = Walker(300, 300);
    With("path_start(line, 25, 0, true)");
    // Absolute: it jumps onto the path's start.
    EXPECT_EQ(w->i_x, 0);
    EXPECT_EQ(w->i_pathindex, 0);
    std::vector<double> xs;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        xs.push_back(w->i_x);
    }
    EXPECT_EQ(xs, (std::vector<double>{25, 50, 75, 100}));
    EXPECT_EQ(Log(), "end ");
    EXPECT_EQ(w->i_pathindex, -1);
    EXPECT_EQ(w->i_pathposition, 1);
    // The step's motion gave the direction; the speed stays 0.
    EXPECT_EQ(w->i_direction, 0);
    EXPECT_EQ(w->i_speed, 0);
    Frames(2);
    EXPECT_EQ(w->i_x, 100);
    EXPECT_EQ(Log(), "end ");
}

TEST_F(PathTest, EndActionsAtTheFarEnd) {
    struct Case {
        int action;
        std::vector<double> xs; // after each of three steps at 51 pixels a step
        double position, speed;
        int index;
    };
    const Case cases[] = {
        {0, {51, 100, 100}, 1, 51, -1},   // stop at the end
        {1, {51, 2, 53}, 0.53, 51, 0},    // restart, keeping the overshoot
        {2, {51, 102, 153}, 0.53, 51, 0}, // continue: the path starts again at its end
        {3, {51, 98, 47}, 0.47, -51, 0},  // reverse, the overshoot reflected (1.02 -> 0.98)
        {7, {51, 100, 100}, 1, 51, -1},   // unknown: as stop
    };
    for (const Case& c : cases) {
        CRunStateScope scope;
        SetUp();
        AddPath("line", {{0, 0}, {100, 0}});
        CInstance* w = Walker();
        With("path_start(line, 51, " + std::to_string(c.action) + ", false)");
        std::vector<double> xs;
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            xs.push_back(w->i_x);
        }
        EXPECT_EQ(xs.size(), c.xs.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-9) << c.action << " step " << i;
        EXPECT_NEAR(w->i_pathposition, c.position, 1e-12) << c.action;
        EXPECT_EQ(w->i_pathspeed, c.speed) << c.action;
        EXPECT_EQ(w->i_pathindex, c.index) << c.action;
        EXPECT_EQ(Log(), "end ") << c.action;
        if (c.action == 3) {
            EXPECT_EQ(w->i_direction, 180);
        }
    }
}

TEST_F(PathTest, GoingBackwards) {
    AddPath("line", {{0, 0}, {100, 0}});
    CInstance* w = Walker(300, 300);
    // Negative speed starts at position 1, at the path's own end when absolute.
    With("path_start(line, -25, 0, true)");
    EXPECT_EQ(w->i_pathposition, 1);
    EXPECT_EQ(w->i_x, 100);
    Frames(1);
    EXPECT_EQ(w->i_x, 75);
    // Arriving at 0 with end action 0 leaves it at position 1, at the path's end.
    Frames(3);
    EXPECT_EQ(Log(), "end ");
    EXPECT_EQ(w->i_pathposition, 1);
    EXPECT_EQ(w->i_x, 100);

    // Relative, the instance stands for position 1 and walks back from where it is, without a jump.
    w->SetPosition(300, 300);
    With("path_start(line, -25, 0, false)");
    Frames(1);
    EXPECT_EQ(w->i_x, 275);
    EXPECT_EQ(w->i_y, 300);
    EXPECT_EQ(w->i_direction, 180);
}

TEST_F(PathTest, ReachingExactlyZeroBackwardsTurnsRoundThere) {
    // 64 pixels at 1 a step: positions are exact, so the walk back reaches 0 itself.
    AddPath("line", {{0, 0}, {64, 0}});
    CInstance* w = Walker();
    for (int action : {1, 3}) {
        ClearLog();
        With("path_start(line, -1, " + std::to_string(action) + ", true)");
        Frames(64);
        EXPECT_EQ(Log(), "end ") << action;
        EXPECT_EQ(w->i_pathposition, action == 1 ? 1 : 0) << action;
        EXPECT_EQ(w->i_x, action == 1 ? 64 : 0) << action;
        Frames(1);
        EXPECT_EQ(w->i_x, action == 1 ? 63 : 1) << action;
        EXPECT_EQ(Log(), "end ") << action;
    }
}

TEST_F(PathTest, PathsThatCannotBeFollowed) {
    AddPath("one", {{5, 5}});
    AddPath("still", {{5, 5}, {5, 5}});
    auto smooth = std::make_unique<CPath>();
    smooth->SetKind(1);
    smooth->SetPrecision(0);
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}}) smooth->AddPoint(x, y, 100);
    Path_Table().Add(std::move(smooth), "empty_curve");
    AddPath("line", {{0, 0}, {100, 0}});
    CInstance* w = Walker(10, 10);
    for (const char* p : {"one", "still", "empty_curve", "99", "-5"}) {
        With("path_start(line, 5, 0, false)");
        With(std::string("path_start(") + p + ", 5, 0, true)");
        // A negative index is kept as given: the instance follows no path.
        EXPECT_EQ(w->i_pathindex, p[0] == '-' ? -5 : -1) << p;
        EXPECT_EQ(w->i_x, 10) << p;
    }
    // A negative scale fails after the speed and position were taken.
    w->Assign_Path(3, -4, -1, 0, true, 0);
    EXPECT_EQ(w->i_pathindex, -1);
    EXPECT_EQ(w->i_pathspeed, -4);
    EXPECT_EQ(w->i_pathposition, 1);
    EXPECT_EQ(w->i_pathscale, 1);
    // path_end leaves the rest as it was.
    With("path_start(line, 5, 0, false)");
    With("path_end()");
    EXPECT_EQ(w->i_pathindex, -1);
    EXPECT_EQ(w->i_pathspeed, 5);
    Frames(1);
    EXPECT_EQ(w->i_x, 10);
}

TEST_F(PathTest, ScaleOrientationAndWaypointSpeeds) {
    int line = AddPath("line", {{0, 0}, {100, 0}});
    CInstance* w = Walker(200, 200);
    With("path_start(line, 10, 0, false); path_orientation = 90; path_scale = 2");
    // Twice the size and turned to point up: still 10 pixels a step, now upwards.
    Frames(1);
    EXPECT_NEAR(w->i_x, 200, 1e-12);
    EXPECT_NEAR(w->i_y, 190, 1e-12);
    EXPECT_NEAR(w->i_pathposition, 0.05, 1e-12);
    EXPECT_EQ(w->i_direction, 90);

    // A scale of nothing stops the walk where it is, with no end reached.
    With("path_scale = 0");
    Frames(3);
    EXPECT_NEAR(w->i_y, 190, 1e-12);
    EXPECT_NEAR(w->i_pathposition, 0.05, 1e-12);
    EXPECT_EQ(Log(), "");
    With("path_scale = 2");

    // The waypoints' speed factors set the pace where the instance is.
    Path_Table().Get(line)->ChangePoint(1, 100, 0, 50);
    With("path_start(line, 10, 0, true)");
    Frames(2);
    // 10 at factor 100, then 10 x 0.95 at the position 0.1 reached.
    EXPECT_NEAR(w->i_x, 19.5, 1e-9);
}

TEST_F(PathTest, PathActionsReadTheRelativeOption) {
    AddPath("line", {{0, 0}, {100, 0}});
    CInstance* w = Walker();
    With("action_path(line, 10, 3, true)");
    EXPECT_EQ(w->i_pathindex, 0);
    With("action_path_position(0.5); action_path_speed(4)");
    EXPECT_EQ(w->i_pathposition, 0.5);
    EXPECT_EQ(w->i_pathspeed, 4);
    Function_SetArgumentRelative(true);
    With("action_path_position(0.75); action_path_speed(-6)");
    Function_SetArgumentRelative(false);
    // Added, and the position held within the path.
    EXPECT_EQ(w->i_pathposition, 1);
    EXPECT_EQ(w->i_pathspeed, -2);
    With("action_path_end()");
    EXPECT_EQ(w->i_pathindex, -1);
}

TEST_F(PathTest, ARoomChangeAtTheEndOfAPathEndsTheFrame) {
    AddPath("line", {{0, 0}, {10, 0}});
    int w = Object("walker");
    Event(w, EV_CREATE, 0, "path_start(line, 10, 0, true)");
    Event(w, EV_OTHER, EV_OTHER_END_OF_PATH, "global.log += \"end \"; room_goto_next()");
    int far = Object("far");
    Event(far, EV_OTHER, EV_OTHER_OUTSIDE, "global.log += \"outside \"");
    Event(far, EV_STEP, 2, "global.log += \"end step \"");
    Room("r", {Placed(w, 0, 0, 100001), Placed(far, -50, -50, 100002)});
    Room("r2");
    Start();
    Frames(1);
    // Nothing after the motion phase ran in the room being left.
    EXPECT_EQ(Log(), "end ");
}

TEST_F(PathTest, SolidFollowersAdvanceAgainWhenTheWayClears) {
    int spr = Sprite("spr", 10, 10);
    AddPath("line", {{0, 0}, {100, 0}});
    int mover = Object("mover", -1, spr, true);
    int door = Object("door", -1, spr, true);
    // The door gets out of the way when touched.
    Event(door, EV_COLLISION, mover, "x += 1000");
    Event(mover, EV_CREATE, 0, "path_start(line, 10, 0, true)");
    Room("r", {Placed(mover, 0, 0, 100001), Placed(door, 15, 0, 100002)});
    Start();
    CInstance* m = Instance_Table().list.at(0);
    Frames(1);
    // Put back on touching, it takes its step along the path again once the door has gone.
    EXPECT_EQ(m->i_x, 10);
    EXPECT_NEAR(m->i_pathposition, 0.1, 1e-12);
}

// Exact corners give exact points: the literal 0.75 is exactly three quarters of the way.
TEST_F(PathTest, PositionsOnStraightSegmentsComeOutExact) {
    Exec("global.p = path_add(); path_set_closed(global.p, false); path_add_point(global.p, 0, 0, 100);"
         "path_add_point(global.p, 100, 0, 100); path_add_point(global.p, 100, 100, 100)");
    EXPECT_EQ(Exec("return path_get_y(global.p, 0.75)").val, 50);
    EXPECT_EQ(Exec("return string(path_get_y(global.p, 0.75))").StdStr(), "50");
    EXPECT_EQ(Exec("return path_get_x(global.p, 0.25)").val, 50);
}

TEST_F(PathTest, FunctionsReadAndChangePaths) {
    Exec("global.p = path_add(); path_set_closed(global.p, false);"
         "path_add_point(global.p, 0, 0, 100); path_add_point(global.p, 100, 0, 50);"
         "path_insert_point(global.p, 1, 50, 0, 100)");
    struct Case {
        const char* code;
        double value;
    };
    const Case reads[] = {
        {"path_exists(global.p)", 1},
        {"path_get_number(global.p)", 3},
        {"path_get_length(global.p)", 100},
        {"path_get_kind(global.p)", 0},
        {"path_get_closed(global.p)", 0},
        {"path_get_precision(global.p)", 4},
        {"path_get_point_x(global.p, 1)", 50},
        {"path_get_point_speed(global.p, 2)", 50},
        {"path_get_point_speed(global.p, 3)", 1}, // past the last point
        {"path_get_point_x(global.p, -1)", 0},
        {"path_get_x(global.p, 0.75)", 75},
        {"path_get_speed(global.p, 0.75)", 75},
        {"path_get_y(global.p, 0.75)", 0},
        {"path_exists(99)", 0},
        {"path_get_length(99)", -1},
        {"path_get_point_y(99, 0)", -1},
        {"path_get_x(99, 0.5)", -1},
        {"path_get_number(-1)", -1},
    };
    for (const Case& c : reads)
        EXPECT_NEAR(Exec(std::string("return ") + c.code).val, c.value, 1e-9) << c.code;
    EXPECT_EQ(Exec("return path_get_name(global.p)").StdStr(), "__newpath0");
    EXPECT_EQ(Exec("return path_name(5)").StdStr(), "<undefined>");

    // Changes, each seen by the next read; path_scale is both this function and an instance's scale.
    const Case changes[] = {
        {"path_change_point(global.p, 1, 50, 50, 100); return path_get_point_y(global.p, 1)", 50},
        {"path_delete_point(global.p, 1); return path_get_length(global.p)", 100},
        {"path_set_kind(global.p, 5); return path_get_kind(global.p)", 0},
        {"path_set_precision(global.p, 12); return path_get_precision(global.p)", 8},
        {"path_shift(global.p, 10, 0); return path_get_point_x(global.p, 0)", 10},
        {"path_scale(global.p, 2, 1); return path_get_length(global.p)", 200},
        {"path_rotate(global.p, 90); return path_get_point_y(global.p, 0)", 100},
        {"path_flip(global.p); return path_get_point_y(global.p, 0)", -100},
        {"path_mirror(global.p); return path_get_point_x(global.p, 0)", 60},
        {"path_reverse(global.p); return path_get_point_speed(global.p, 0)", 50},
        {"global.q = path_duplicate(global.p); return path_get_number(global.q)", 2},
        {"path_append(global.q, global.p); return path_get_number(global.q)", 4},
        {"path_assign(global.p, global.q); return path_get_number(global.p)", 4},
        {"path_clear_points(global.p); return path_get_number(global.p) + path_get_closed(global.p)", 0},
        {"path_set_closed(global.p, 1); return path_get_closed(global.p)", 1},
        {"path_delete(global.q); return path_exists(global.q)", 0},
        {"path_add_point(77, 1, 1, 1); path_reverse(77); return path_exists(77)", 0},
    };
    for (const Case& c : changes) EXPECT_NEAR(Exec(c.code).val, c.value, 1e-9) << c.code;
    EXPECT_EQ(Function_RegistryErrors(), "");

    // The failures that say so.
    struct Message {
        const char* code;
        const char* text;
    };
    const Message messages[] = {
        {"return path_duplicate(99)", "Trying to duplicate non-existing path."},
        {"path_assign(global.p, 99)", "Error assigning a path."},
        {"path_assign(99, global.p)", "Error assigning a path."},
        {"path_append(99, global.p)", "Appending to non-existing path."},
        {"path_append(global.p, 99)", "Appending a non-existing path."},
        {"path_delete(global.q)", "Trying to delete non-existing path."},
    };
    for (const Message& m : messages) {
        Run_Global().error_last.clear();
        Exec(m.code);
        EXPECT_NE(Run_Global().error_last.find(m.text), std::string::npos)
            << m.code << ": " << Run_Global().error_last;
    }
    EXPECT_EQ(Exec("return path_duplicate(99)").val, -1);
}
