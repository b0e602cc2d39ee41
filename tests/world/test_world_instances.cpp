// Instances: coupled motion fields, boxes, the collision tests, creation, change, copies,
// deactivation and the place and move functions.
#include "World_Test.h"

#include "world/Object_Main.h"

#include <cmath>

class InstanceTest : public WorldTest {};

TEST_F(InstanceTest, SpeedAndDirectionStayCoupledWithSnapping) {
    CInstance i;
    i.SetHSpeed(3);
    i.SetVSpeed(-4);
    EXPECT_EQ(i.i_speed, 5);
    EXPECT_DOUBLE_EQ(i.i_direction, 53.13010235415598);
    i.SetSpeed(2);
    i.SetDirection(90);
    EXPECT_EQ(i.i_hspeed, 0);
    EXPECT_EQ(i.i_vspeed, -2);
    struct {
        double written, read;
    } dirs[] = {{-90, 270}, {720, 0}, {-0.5, 359.5}, {45.5, 45.5}};
    for (auto d : dirs) {
        i.SetDirection(d.written);
        EXPECT_DOUBLE_EQ(i.i_direction, d.read) << d.written;
    }
    i.SetHSpeed(0);
    i.SetVSpeed(0);
    EXPECT_EQ(i.i_direction, 0);
}

TEST_F(InstanceTest, BoxesFollowSpriteOriginScaleAndAngle) {
    int spr = Sprite("s", 10, 6, 5, 3);
    int o = Object("o", -1, spr);
    CInstance i;
    i.Create(100, 50, 100001, o);
    EXPECT_EQ(i.i_bbox, (RRect{95, 47, 104, 52}));
    i.SetImageScaleX(-2);
    EXPECT_EQ(i.i_bbox, (RRect{89, 47, 110, 52}));
    i.SetImageScaleX(1);
    i.SetImageAngle(90);
    // A quarter turn: the 10 x 6 box stands 6 wide and 10 high around the origin.
    EXPECT_EQ(i.i_bbox.right - i.i_bbox.left, 5);
    EXPECT_EQ(i.i_bbox.bottom - i.i_bbox.top, 9);
    CInstance none;
    none.Create(3, 4, 100002, Object("bare"));
    EXPECT_EQ(none.i_bbox, (RRect{kNoBox, kNoBox, kNoBox, kNoBox}));
}

TEST_F(InstanceTest, PointRectangleAndInstanceTestsPreciseAndNot) {
    // A ring: the centre of the 10 x 10 sprite is empty.
    int ring = Sprite("ring", 10, 10, 0, 0, [](int x, int y) { return x < 3 || x > 6 || y < 3 || y > 6; });
    int dot = Sprite("dot", 2, 2);
    int o = Object("o", -1, ring);
    int d = Object("d", -1, dot);
    CInstance a, b;
    a.Create(0, 0, 100001, o);
    b.Create(4, 4, 100002, d);
    // Half open in real coordinates; the precise test rounds the point first.
    EXPECT_TRUE(a.Collision_Point(9.99, 0, false));
    EXPECT_FALSE(a.Collision_Point(9.99, 0, true));
    EXPECT_FALSE(a.Collision_Point(10, 0, false));
    EXPECT_TRUE(a.Collision_Point(5, 5, false));
    EXPECT_FALSE(a.Collision_Point(5, 5, true));
    EXPECT_TRUE(a.Collision_Instance(b, false));
    EXPECT_FALSE(a.Collision_Instance(b, true));
    EXPECT_FALSE(a.Collision_Instance(a, false));
    b.SetPosition(1, 4);
    EXPECT_TRUE(a.Collision_Instance(b, true));
    EXPECT_TRUE(a.Collision_Rectangle(4, 4, 5, 5, false));
    EXPECT_FALSE(a.Collision_Rectangle(4, 4, 5, 5, true));
    EXPECT_TRUE(a.Collision_Line(-5, 5, 20, 5, true));
    EXPECT_FALSE(a.Collision_Line(5, -5, 5.2, 30, false) && a.Collision_Line(4, 4, 6, 6, true));
    EXPECT_TRUE(a.Collision_Ellipse(-3, -3, 3, 3, true));
    // Scaled twice as large, the hole moves to 6..13.
    a.SetImageScaleX(2);
    a.SetImageScaleY(2);
    EXPECT_FALSE(a.Collision_Point(10, 10, true));
    EXPECT_TRUE(a.Collision_Point(4, 10, true));
    b.i_marked = true;
    EXPECT_FALSE(b.Collision_Point(1, 4, false));
    EXPECT_FALSE(a.Collision_Instance(b, false));
}

