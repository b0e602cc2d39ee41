// Stepping towards a goal (linear and steering steps, the paths made from them) and the grid
// functions as game code calls them, in a running room of 8 x 8 blocks.
#include "World_Test.h"

#include "core/Resource_Table.h"
#include "script/Code_Function.h"
#include "script/Script_Instances.h"
#include "world/Motion_Grid.h"
#include "world/Motion_Potential.h"
#include "world/Object_Main.h"
#include "world/Path_Class.h"

#include <cmath>

namespace {

constexpr int kWalker = 100001;

} // namespace

class MotionTest : public WorldTest {
  protected:
    int block = -1, walker = -1, wall = -1, post = -1, path = -1;

    // The walker (not solid) at (x, y) and the given solid walls and non-solid posts.
    void Build(double x, double y, std::vector<std::pair<double, double>> walls,
               std::vector<std::pair<double, double>> posts = {}) {
        block = Sprite("block", 8, 8);
        walker = Object("walker", -1, block);
        wall = Object("wall", -1, block, true);
        post = Object("post", -1, block, false);
        std::vector<RRoomInstance> placed{Placed(walker, x, y, kWalker)};
        int id = kWalker + 1;
        for (auto [wx, wy] : walls) placed.push_back(Placed(wall, wx, wy, id++));
        for (auto [px, py] : posts) placed.push_back(Placed(post, px, py, id++));
        Room("rm", placed);
        path = Path_Table().Add(std::make_unique<CPath>(), "pth");
        Start();
    }
    CInstance* Walker() { return Instance_Find(kWalker); }
    // Runs a call as the walker and returns its value.
    double As(const std::string& call) {
        return Exec("with (" + std::to_string(kWalker) + ") global.r = " + call + "; return global.r").val;
    }
    std::vector<std::pair<double, double>> PathPoints() {
        std::vector<std::pair<double, double>> out;
        for (const RWayPoint& w : Path_Table().Get(path)->Points()) out.push_back({w.x, w.y});
        return out;
    }
    std::string P(const std::string& name) { return name + "(" + std::to_string(path) + ", "; }
    void Place(double x, double y, double dir) {
        Walker()->SetPosition(x, y);
        Walker()->SetDirection(dir);
    }
};

TEST_F(MotionTest, LinearStepsMoveStraightAndStopAtWalls) {
    Build(0, 0, {{8, 0}});
    // The goal one pixel away behind the wall: the final step is blocked, the walker stays, and it
    // has not arrived.
    EXPECT_EQ(As("mp_linear_step(1, 0, 4, false)"), 0);
    EXPECT_EQ(Walker()->i_x, 0);
    // Down the open side: a step of 4 facing down, then the last 2 pixels onto the goal.
    EXPECT_EQ(As("mp_linear_step(0, 6, 4, false)"), 0);
    EXPECT_EQ(Walker()->i_y, 4);
    EXPECT_EQ(Walker()->i_direction, 270);
    EXPECT_EQ(As("mp_linear_step(0, 6, 4, false)"), 1);
    EXPECT_EQ(Walker()->i_y, 6);
    EXPECT_EQ(As("mp_linear_step(0, 6, 4, false)"), 1); // at the goal already
    // A step of 5 along a diagonal lands exactly 5 further.
    Place(0, 20, 0);
    EXPECT_EQ(As("mp_linear_step(-30, 60, 5, false)"), 0);
    EXPECT_DOUBLE_EQ(Walker()->i_x, -3);
    EXPECT_DOUBLE_EQ(Walker()->i_y, 24);
    EXPECT_NEAR(Walker()->i_direction, 360 - std::atan2(4, -3) * 180 / M_PI, 1e-9);
}

TEST_F(MotionTest, WhatBlocksAStep) {
    // A non-solid post blocks only when every instance counts, or as the object asked for.
    Build(0, 0, {}, {{8, 0}});
    struct Case {
        const char* call;
        double result, x;
    };
    const Case cases[] = {
        {"mp_linear_step(4, 0, 4, false)", 1, 4},
        {"mp_linear_step(4, 0, 4, true)", 0, 0},
        {"mp_linear_step_object(4, 0, 4, post)", 0, 0},
        {"mp_linear_step_object(4, 0, 4, wall)", 1, 4},
        {"mp_linear_step_object(4, 0, 4, 100002)", 0, 0},
        {"mp_linear_step_object(4, 0, 4, -1)", 1, 4}, // itself never blocks
        {"mp_potential_step(4, 0, 4, true)", 0, 0},
        {"mp_potential_step_object(4, 0, 4, post)", 0, 0},
        {"mp_potential_step_object(4, 0, 4, all)", 0, 0},
        {"mp_potential_step(4, 0, 4, false)", 1, 4},
    };
    for (const Case& c : cases) {
        Place(0, 0, 0);
        EXPECT_EQ(As(c.call), c.result) << c.call;
        EXPECT_EQ(Walker()->i_x, c.x) << c.call;
    }
    // Other is the instance a with statement came from.
    Place(0, 0, 0);
    EXPECT_EQ(
        Exec("with (100002) with (100001) global.r = mp_linear_step_object(4, 0, 4, other); return global.r")
            .val,
        0);
}

