// The mouse's way into the room: window to region by the window scaling, region to room through
// one drawn view and through all of them.
#include "world/Room_Class.h"
#include "graphics/Room_Views.h"
#include "core/Run_State.h"

#include <gtest/gtest.h>

namespace {

RDrawnView View(double xv, double yv, double wv, double hv, double xp, double yp, double wp, double hp,
                double angle = 0) {
    return RDrawnView{true, xv, yv, wv, hv, xp, yp, wp, hp, angle};
}

TEST(RoomViews, WindowToRegionByScale) {
    const struct {
        double px, py;
        int32_t cw, ch, rw, rh;
        double scale;
        double x, y;
    } cases[] = {
        // Stretched: halves go to the even neighbour.
        {101, 51, 1280, 960, 640, 480, 0, 50, 26},
        {3, 2, 0, 0, 640, 480, 0, 1920, 960},
        // Largest fitting factor (2), picture centred vertically.
        {100, 300, 800, 800, 400, 200, -1, 50, 50},
        {11, 0, 801, 600, 400, 300, -1, 6, 0},
        // A client area of nothing has no factor.
        {50, 50, 0, 600, 400, 300, -1, 0, 0},
        // Fixed factor, centred, with the offset halved towards zero also when negative.
        {100, 0, 1000, 600, 400, 300, 2, 0, 0},
        {50, 10, 1000, 600, 400, 300, 2, -25, 5},
        {0, 0, 600, 400, 400, 300, 2, 50, 50},
        {0, 0, 200, 200, 401, 200, 1, 100, 0},
        {260, 195, 640, 480, 320, 240, 0.5, 40, 30},
        // No region: the point as it is.
        {7, 8, 640, 480, 0, 0, 2, 7, 8},
    };
    for (const auto& c : cases) {
        RPointD r = Mouse_WindowToRegion({c.px, c.py}, c.cw, c.ch, c.rw, c.rh, c.scale);
        EXPECT_EQ(r.x, c.x) << c.px << "," << c.py << " in " << c.cw << "x" << c.ch << " scale " << c.scale;
        EXPECT_EQ(r.y, c.y) << c.px << "," << c.py << " in " << c.cw << "x" << c.ch << " scale " << c.scale;
    }
}

TEST(RoomViews, RegionToRoomThroughOneView) {
    const struct {
        RDrawnView view;
        double rx, ry;
        double x, y;
    } cases[] = {
        // Not in use, or a port of no size: the region point, rounded.
        {RDrawnView{}, 10.5, 11.5, 10, 12},
        {View(100, 50, 320, 240, 0, 0, 0, 480), 5, 6, 5, 6},
        // Port offset and a port twice the view's size.
        {View(100, 50, 320, 240, 10, 20, 640, 480), 330, 260, 260, 170},
        {View(100, 50, 320, 240, 10, 20, 640, 480), 0, 0, 95, 40},
        // Turned a quarter: the view's centre stays, the offsets turn.
        {View(0, 0, 200, 100, 0, 0, 200, 100, 90), 150, 50, 100, 100},
        {View(0, 0, 200, 100, 0, 0, 200, 100, 90), 100, 60, 90, 50},
        {View(0, 0, 200, 100, 0, 0, 200, 100, 180), 150, 60, 50, 40},
        {View(10, 20, 200, 100, 0, 0, 200, 100, -90), 150, 50, 110, 20},
        // An angle below a hundredth of a degree counts as none.
        {View(10, 20, 200, 100, 0, 0, 200, 100, 0.005), 150, 50, 160, 70},
    };
    for (const auto& c : cases) {
        RPointD r = Mouse_RegionToRoomView(c.view, {c.rx, c.ry});
        EXPECT_EQ(r.x, c.x) << c.rx << "," << c.ry << " angle " << c.view.angle;
        EXPECT_EQ(r.y, c.y) << c.rx << "," << c.ry << " angle " << c.view.angle;
    }
}

TEST(RoomViews, RegionToRoomPicksTheHighestViewShowingThePoint) {
    DrawnViewState t;
    EXPECT_EQ(Mouse_RegionToRoom(t, {12, 34}).x, 12);
    // View 0 the whole screen, view 3 a small map in the top left corner showing another place.
    t.entries[0] = View(0, 0, 640, 480, 0, 0, 640, 480);
    t.entries[3] = View(1000, 1000, 640, 480, 0, 0, 320, 240);
    t.count = 2;
    RPointD inMap = Mouse_RegionToRoom(t, {10, 10});
    EXPECT_EQ(inMap.x, 1020);
    EXPECT_EQ(inMap.y, 1020);
    RPointD outside = Mouse_RegionToRoom(t, {400, 300});
    EXPECT_EQ(outside.x, 400);
    EXPECT_EQ(outside.y, 300);
    // Shown by no view: the lowest view in use answers.
    t.entries[0] = RDrawnView{};
    t.entries[1] = View(0, 0, 100, 100, 0, 0, 100, 100);
    RPointD none = Mouse_RegionToRoom(t, {500, 400});
    EXPECT_EQ(none.x, 500);
    EXPECT_EQ(none.y, 400);
    // A view's right edge lies outside it.
    t.entries[3] = View(1000, 0, 100, 100, 0, 0, 100, 100);
    EXPECT_EQ(Mouse_RegionToRoom(t, {99, 0}).x, 1099);
    EXPECT_EQ(Mouse_RegionToRoom(t, {100, 0}).x, 100);
}

TEST(RoomViews, FillEntersTheVisibleViewsOfAnEnabledRoom) {
    CRunStateScope scope;
    CRoom room;
    room.r_view[2].visible = true;
    room.r_view[2].xview = 5;
    room.r_view[2].angle = 30;
    room.r_view[6].visible = true;
    DrawnViews().entries[9] = View(0, 0, 1, 1, 0, 0, 1, 1);
    room.r_enableviews = false;
    DrawnViews_Fill(room);
    EXPECT_FALSE(DrawnViews().entries[2].inuse);
    EXPECT_EQ(DrawnViews().count, 1); // only slots 0 to 7 are room drawing's
    room.r_enableviews = true;
    DrawnViews_Fill(room);
    EXPECT_EQ(DrawnViews().count, 3);
    EXPECT_TRUE(DrawnViews().entries[2].inuse);
    EXPECT_EQ(DrawnViews().entries[2].xview, 5);
    EXPECT_EQ(DrawnViews().entries[2].angle, 30);
    EXPECT_EQ(DrawnViews().entries[2].wport, 640);
    EXPECT_TRUE(DrawnViews().entries[6].inuse);
    EXPECT_FALSE(DrawnViews().entries[0].inuse);
    DrawnViews_Clear();
    EXPECT_EQ(DrawnViews().count, 0);
}

} // namespace
