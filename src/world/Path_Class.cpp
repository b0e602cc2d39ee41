#include "world/Path_Class.h"

#include "runner/Resource_Table.h"
#include "runner/Runner_Sections.h"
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
    int depth = precision;
    if (segments <= 0) return depth;
    while (depth > 1 && size_t(segments) * ((size_t(1) << depth) - 1) > kPathMaxIntPoints) --depth;
    return depth;
}

} // namespace

void CPath::Create() {
    i_points.clear();
    i_kind = 0;
    i_closed = true;
    i_precision = 4;
    Rebuild();
}

void CPath::Clear() {
    i_points.clear();
    Rebuild();
}

void CPath::Assign(const CPath& src) {
    i_points = src.i_points;
    i_kind = src.i_kind;
    i_closed = src.i_closed;
    i_precision = src.i_precision;
    Rebuild();
}

void CPath::SetKind(int32_t kind) {
    i_kind = kind == 1 ? 1 : 0;
    Rebuild();
}

void CPath::SetClosed(bool closed) {
    i_closed = closed;
    Rebuild();
}

void CPath::SetPrecision(int32_t precision) {
    i_precision = std::clamp(precision, 0, 8);
    Rebuild();
}

int CPath::AddPoint(double x, double y, double speed) {
    i_points.push_back({x, y, speed});
    Rebuild();
    return Count() - 1;
}

void CPath::InsertPoint(int index, double x, double y, double speed) {
    if (index < 0 || index > Count()) return;
    i_points.insert(i_points.begin() + index, RWayPoint{x, y, speed});
    Rebuild();
}

void CPath::ChangePoint(int index, double x, double y, double speed) {
    if (index < 0 || index >= Count()) return;
    i_points[size_t(index)] = {x, y, speed};
    Rebuild();
}

void CPath::DeletePoint(int index) {
    if (index < 0 || index >= Count()) return;
    i_points.erase(i_points.begin() + index);
    Rebuild();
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
    return i_points[size_t(n)];
}

void CPath::Center(double& xx, double& yy) const {
    // The rectangle starts at the first point, so that points of any size count.
    xx = yy = 0;
    if (i_points.empty()) return;
    double minx = i_points[0].x, maxx = minx, miny = i_points[0].y, maxy = miny;
    for (const RWayPoint& p : i_points) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    xx = (minx + maxx) / 2;
    yy = (miny + maxy) / 2;
}

void CPath::Reverse() {
    if (Count() < 2) return;
    std::reverse(i_points.begin(), i_points.end());
    Rebuild();
}

void CPath::Mirror() {
    double cx, cy;
    Center(cx, cy);
    for (RWayPoint& p : i_points) p.x = 2 * cx - p.x;
    Rebuild();
}

void CPath::Flip() {
    double cx, cy;
    Center(cx, cy);
    for (RWayPoint& p : i_points) p.y = 2 * cy - p.y;
    Rebuild();
}

void CPath::Rotate(double angle) {
    double cx, cy;
    Center(cx, cy);
    const double a = angle * kPathDegree, c = std::cos(a), s = std::sin(a);
    for (RWayPoint& p : i_points) {
        double dx = p.x - cx, dy = p.y - cy;
        p.x = cx + c * dx + s * dy;
        p.y = cy + c * dy - s * dx;
    }
    Rebuild();
}

void CPath::Scale(double xscale, double yscale) {
    double cx, cy;
    Center(cx, cy);
    for (RWayPoint& p : i_points) {
        p.x = cx + (p.x - cx) * xscale;
        p.y = cy + (p.y - cy) * yscale;
    }
    Rebuild();
}

void CPath::Shift(double xtr, double ytr) {
    for (RWayPoint& p : i_points) {
        p.x += xtr;
        p.y += ytr;
    }
    Rebuild();
}

void CPath::Append(const CPath& src) {
    if (src.i_points.empty()) return;
    // A copy first: the path may be appended to itself.
    std::vector<RWayPoint> more = src.i_points;
    i_points.insert(i_points.end(), more.begin(), more.end());
    Rebuild();
}

