// Paths on their own: the polyline of straight and smooth paths, positions along it, the changes that
// move, turn and combine waypoints, and records that cannot hold what they claim.
#include "core/Support_Stream.h"
#include "world/Path_Class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

CPath Make(int kind, bool closed, int precision, std::vector<std::pair<double, double>> pts) {
    CPath p;
    p.SetKind(kind);
    p.SetClosed(closed);
    p.SetPrecision(precision);
    for (auto [x, y] : pts) p.AddPoint(x, y, 100);
    return p;
}

std::vector<std::pair<double, double>> Poly(const CPath& p) {
    std::vector<std::pair<double, double>> r;
    for (const RIntPoint& q : p.Line()) r.push_back({q.x, q.y});
    return r;
}

std::vector<std::pair<double, double>> Way(const CPath& p) {
    std::vector<std::pair<double, double>> r;
    for (const RWayPoint& q : p.Points()) r.push_back({q.x, q.y});
    return r;
}

using Points = std::vector<std::pair<double, double>>;

} // namespace

TEST(PathPolyline, SmoothOpenPathPassesTheCurveMidpoint) {
    CPath p = Make(1, false, 1, {{0, 0}, {100, 0}, {100, 100}});
    // One level: the first point, the midpoint of the one curve, the last point.
    EXPECT_EQ(Poly(p), (Points{{0, 0}, {87.5, 12.5}, {100, 100}}));
    double x, y, sp;
    p.GetPosition(p.Line()[1].l / p.PathLength(), x, y, sp);
    EXPECT_DOUBLE_EQ(x, 87.5);
    EXPECT_DOUBLE_EQ(y, 12.5);

    // Two levels: each half of the curve is split again, in order along the curve.
    p.SetPrecision(2);
    EXPECT_EQ(Poly(p), (Points{{0, 0}, {71.875, 3.125}, {87.5, 12.5}, {96.875, 28.125}, {100, 100}}));
}