TEST_F(MotionTest, LinearPathsRecordTheStepsAndPutTheInstanceBack) {
    Build(0, 0, {{8, 20}});
    Walker()->SetSpeed(2);
    Walker()->SetDirection(123);
    const double hspeed = Walker()->i_hspeed, vspeed = Walker()->i_vspeed;
    EXPECT_EQ(As(P("mp_linear_path") + "10, 0, 4, false)"), 1);
    using Pts = std::vector<std::pair<double, double>>;
    EXPECT_EQ(PathPoints(), (Pts{{0, 0}, {0, 0}, {4, 0}, {8, 0}, {10, 0}}));
    EXPECT_FALSE(Path_Table().Get(path)->Closed());
    EXPECT_EQ(Walker()->i_x, 0);
    EXPECT_EQ(Walker()->i_y, 0);
    EXPECT_EQ(Walker()->i_direction, 123);
    EXPECT_EQ(Walker()->i_hspeed, hspeed);
    EXPECT_EQ(Walker()->i_vspeed, vspeed);
    // Into the wall: the path ends where the walker got stuck, without the goal, and fails.
    EXPECT_EQ(As(P("mp_linear_path") + "8, 30, 4, false)"), 0);
    Pts stuck = PathPoints();
    ASSERT_GE(stuck.size(), 3u);
    EXPECT_NE(stuck.back(), std::make_pair(8.0, 30.0));
    // The goal one pixel behind the wall's edge: every step but the last is free; the blocked last
    // step is no success.
    Place(8, 11, 0);
    EXPECT_EQ(As(P("mp_linear_path") + "8, 13, 4, false)"), 0);
    EXPECT_EQ(PathPoints(), (Pts{{8, 11}, {8, 11}}));
    EXPECT_EQ(As(P("mp_linear_path") + "8, 12, 4, false)"), 1);
    // A step size of 0 is refused and leaves the path as it was.
    EXPECT_EQ(As(P("mp_linear_path") + "100, 0, 0, false)"), 0);
    EXPECT_EQ(As(P("mp_potential_path") + "100, 0, 0, 2, false)"), 0);
    EXPECT_EQ(As(P("mp_potential_path") + "100, 0, 4, 0.5, false)"), 0);
    EXPECT_EQ(PathPoints(), (Pts{{8, 11}, {8, 11}, {8, 12}}));
}

TEST_F(MotionTest, PathFunctionsNeedAnExistingPath) {
    Build(0, 0, {});
    for (const char* call :
         {"mp_linear_path(77, 10, 0, 4, false)", "mp_linear_path_object(-1, 10, 0, 4, wall)",
          "mp_potential_path(77, 10, 0, 4, 2, false)", "mp_potential_path_object(77, 10, 0, 4, 2, wall)",
          "mp_grid_path(mp_grid_create(0, 0, 4, 4, 8, 8), 77, 1, 1, 20, 20, false)"}) {
        Run_Global().error_last.clear();
        EXPECT_EQ(As(call), 0) << call;
        EXPECT_NE(Run_Global().error_last.find("Trying to assign to a non-existing path."), std::string::npos)
            << call;
        EXPECT_FALSE(Run_Global().RoomChangeRequest != kRequestNone) << "the error is not fatal";
    }
}

TEST_F(MotionTest, SteeringTurnsAtMostMaxrotPerStep) {
    Build(100, 100, {});
    for (double maxrot : {30.0, 45.0, 15.0}) {
        Exec("mp_potential_settings(" + std::to_string(maxrot) + ", 10, 3, true)");
        Place(100, 100, 0);
        double before = 0;
        for (int n = 0; n < 60; ++n) {
            As("mp_potential_step(-400, 100, 2, false)"); // the goal straight behind
            EXPECT_LE(AngleDifference(Walker()->i_direction, before), maxrot + 1e-9)
                << maxrot << " step " << n;
            before = Walker()->i_direction;
        }
        // Turned round and on its way: heading about left, left of where it began.
        EXPECT_LT(AngleDifference(before, 180), 10) << maxrot;
        EXPECT_LT(Walker()->i_x, 60) << maxrot;
    }
}