void CPath::Subdivide(int depth, const RWayPoint& s, const RWayPoint& c, const RWayPoint& e) {
    if (depth == 0) return;
    RWayPoint m{(s.x + 2 * c.x + e.x) / 4, (s.y + 2 * c.y + e.y) / 4, (s.speed + 2 * c.speed + e.speed) / 4};
    if (Dist2(c, s) > 16) Subdivide(depth - 1, s, Mid(s, c), m);
    i_intpoints.push_back({m.x, m.y, m.speed, 0});
    if (Dist2(c, e) > 16) Subdivide(depth - 1, m, Mid(c, e), e);
}

void CPath::Rebuild() {
    i_intpoints.clear();
    const int n = Count();
    auto add = [this](const RWayPoint& p) { i_intpoints.push_back({p.x, p.y, p.speed, 0}); };
    if (i_kind == 1) {
        if (n > 0) {
            if (!i_closed) add(i_points[0]);
            int segments = i_closed ? n : n - 2;
            int depth = SmoothDepth(i_precision, segments);
            for (int k = 0; k < segments; ++k) {
                const RWayPoint& p0 = i_points[size_t(k % n)];
                const RWayPoint& p1 = i_points[size_t((k + 1) % n)];
                const RWayPoint& p2 = i_points[size_t((k + 2) % n)];
                Subdivide(depth, Mid(p0, p1), p1, Mid(p1, p2));
            }
            if (i_closed) {
                // Precision 0 makes no curve points, so a closed smooth path has no first point to
                // repeat: its polyline stays empty and it cannot be followed.
                if (!i_intpoints.empty()) i_intpoints.push_back(i_intpoints.front());
            } else {
                add(i_points[size_t(n - 1)]);
            }
        }
    } else {
        for (const auto& p : i_points) add(p);
        if (i_closed && n > 0) add(i_points[0]);
    }
    i_length = 0;
    for (size_t i = 1; i < i_intpoints.size(); ++i) {
        i_length +=
            std::hypot(i_intpoints[i].x - i_intpoints[i - 1].x, i_intpoints[i].y - i_intpoints[i - 1].y);
        i_intpoints[i].l = i_length;
    }
}

void CPath::GetPosition(double t, double& x, double& y, double& speed) const {
    x = 0, y = 0, speed = 100;
    if (i_intpoints.empty()) return;
    const RIntPoint* p = &i_intpoints.front();
    if (i_intpoints.size() > 1 && i_length > 0) {
        t = std::clamp(t, 0.0, 1.0);
        if (t >= 1) {
            p = &i_intpoints.back();
        } else if (t > 0) {
            double d = t * i_length;
            size_t i = 0;
            while (i + 2 < i_intpoints.size() && i_intpoints[i + 1].l <= d) ++i;
            const RIntPoint& a = i_intpoints[i];
            const RIntPoint& b = i_intpoints[i + 1];
            double span = b.l - a.l;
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
    Create();
    if (s.ReadInteger() != kPathVersion) return false;
    int32_t kind = s.ReadInteger();
    bool closed = s.ReadBoolean();
    int32_t precision = s.ReadInteger();
    int32_t count = s.ReadInteger();
    // A count the record cannot hold is damaged data, not a reason to read on.
    if (count < 0 || size_t(count) > s.Remaining() / kPathPointBytes) return false;
    i_points.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        RWayPoint p;
        p.x = s.ReadReal();
        p.y = s.ReadReal();
        p.speed = s.ReadReal();
        i_points.push_back(p);
    }
    // Unknown kinds and precisions are brought in range as the setters do, with one rebuild at the end.
    i_kind = kind == 1 ? 1 : 0;
    i_closed = closed;
    i_precision = std::clamp(precision, 0, 8);
    Rebuild();
    return true;
}

void CPath::SaveToStream(CStream& s) const {
    s.WriteInteger(kPathVersion);
    s.WriteInteger(i_kind);
    s.WriteBoolean(i_closed);
    s.WriteInteger(i_precision);
    s.WriteInteger(Count());
    for (const auto& p : i_points) {
        s.WriteReal(p.x);
        s.WriteReal(p.y);
        s.WriteReal(p.speed);
    }
}

CResourceTable<CPath>& Path_Table() {
    return World_State().paths;
}

bool Path_LoadSection(CStream& s) {
    return Resource_LoadSection(s, kPathSectionVersion, Path_Table(),
                                [](CStream& e, CPath& p) { return p.LoadFromStream(e); });
}

void Path_SaveSection(CStream& s) {
    Resource_SaveSection(s, kPathSectionVersion, Path_Table(),
                         [](CStream& e, const CPath& p) { p.SaveToStream(e); });
}