TEST(PathPolyline, SubdivisionAndClosing) {
    struct Case {
        const char* what;
        CPath path;
        Points expect;
    };
    Case cases[] = {
        // Control points within 4 pixels of the ends are not split further, whatever the precision.
        {"short curve", Make(1, false, 8, {{0, 0}, {4, 0}, {4, 4}}), {{0, 0}, {3.5, 0.5}, {4, 4}}},
        // Closed and precision 1: each curve gives its midpoint, then the first one again.
        {"closed square",
         Make(1, true, 1, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}),
         {{87.5, 12.5}, {87.5, 87.5}, {12.5, 87.5}, {12.5, 12.5}, {87.5, 12.5}}},
        // Precision 0 makes no curve points: an open path keeps its ends, a closed one has nothing.
        {"open, precision 0", Make(1, false, 0, {{0, 0}, {100, 0}, {100, 100}}), {{0, 0}, {100, 100}}},
        {"closed, precision 0", Make(1, true, 0, {{0, 0}, {100, 0}, {100, 100}}), {}},
        {"straight closed",
         Make(0, true, 4, {{0, 0}, {10, 0}, {10, 10}}),
         {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
        {"smooth, no points", Make(1, true, 4, {}), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Poly(c.path), c.expect) << c.what;

    CPath empty = Make(1, true, 0, {{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(empty.PathLength(), 0);
    double x, y, sp;
    empty.GetPosition(0.5, x, y, sp);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0.0, 0.0));
    EXPECT_EQ(sp, 100);
}

TEST(PathPolyline, PositionsAlongSegmentsOfNoLength) {
    CPath p = Make(0, false, 4, {{0, 0}, {10, 0}, {10, 0}, {20, 0}});
    p.ChangePoint(3, 20, 0, 300);
    struct Case {
        double t, x, speed;
    };
    // Halfway lies on the repeated point: the search passes the empty segment to the one after it.
    for (Case c : {Case{-1, 0, 100}, Case{0.25, 5, 100}, Case{0.5, 10, 100}, Case{0.75, 15, 200},
                   Case{1, 20, 300}, Case{5, 20, 300}}) {
        EXPECT_DOUBLE_EQ(p.XPosition(c.t), c.x) << c.t;
        EXPECT_DOUBLE_EQ(p.Speed(c.t), c.speed) << c.t;
    }
}

TEST(PathPolyline, EditsRebuildAndClearKeepsTheSettings) {
    CPath p = Make(1, false, 2, {{0, 0}, {100, 0}});
    p.InsertPoint(1, 50, 50, 100);
    p.InsertPoint(7, 1, 1, 100); // past the end: nothing
    p.InsertPoint(-1, 1, 1, 100);
    EXPECT_EQ(Way(p), (Points{{0, 0}, {50, 50}, {100, 0}}));
    double curved = p.PathLength();
    p.DeletePoint(1);
    p.DeletePoint(5);
    EXPECT_DOUBLE_EQ(p.PathLength(), 100);
    EXPECT_GT(curved, 100);
    p.Clear();
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.PathLength(), 0);
    EXPECT_EQ(p.Kind(), 1);
    EXPECT_FALSE(p.Closed());
    EXPECT_EQ(p.Precision(), 2);
    // Waypoints out of range read as (0, 0) with speed 1.
    EXPECT_EQ(p.Point(0).speed, 1);
    EXPECT_EQ(p.Point(-1).x, 0);
}

TEST(PathChanges, MoveTurnAndCombineWaypointsAroundTheCentre) {
    // Centre (5, 10).
    const Points start{{0, 0}, {10, 0}, {10, 20}};
    struct Case {
        const char* what;
        void (*change)(CPath&);
        Points expect;
        double length;
    };
    const Case cases[] = {
        {"reverse", [](CPath& p) { p.Reverse(); }, {{10, 20}, {10, 0}, {0, 0}}, 30},
        {"mirror", [](CPath& p) { p.Mirror(); }, {{10, 0}, {0, 0}, {0, 20}}, 30},
        {"flip", [](CPath& p) { p.Flip(); }, {{0, 20}, {10, 20}, {10, 0}}, 30},
        // A quarter turn: east of the centre goes north on the screen.
        {"rotate", [](CPath& p) { p.Rotate(90); }, {{-5, 15}, {-5, 5}, {15, 5}}, 30},
        {"scale", [](CPath& p) { p.Scale(2, 0.5); }, {{-5, 5}, {15, 5}, {15, 15}}, 30},
        {"shift", [](CPath& p) { p.Shift(3, -4); }, {{3, -4}, {13, -4}, {13, 16}}, 30},
        {"append itself",
         [](CPath& p) { p.Append(p); },
         {{0, 0}, {10, 0}, {10, 20}, {0, 0}, {10, 0}, {10, 20}},
         30 + std::hypot(10, 20) + 30},
    };
    for (const Case& c : cases) {
        CPath p = Make(0, false, 4, start);
        c.change(p);
        Points got = Way(p);
        ASSERT_EQ(got.size(), c.expect.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.expect[i].first, 1e-9) << c.what << " point " << i;
            EXPECT_NEAR(got[i].second, c.expect[i].second, 1e-9) << c.what << " point " << i;
        }
        // The polyline follows every change.
        EXPECT_NEAR(p.PathLength(), c.length, 1e-9) << c.what;
        EXPECT_EQ(p.Line().size(), p.Points().size()) << c.what;
    }

    // Reversing carries the speeds along; one point has nothing to reverse.
    CPath s = Make(0, false, 4, {{0, 0}, {10, 0}});
    s.ChangePoint(0, 0, 0, 30);
    s.Reverse();
    EXPECT_EQ(s.Point(1).speed, 30);
    CPath one = Make(0, false, 4, {{7, 7}});
    one.Reverse();
    one.Append(CPath());
    EXPECT_EQ(Way(one), (Points{{7, 7}}));

    // The centre is that of the points even far from the origin.
    CPath far = Make(0, false, 4, {{3e8, 0}, {5e8, 0}});
    far.Mirror();
    EXPECT_EQ(Way(far), (Points{{5e8, 0}, {3e8, 0}}));
}

TEST(PathRecord, ACountTheRecordCannotHoldFails) {
    for (int32_t count : {-1, 3, 2147483647}) {
        CStream s;
        s.WriteInteger(kPathVersion);
        s.WriteInteger(0);
        s.WriteBoolean(true);
        s.WriteInteger(4);
        s.WriteInteger(count);
        for (double v : {1.0, 2.0, 100.0, 3.0, 4.0, 100.0}) s.WriteReal(v); // two points
        s.SetPosition(0);
        CPath p;
        EXPECT_FALSE(p.LoadFromStream(s)) << count;
    }
}

TEST(PathPolyline, AHugeSmoothPathKeepsItsPolylineBounded) {
    CPath p;
    p.SetPrecision(8);
    std::vector<RWayPoint> points;
    for (int i = 0; i < 20000; ++i) points.push_back({i * 1000.0, (i % 2) * 1000.0, 100});
    p.SetPoints(points);
    p.SetKind(1);
    EXPECT_LE(p.Line().size(), kPathMaxIntPoints + 2);
    // Still a curve through every segment, just less finely divided.
    EXPECT_GT(p.Line().size(), 20000u * 100);
    EXPECT_GT(p.PathLength(), 19999 * 1000.0);
}