TEST_F(MotionTest, BoxedInInstances) {
    // Walls touch the walker on all eight sides: no step of 4 is free anywhere.
    Build(20, 20, {{12, 12}, {20, 12}, {28, 12}, {12, 20}, {28, 20}, {12, 28}, {20, 28}, {28, 28}});
    Exec("mp_potential_settings(30, 10, 3, false)");
    Place(20, 20, 10);
    EXPECT_EQ(As("mp_potential_step(200, 20, 4, false)"), 0);
    EXPECT_EQ(Walker()->i_direction, 10) << "without onspot the direction stays";
    Exec("mp_potential_settings(30, 10, 3, true)");
    EXPECT_EQ(As("mp_potential_step(200, 20, 4, false)"), 0);
    EXPECT_EQ(Walker()->i_direction, 40) << "onspot turns by maxrot";
    EXPECT_EQ(Walker()->i_x, 20);
    // The path searches end, with failure, and the walker is as it was.
    for (const char* onspot : {"true", "false"}) {
        Exec(std::string("mp_potential_settings(1, 1, 3, ") + onspot + ")");
        Place(20, 20, 40);
        EXPECT_EQ(As(P("mp_potential_path") + "200, 20, 4, 4, false)"), 0) << onspot;
        EXPECT_EQ(As(P("mp_potential_path") + "21, 20, 4, 4, false)"), 0) << onspot;
        EXPECT_EQ(As(P("mp_linear_path") + "200, 20, 4, false)"), 0) << onspot;
        EXPECT_EQ(Walker()->i_x, 20);
        EXPECT_EQ(Walker()->i_direction, 40);
        EXPECT_LT(Path_Table().Get(path)->Count(), 400);
    }
}

TEST_F(MotionTest, SteeringFindsAWayAroundAWall) {
    // A wall of eight blocks across the way from (0, 100) to (120, 100).
    std::vector<std::pair<double, double>> walls;
    for (int k = 0; k < 8; ++k) walls.push_back({56, 68 + 8 * k});
    Build(0, 100, walls);
    EXPECT_EQ(As(P("mp_potential_path") + "120, 100, 4, 4, false)"), 1);
    auto pts = PathPoints();
    ASSERT_GE(pts.size(), 30u);
    EXPECT_EQ(pts.front(), std::make_pair(0.0, 100.0));
    EXPECT_EQ(pts.back(), std::make_pair(120.0, 100.0));
    // Each step moves by the step size or turns on the spot, never into the wall.
    for (size_t k = 1; k < pts.size(); ++k) {
        const double d = std::hypot(pts[k].first - pts[k - 1].first, pts[k].second - pts[k - 1].second);
        EXPECT_TRUE(d == 0 || std::fabs(d - 4) < 1e-9 || (k + 1 == pts.size() && d < 4)) << k << ": " << d;
        EXPECT_TRUE(PlaceFree(Walker(), pts[k].first, pts[k].second)) << k;
    }
    EXPECT_LE(Path_Table().Get(path)->PathLength(), 4 * 120 + 4);
    EXPECT_EQ(Walker()->i_x, 0);
    // Stepping as a game would gets there too, in as many steps as the path has moves.
    int steps = 0;
    while (As("mp_potential_step(120, 100, 4, false)") == 0 && steps < 1000) ++steps;
    EXPECT_EQ(steps + 2, int(pts.size()));
    EXPECT_EQ(Walker()->i_x, 120);
    // A limit too short for the detour fails.
    Place(0, 100, 0);
    EXPECT_EQ(As(P("mp_potential_path") + "120, 100, 4, 1, false)"), 0);
    EXPECT_LE(Path_Table().Get(path)->PathLength(), 120 + 4);
}

TEST_F(MotionTest, StepActionsTakeTheRelativeFlag) {
    Build(10, 10, {});
    EXPECT_EQ(As("action_linear_step(20, 10, 4, false)"), 0);
    EXPECT_EQ(Walker()->i_x, 14);
    Function_SetArgumentRelative(true);
    EXPECT_EQ(As("action_linear_step(2, 0, 4, false)"), 1);
    EXPECT_EQ(Walker()->i_x, 16);
    EXPECT_EQ(As("action_potential_step(0, 3, 4, false)"), 1);
    EXPECT_EQ(Walker()->i_y, 13);
    Function_SetArgumentRelative(false);
    EXPECT_EQ(As("action_potential_step(16, 20, 4, false)"), 0);
    EXPECT_EQ(Walker()->i_y, 17);
}

