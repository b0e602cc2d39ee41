/*
 * Keeps a path's waypoints and, on demand, turns them into a polyline with cumulative lengths that
 * GetPosition interpolates along. Every change calls Changed, which only marks the polyline stale.
 * Line rebuilds it on its next read, and every position query goes through Line, so edits and
 * reads may come in any order. Smooth paths are built by subdividing one curve per segment, with
 * the depth bounded by SmoothDepth, while straight paths use the waypoints as they are.
 */
#include "world/Path_Class.h"

#include "core/Resource_Table.h"
#include "core/Runner_Sections.h"
#include "world/World_State.h"

#include <algorithm>
#include <cmath>

namespace {

RWayPoint Mid(const RWayPoint& a, const RWayPoint& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

double Dist2(const RWayPoint& a, const RWayPoint& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

constexpr double kPathDegree = 3.14159265358979323846 / 180;

// The subdivision depth for a smooth path: its precision, made shallower while the most points the
// segments could give (2^depth - 1 each) would pass the limit.
int SmoothDepth(int precision, int segments) {
    // Example: precision 8 with 100000 segments would give 255 points each, 25.5 million in all.
    // Depths 7 and 6 still pass the 4194304 limit, so depth 5 (31 points each, 3.1 million) is
    // kept. The loop never goes below depth 1, and precision 0 stays 0.
    int depth = precision;
    if (segments <= 0) return depth;
    while (depth > 1 && size_t(segments) * ((size_t(1) << depth) - 1) > kPathMaxIntPoints) --depth;
    return depth;
}

} // namespace

void CPath::Create() {
    m_points.clear();
    i_kind = 0;
    i_closed = true;
    i_precision = 4;
    Changed();
}

void CPath::Clear() {
    m_points.clear();
    Changed();
}

void CPath::Assign(const CPath& src) {
    m_points = src.m_points;
    i_kind = src.i_kind;
    i_closed = src.i_closed;
    i_precision = src.i_precision;
    Changed();
}

void CPath::SetKind(int32_t kind) {
    i_kind = kind == 1 ? 1 : 0;
    Changed();
}

void CPath::SetClosed(bool closed) {
    i_closed = closed;
    Changed();
}

void CPath::SetPrecision(int32_t precision) {
    i_precision = std::clamp(precision, 0, 8);
    Changed();
}

int CPath::AddPoint(double x, double y, double speed) {
    m_points.push_back({x, y, speed});
    Changed();
    return Count() - 1;
}

void CPath::InsertPoint(int index, double x, double y, double speed) {
    // An index equal to Count appends; indices outside 0 to Count change nothing and mark nothing
    // stale.
    if (index < 0 || index > Count()) return;
    m_points.insert(m_points.begin() + index, RWayPoint{x, y, speed});
    Changed();
}

void CPath::ChangePoint(int index, double x, double y, double speed) {
    if (index < 0 || index >= Count()) return;
    m_points[size_t(index)] = {x, y, speed};
    Changed();
}

void CPath::DeletePoint(int index) {
    if (index < 0 || index >= Count()) return;
    m_points.erase(m_points.begin() + index);
    Changed();
}

double CPath::XPosition(double t) const {
    double x, y, sp;
    GetPosition(t, x, y, sp);
    return x;
}

double CPath::YPosition(double t) const {
    double x, y, sp;
    GetPosition(t, x, y, sp);
    return y;
}

double CPath::Speed(double t) const {
    double x, y, sp;
    GetPosition(t, x, y, sp);
    return sp;
}

RWayPoint CPath::Point(int n) const {
    if (n < 0 || n >= Count()) return {0, 0, 1};
    return m_points[size_t(n)];
}

void CPath::Center(double& xx, double& yy) const {
    // The rectangle starts at the first point, so that points of any size count.
    xx = yy = 0;
    if (m_points.empty()) return;
    double minx = m_points[0].x, maxx = minx, miny = m_points[0].y, maxy = miny;
    for (const RWayPoint& p : m_points) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    xx = (minx + maxx) / 2;
    yy = (miny + maxy) / 2;
}

void CPath::Reverse() {
    // With fewer than two points the order is already the same either way, so the polyline is not
    // marked stale.
    if (Count() < 2) return;
    std::reverse(m_points.begin(), m_points.end());
    Changed();
}

void CPath::Mirror() {
    double cx, cy;
    Center(cx, cy);
    // Reflection around cx: a point 3 left of the centre ends 3 right of it, and y is untouched.
    for (RWayPoint& p : m_points) p.x = 2 * cx - p.x;
    Changed();
}

void CPath::Flip() {
    double cx, cy;
    Center(cx, cy);
    for (RWayPoint& p : m_points) p.y = 2 * cy - p.y;
    Changed();
}

void CPath::Rotate(double angle) {
    double cx, cy;
    Center(cx, cy);
    // With y growing downwards, angle 90 (c 0, s 1) takes a point one unit right of the centre to
    // one unit above it.
    const double a = angle * kPathDegree, c = std::cos(a), s = std::sin(a);
    for (RWayPoint& p : m_points) {
        double dx = p.x - cx, dy = p.y - cy;
        p.x = cx + c * dx + s * dy;
        p.y = cy + c * dy - s * dx;
    }
    Changed();
}

void CPath::Scale(double xscale, double yscale) {
    double cx, cy;
    Center(cx, cy);
    for (RWayPoint& p : m_points) {
        p.x = cx + (p.x - cx) * xscale;
        p.y = cy + (p.y - cy) * yscale;
    }
    Changed();
}

void CPath::Shift(double xtr, double ytr) {
    for (RWayPoint& p : m_points) {
        p.x += xtr;
        p.y += ytr;
    }
    Changed();
}

void CPath::Append(const CPath& src) {
    if (src.m_points.empty()) return;
    // A copy first: the path may be appended to itself.
    std::vector<RWayPoint> more = src.m_points;
    m_points.insert(m_points.end(), more.begin(), more.end());
    Changed();
}

void CPath::SetPoints(std::vector<RWayPoint> points) {
    m_points = std::move(points);
    Changed();
}

const std::vector<RIntPoint>& CPath::Line() const {
    // Const readers rebuild through the mutable members, so PathLength and GetPosition also
    // trigger the rebuild.
    if (m_stale) Rebuild();
    return m_line;
}

void CPath::Subdivide(int depth, const RWayPoint& s, const RWayPoint& c, const RWayPoint& e) const {
    // Each call emits m, the point halfway along the quadratic curve from s to e with control c.
    // The points of the first half come before m and those of the second half after it, so the
    // line comes out in order. A half is split further only while its control lies more than 4
    // units (squared distance 16) from its end, so short or flat pieces stop early. Depth d gives
    // at most 2^d - 1 points.
    if (depth == 0) return;
    RWayPoint m{(s.x + 2 * c.x + e.x) / 4, (s.y + 2 * c.y + e.y) / 4, (s.speed + 2 * c.speed + e.speed) / 4};
    if (Dist2(c, s) > 16) Subdivide(depth - 1, s, Mid(s, c), m);
    m_line.push_back({m.x, m.y, m.speed, 0});
    if (Dist2(c, e) > 16) Subdivide(depth - 1, m, Mid(c, e), e);
}

void CPath::Rebuild() const {
    m_stale = false;
    m_line.clear();
    const int n = Count();
    auto add = [this](const RWayPoint& p) { m_line.push_back({p.x, p.y, p.speed, 0}); };
    if (i_kind == 1) {
        if (n > 0) {
            if (!i_closed) add(m_points[0]);
            // Closed, there is one segment per waypoint, wrapping around; open, there are n - 2,
            // with the first and last waypoints added as end points instead. Each segment runs
            // from the middle of p0-p1 to the middle of p1-p2 with p1 as control, so the curve
            // does not pass through the waypoints between the ends. With one waypoint on an open
            // path, segments is -1 and the line is that point twice.
            int segments = i_closed ? n : n - 2;
            int depth = SmoothDepth(i_precision, segments);
            for (int k = 0; k < segments; ++k) {
                const RWayPoint& p0 = m_points[size_t(k % n)];
                const RWayPoint& p1 = m_points[size_t((k + 1) % n)];
                const RWayPoint& p2 = m_points[size_t((k + 2) % n)];
                Subdivide(depth, Mid(p0, p1), p1, Mid(p1, p2));
            }
            if (i_closed) {
                // Precision 0 makes no curve points, so a closed smooth path has no first point to
                // repeat: its polyline stays empty and it cannot be followed.
                if (!m_line.empty()) m_line.push_back(m_line.front());
            } else {
                add(m_points[size_t(n - 1)]);
            }
        }
    } else {
        for (const auto& p : m_points) add(p);
        // This adds the closing segment back to the first waypoint; with one waypoint the line
        // holds it twice and has length 0.
        if (i_closed && n > 0) add(m_points[0]);
    }
    m_length = 0;
    // The first point's l stays 0 from its construction, and each later point adds its segment.
    // Example: points (0,0), (3,4) and (3,14) get l 0, 5 and 15.
    for (size_t i = 1; i < m_line.size(); ++i) {
        m_length += std::hypot(m_line[i].x - m_line[i - 1].x, m_line[i].y - m_line[i - 1].y);
        m_line[i].l = m_length;
    }
}

void CPath::GetPosition(double t, double& x, double& y, double& speed) const {
    x = 0, y = 0, speed = 100;
    if (Line().empty()) return;
    const RIntPoint* p = &m_line.front();
    // A single point or a zero-length line gives the first point for every t.
    if (m_line.size() > 1 && m_length > 0) {
        // t below 0 or above 1 is clamped, so positions never leave the ends of the line; t at 0
        // takes the first point below.
        t = std::clamp(t, 0.0, 1.0);
        if (t >= 1) {
            p = &m_line.back();
        } else if (t > 0) {
            double d = t * m_length;
            // The segment starts at the last point at or before d, the final segment at the latest.
            auto after = std::upper_bound(m_line.begin() + 1, m_line.end() - 1, d,
                                          [](double v, const RIntPoint& q) { return v < q.l; });
            // upper_bound finds the first inner point whose l passes d, and the point before it
            // starts the segment. Example: with l 0, 10 and 30 and t 0.5, d is 15. The search over
            // the one inner point (l 10) ends at the last point, so i is 1 and f = (15 - 10) / 20
            // = 0.25.
            const size_t i = size_t(after - m_line.begin()) - 1;
            const RIntPoint& a = m_line[i];
            const RIntPoint& b = m_line[i + 1];
            double span = b.l - a.l;
            // A zero-length segment (two equal points) takes its start instead of dividing by
            // zero.
            double f = span != 0 ? (d - a.l) / span : 0;
            x = a.x + (b.x - a.x) * f;
            y = a.y + (b.y - a.y) * f;
            speed = a.speed + (b.speed - a.speed) * f;
            return;
        }
    }
    x = p->x, y = p->y, speed = p->speed;
}

bool CPath::LoadFromStream(CStream& s) {
    // Create resets everything first, so a record rejected for its version or its count leaves the
    // empty default path.
    Create();
    if (s.ReadInteger() != kPathVersion) return false;
    int32_t kind = s.ReadInteger();
    bool closed = s.ReadBoolean();
    int32_t precision = s.ReadInteger();
    int32_t count = s.ReadInteger();
    // A count the record cannot hold is damaged data, not a reason to read on.
    if (count < 0 || size_t(count) > s.Remaining() / kPathPointBytes) return false;
    m_points.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        RWayPoint p;
        p.x = s.ReadReal();
        p.y = s.ReadReal();
        p.speed = s.ReadReal();
        m_points.push_back(p);
    }
    // Unknown kinds and precisions are brought in range as the setters do, with one rebuild at the end.
    i_kind = kind == 1 ? 1 : 0;
    i_closed = closed;
    i_precision = std::clamp(precision, 0, 8);
    Changed();
    return true;
}

void CPath::SaveToStream(CStream& s) const {
    // This writes the layout LoadFromStream reads: version, kind, closed, precision and count,
    // then x, y and speed for each point.
    s.WriteInteger(kPathVersion);
    s.WriteInteger(i_kind);
    s.WriteBoolean(i_closed);
    s.WriteInteger(i_precision);
    s.WriteInteger(Count());
    for (const auto& p : m_points) {
        s.WriteReal(p.x);
        s.WriteReal(p.y);
        s.WriteReal(p.speed);
    }
}

CResourceTable<CPath>& Path_Table() {
    return World_State().paths;
}

bool Path_LoadSection(CStream& s) {
    // The lambda reads one path record through LoadFromStream.
    return Resource_LoadSection(s, kPathSectionVersion, Path_Table(),
                                [](CStream& e, CPath& p) { return p.LoadFromStream(e); });
}

void Path_SaveSection(CStream& s) {
    Resource_SaveSection(s, kPathSectionVersion, Path_Table(),
                         [](CStream& e, const CPath& p) { p.SaveToStream(e); });
}