TEST_F(InstanceTest, MasksWithoutPixelsOrImagesNeverCollidePrecisely) {
    int empty = Sprite("empty", 8, 8, 0, 0, [](int, int) { return false; });
    auto noImages = std::make_unique<CSprite>();
    int none = Sprite_Table().Add(std::move(noImages), "none");
    int full = Sprite("full", 8, 8);
    CInstance a, b, c;
    a.Create(0, 0, 1, Object("e", -1, empty));
    b.Create(0, 0, 2, Object("n", -1, none));
    c.Create(0, 0, 3, Object("f", -1, full));
    EXPECT_FALSE(c.Collision_Instance(a, true));
    EXPECT_FALSE(c.Collision_Instance(b, true));
    EXPECT_TRUE(c.Collision_Instance(b, false));
}

TEST_F(InstanceTest, CopiesGetNewIdsAndChangesKeepTheirs) {
    int a = Object("a");
    int b = Object("b");
    Event(b, EV_CREATE, 0, "global.log += \"cb\"");
    Event(a, EV_DESTROY, 0, "global.log += \"da\"");
    Room("r", {Placed(a, 5, 5, 100001)});
    Start();
    double copy = Exec("with (a) { hp = 4; return instance_copy(0) }").val;
    EXPECT_GT(copy, 100001);
    EXPECT_EQ(Exec("with (" + std::to_string(int(copy)) + ") return hp + x").val, 9);
    Exec("with (100001) instance_change(b, 1)");
    EXPECT_EQ(Log(), "dacb");
    EXPECT_EQ(Exec("return instance_number(b) * 10 + instance_number(a)").val, 11);
    EXPECT_EQ(Exec("with (b) return id").val, 100001);
    // Asking for an object that is not there reports and makes nothing.
    EXPECT_EQ(Exec("return instance_create(0, 0, 77)").val, -4);
    EXPECT_NE(Run_Global().error_last.find("Creating instance for non-existing object: 77"),
              std::string::npos);
}

TEST_F(InstanceTest, DeactivatedInstancesTakePartInNothingUntilActivated) {
    int a = Object("a");
    Event(a, EV_STEP, 0, "global.log += string(id) + \" \"");
    Room("r", {Placed(a, 10, 10, 100001), Placed(a, 300, 10, 100002)});
    Start();
    Exec("instance_deactivate_region(0, 0, 100, 100, 0, 0)");
    Frames(1);
    EXPECT_EQ(Log(), "100001 ");
    EXPECT_EQ(Exec("return instance_number(all)").val, 1);
    Exec("instance_activate_all()");
    ClearLog();
    Frames(1);
    // Reactivated instances join the room order at its end.
    EXPECT_EQ(Log(), "100001 100002 ");
}

TEST_F(InstanceTest, ContactOutsideAndBounce) {
    int block = Sprite("block", 10, 10);
    int wall = Object("wall", -1, block, true);
    int ball = Object("ball", -1, block);
    Room("r", {Placed(wall, 50, 0, 100001), Placed(ball, 0, 0, 100002)});
    Start();
    // Rightwards into contact stops one pixel before the wall.
    Exec("with (ball) move_contact_solid(0, 100)");
    EXPECT_EQ(Exec("with (ball) return x").val, 40);
    // Already blocked: no move.
    Exec("with (ball) { x = 45; move_contact_solid(180, 100) }");
    EXPECT_EQ(Exec("with (ball) return x").val, 45);
    Exec("with (ball) move_outside_solid(180, 100)");
    EXPECT_EQ(Exec("with (ball) return x").val, 40);
    // Simple bounce against the wall to the right: only the horizontal speed turns.
    Exec("with (ball) { hspeed = 4; vspeed = 2; move_bounce_solid(0) }");
    EXPECT_EQ(Exec("with (ball) return hspeed * 10 + vspeed").val, -40 + 2);
    EXPECT_EQ(Exec("with (ball) return place_free(x + 1, y) * 10 + place_meeting(x + 1, y, wall)").val, 1);
    EXPECT_EQ(Exec("return collision_circle(55, 5, 0, wall, 1, 0)").val, 100001);
    EXPECT_EQ(Exec("return collision_line(0, 20, 100, 20, all, 0, 0)").val, -4);
}

TEST_F(InstanceTest, SolidCollisionsPutBackAndMoveAgain) {
    int block = Sprite("block", 10, 10);
    int wall = Object("wall", -1, block, true);
    int ball = Object("ball", -1, block);
    Event(ball, EV_COLLISION, wall, "global.log += string(x) + \",\" + string(y) + \" \"");
    Event(ball, EV_CREATE, 0, "hspeed = 5; vspeed = 1");
    Room("r", {Placed(wall, 50, 0, 100001), Placed(ball, 38, 0, 100002)});
    Start();
    Frames(1);
    // Moved to 43,1 and collided: put back to 38,0 for the event, moved again, still overlapping,
    // so put back once more.
    EXPECT_EQ(Log(), "38,0 ");
    EXPECT_EQ(Exec("with (ball) return x * 100 + y").val, 3800);
}