TEST_F(MotionTest, GridTableAndInstances) {
    // Two pixels set at opposite corners of a 20 x 20 picture: its box covers four cells of 5 x 5
    // each way, its pixels only two of them.
    int corners = Sprite("corners", 20, 20, 0, 0,
                         [](int x, int y) { return (x == 0 && y == 0) || (x == 19 && y == 19); });
    Build(0, 0, {});
    int thing = Object("thing", -1, corners);
    Exec("global.t = instance_create(5, 5, " + std::to_string(thing) + ")");
    EXPECT_EQ(Exec("return mp_grid_create(0, 0, 8, 8, 5, 5)").val, 0);
    EXPECT_EQ(Exec("return mp_grid_create(0, 0, 8, 8, 5, 5)").val, 1);
    EXPECT_EQ(Exec("return mp_grid_create(0, 0, 8, 8, 5, 5)").val, 2);
    Exec("mp_grid_destroy(1)");
    EXPECT_EQ(Grid_Get(1), nullptr);
    EXPECT_EQ(Exec("return mp_grid_create(0, 0, 8, 8, 5, 5)").val, 1) << "the first empty slot";
    auto blocked = [](int id) {
        return std::count(Grid_Get(id)->i_cells.begin(), Grid_Get(id)->i_cells.end(), kCellBlocked);
    };
    Exec("mp_grid_add_instances(0, global.t, false); mp_grid_add_instances(1, global.t, true)");
    EXPECT_EQ(blocked(0), 16);
    EXPECT_EQ(blocked(1), 2);
    EXPECT_EQ(Grid_Get(1)->Cell(1, 1), kCellBlocked);
    EXPECT_EQ(Grid_Get(1)->Cell(4, 4), kCellBlocked);
    // By object, all, self (a walker at (0, 0): cells (0..1, 0..1)); the walker has no part in "other"
    // outside a with statement here.
    Exec("mp_grid_clear_all(0); mp_grid_add_instances(0, " + std::to_string(thing) + ", true)");
    EXPECT_EQ(blocked(0), 2);
    Exec("mp_grid_clear_all(0); with (100001) mp_grid_add_instances(0, -1, false)");
    EXPECT_EQ(blocked(0), 4);
    Exec("mp_grid_clear_all(0); mp_grid_add_instances(0, all, false)");
    EXPECT_EQ(blocked(0), 4 + 16 - 1);
    Exec("mp_grid_clear_all(0); mp_grid_add_cell(0, 7, 7); mp_grid_add_rectangle(0, 0, 0, 9, 4)");
    EXPECT_EQ(blocked(0), 3);
    Exec("mp_grid_clear_cell(0, 7, 7); mp_grid_clear_rectangle(0, 5, 0, 5, 0)");
    EXPECT_EQ(blocked(0), 1);
    // A path through the grid from the game's side; the grid is clean afterwards.
    EXPECT_EQ(Exec("return mp_grid_path(0, " + std::to_string(path) + ", 11, 1, 38, 38, true)").val, 1);
    EXPECT_EQ(blocked(0), 1);
    EXPECT_EQ(std::count(Grid_Get(0)->i_cells.begin(), Grid_Get(0)->i_cells.end(), kCellFree), 63);
    // Bad sizes are refused with an error and -1; ids that name no grid are ignored.
    for (const char* bad :
         {"mp_grid_create(0, 0, 8, 8, 0, 5)", "mp_grid_create(0, 0, 8, 8, 5, 0)",
          "mp_grid_create(0, 0, -1, 8, 5, 5)", "mp_grid_create(0, 0, 100000, 100000, 5, 5)"}) {
        Run_Global().error_last.clear();
        EXPECT_EQ(Exec(std::string("return ") + bad).val, -1) << bad;
        EXPECT_FALSE(Run_Global().error_last.empty()) << bad;
    }
    Exec("mp_grid_destroy(2); mp_grid_destroy(2); mp_grid_destroy(-1); mp_grid_destroy(99)");
    for (const char* call :
         {"mp_grid_clear_all(2)", "mp_grid_add_cell(-1, 0, 0)", "mp_grid_add_rectangle(9, 0, 0, 9, 9)",
          "mp_grid_add_instances(2, all, true)", "mp_grid_draw(2)", "mp_grid_clear_cell(3, 0, 0)",
          "mp_grid_clear_rectangle(-7, 0, 0, 1, 1)"})
        Exec(call);
    EXPECT_EQ(Exec("return mp_grid_path(2, " + std::to_string(path) + ", 1, 1, 20, 20, false)").val, 0);
    EXPECT_EQ(Exec("return mp_grid_create(0, 0, 1, 1, 1, 1)").val, 2);
}
