// The two walks of the precise collision tests. The pixel walk is the rule itself: every room pixel of
// the area mapped into the masks. The cell walk gives the same answer from far fewer pixels:
// - Unrotated masks map each axis on its own and monotonically, so the pixels of one column run (or row
//   run) with the same pair of mask columns (rows) answer alike; one pixel per pair of runs decides.
// - Rotated masks: each set cell of one mask is a parallelogram of room pixels; clipped by the area and
//   by each set cell of the other mask it meets, the region left is searched column by column. Along a
//   column every cell index changes monotonically, so again runs of equal cells are tested once.
// Runs are found by galloping and bisecting on the very mapping the pixel walk uses, so rounding at
// cell edges is the same in both walks.
#include "world/Collision_Walk.h"

#include "core/Run_State.h"
#include "graphics/Sprite_Mask.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Areas up to this many pixels are walked pixel by pixel: cheaper than finding runs.
constexpr double kPixelWalkArea = 4096;
// A rotated pair is walked by cells only when the area has this many pixels per cell or more, and
// always beyond kPixelWalkMax pixels.
constexpr double kPixelsPerCell = 64;
constexpr double kPixelWalkMax = double(1 << 20);
// Lines with more samples than this are walked by runs of cells.
constexpr int64_t kLineSamples = 1 << 16;
// Columns searched in one region of a rotated cell pair. A region wider than this is searched from its
// tallest column outwards; only a sliver thinner than a pixel and wider than this many pixels (masks
// scaled thousands of times at matching angles) could hold its pixels beyond the columns searched.
constexpr int64_t kMaxColumns = 4096;

struct WalkSettings {
    CollisionWalk mode = CollisionWalk::Automatic;
};

CollisionWalk Mode() {
    return g_Run->Get<WalkSettings>().mode;
}

// A cell index held to [-1, n]: every index outside the mask is one "outside" on each side.
int64_t Clamp(double v, int32_t n) {
    if (!(v >= 0)) return -1;
    return v >= n ? n : int64_t(v);
}

bool Set(const TMask* m, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < m->i_w && y < m->i_h &&
           m->i_mask[size_t(x) * size_t(m->i_h) + size_t(y)] != 0;
}

// Scales and angles under which no pixel maps into the mask (zero or undefined scale, undefined angle).
bool Degenerate(const PlacedMask& pm) {
    return pm.m->i_w <= 0 || pm.m->i_h <= 0 || !(pm.sx != 0) || !(pm.sy != 0) || !std::isfinite(pm.c) ||
           !std::isfinite(pm.s);
}

// Calls visit(first, last, key) for each run of equal keys over [lo, hi], until visit says true. The key
// must change monotonically with the position, so a run ends where the key first differs.
template <class KeyFn, class Visit> bool ForRuns(int64_t lo, int64_t hi, KeyFn key, Visit visit) {
    int64_t p = lo;
    while (p <= hi) {
        auto k = key(p);
        int64_t same = p, diff = hi + 1, step = 1;
        while (same + step < diff) {
            int64_t q = same + step;
            if (!(key(q) == k)) {
                diff = q;
                break;
            }
            same = q;
            step *= 2;
        }
        while (diff - same > 1) {
            int64_t mid = same + (diff - same) / 2;
            if (key(mid) == k)
                same = mid;
            else
                diff = mid;
        }
        if (visit(p, same, k)) return true;
        p = diff;
    }
    return false;
}

// The integers of [lo, hi] nearest to c (one or two), for the ellipse: a pixel nearer the centre on
// each axis is inside whenever a farther one is.
template <class Test> bool Nearest(int64_t lo, int64_t hi, double c, Test test) {
    double f = std::floor(c);
    int64_t a = f < double(lo) ? lo : (f > double(hi) ? hi : int64_t(f));
    int64_t b = a < hi && double(a) < c ? a + 1 : a;
    return test(a) || (b != a && test(b));
}

bool PixelWalk(const PlacedMask& a, const PlacedMask* b, WalkArea ar, const WalkEllipse* e) {
    // Wide counters: an area may reach the end of the integer range.
    for (int64_t x = ar.l; x <= ar.r; ++x)
        for (int64_t y = ar.t; y <= ar.b; ++y)
            if ((!e || e->Inside(double(x), double(y))) && a.At(int32_t(x), int32_t(y)) &&
                (!b || b->At(int32_t(x), int32_t(y))))
                return true;
    return false;
}

// --- unrotated masks: runs per axis --------------------------------------------------------------------

// The mask column (row) of a room column (row), as the plain and scaled forms compute it.
double AxisCell(const PlacedMask& pm, bool xAxis, int64_t p) {
    int64_t d = p - (xAxis ? pm.X : pm.Y);
    int32_t o = xAxis ? pm.xo : pm.yo;
    if (pm.form == 1) return double(d + o);
    return std::floor(d / (xAxis ? pm.sx : pm.sy) + o);
}

struct Run {
    int64_t p0, p1, ca, cb;
};
struct Key2 {
    int64_t a, b;
    bool operator==(const Key2&) const = default;
};

void AxisRuns(const PlacedMask& a, const PlacedMask* b, bool xAxis, int64_t lo, int64_t hi,
              std::vector<Run>& out) {
    int32_t na = xAxis ? a.m->i_w : a.m->i_h, nb = b ? (xAxis ? b->m->i_w : b->m->i_h) : 1;
    auto key = [&](int64_t p) {
        return Key2{Clamp(AxisCell(a, xAxis, p), na), b ? Clamp(AxisCell(*b, xAxis, p), nb) : 0};
    };
    ForRuns(lo, hi, key, [&](int64_t p0, int64_t p1, Key2 k) {
        if (k.a >= 0 && k.a < na && k.b >= 0 && k.b < nb) out.push_back({p0, p1, k.a, k.b});
        return false;
    });
}

bool RunWalk(const PlacedMask& a, const PlacedMask* b, WalkArea ar, const WalkEllipse* e) {
    std::vector<Run> xs, ys;
    AxisRuns(a, b, true, ar.l, ar.r, xs);
    if (xs.empty()) return false;
    AxisRuns(a, b, false, ar.t, ar.b, ys);
    for (const Run& cx : xs)
        for (const Run& cy : ys) {
            if (!Set(a.m, cx.ca, cy.ca) || (b && !Set(b->m, cx.cb, cy.cb))) continue;
            if (!e) return true;
            if (Nearest(cx.p0, cx.p1, e->cx, [&](int64_t x) {
                    return Nearest(cy.p0, cy.p1, e->cy,
                                   [&](int64_t y) { return e->Inside(double(x), double(y)); });
                }))
                return true;
        }
    return false;
}

// --- rotated masks: regions of cell pairs ----------------------------------------------------------------

struct Pt {
    double x, y;
};
using Poly = std::vector<Pt>;

// Keeps the part of the polygon where a*x + b*y <= k.
void Clip(Poly& p, double a, double b, double k, Poly& tmp) {
    tmp.clear();
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const Pt& P = p[i];
        const Pt& Q = p[(i + 1) % n];
        double dp = a * P.x + b * P.y - k, dq = a * Q.x + b * Q.y - k;
        if (dp <= 0) tmp.push_back(P);
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            double f = dp / (dp - dq);
            tmp.push_back({P.x + (Q.x - P.x) * f, P.y + (Q.y - P.y) * f});
        }
    }
    p.swap(tmp);
}

// One axis of a rotated mask: the real cell coordinate o + (a*x + b*y - k0) / sc of a room point.
struct Axis {
    double a = 0, b = 0, k0 = 0, sc = 1;
    int32_t o = 0, n = 0;
    bool fixed = false; // an infinite scale maps every pixel to cell o

    double Real(const Pt& p) const { return fixed ? o : o + (a * p.x + b * p.y - k0) / sc; }
    // Clips to the room points of cell i, widened by the margin so rounding loses no pixel.
    void ClipCell(Poly& p, int64_t i, Poly& tmp) const {
        if (fixed) return;
        double lo = double(i - o) * sc - Margin(i), hi = double(i + 1 - o) * sc + Margin(i + 1);
        if (sc < 0) {
            lo = double(i + 1 - o) * sc - Margin(i + 1);
            hi = double(i - o) * sc + Margin(i);
        }
        Clip(p, a, b, hi + k0, tmp);
        if (!p.empty()) Clip(p, -a, -b, -(lo + k0), tmp);
    }
    // How far (in pixels) the mapping's rounding may move the edge before cell k: the division errs by
    // a part in 2^53 of k - o cells, the sum by one of k cells (more where a large origin swallows a
    // small quotient), besides the room coordinates' own rounding.
    double Margin(int64_t k) const {
        return 1e-3 + 1e-15 * (std::fabs(double(k - o)) + std::fabs(double(k))) * std::fabs(sc);
    }
    // The cells the polygon may touch, within the mask.
    void Range(const Poly& p, int64_t& lo, int64_t& hi) const {
        if (fixed) {
            lo = o;
            hi = o;
        } else {
            double mn = INFINITY, mx = -INFINITY;
            for (const Pt& q : p) {
                double v = Real(q);
                mn = std::min(mn, v);
                mx = std::max(mx, v);
            }
            lo = Clamp(std::floor(mn), n) - 1;
            hi = Clamp(std::floor(mx), n) + 1;
        }
        lo = std::max<int64_t>(lo, 0);
        hi = std::min<int64_t>(hi, n - 1);
    }
};

struct Rotated {
    const PlacedMask* pm;
    Axis u, v;

    explicit Rotated(const PlacedMask& p) : pm(&p) {
        auto axis = [&](Axis& ax, double a, double b, double sc, int32_t o, int32_t n) {
            ax.a = a;
            ax.b = b;
            ax.k0 = a * p.X + b * p.Y;
            ax.sc = sc;
            ax.o = o;
            ax.n = n;
            ax.fixed = std::isinf(sc);
        };
        axis(u, p.c, -p.s, p.sx, p.xo, p.m->i_w);
        axis(v, p.s, p.c, p.sy, p.yo, p.m->i_h);
    }
    // The cell of a room pixel, as the rotated form computes it, clamped per axis.
    Key2 Cell(int64_t px, int64_t py) const {
        int64_t dx = px - pm->X, dy = py - pm->Y;
        return {Clamp(std::floor(pm->xo + (pm->c * dx - pm->s * dy) / pm->sx), pm->m->i_w),
                Clamp(std::floor(pm->yo + (pm->s * dx + pm->c * dy) / pm->sy), pm->m->i_h)};
    }
    int64_t Count(const Poly& p) const {
        int64_t a0, a1, b0, b1;
        u.Range(p, a0, a1);
        v.Range(p, b0, b1);
        return a1 < a0 || b1 < b0 ? 0 : (a1 - a0 + 1) * (b1 - b0 + 1);
    }
};

struct Key4 {
    Key2 a, b;
    bool operator==(const Key4&) const = default;
};

class RotatedWalk {
  public:
    RotatedWalk(const PlacedMask& a, const PlacedMask* b, WalkArea ar, const WalkEllipse* e)
        : m_a(a), m_b(b ? std::optional<Rotated>(*b) : std::nullopt), m_area(ar), m_e(e) {
        m_box = {{ar.l - 0.5, ar.t - 0.5},
                 {ar.r + 0.5, ar.t - 0.5},
                 {ar.r + 0.5, ar.b + 0.5},
                 {ar.l - 0.5, ar.b + 0.5}};
    }
    // Cells of both masks that the area may touch: the cost of the cell walk.
    double Cells() const { return double(m_a.Count(m_box)) + (m_b ? double(m_b->Count(m_box)) : 0.0); }

    bool Walk() {
        // The outer loop takes the mask with fewer cells in the area.
        const Rotated* f = &m_a;
        const Rotated* g = m_b ? &*m_b : nullptr;
        if (g && g->Count(m_box) < f->Count(m_box)) std::swap(f, g);
        int64_t u0, u1, v0, v1;
        f->u.Range(m_box, u0, u1);
        f->v.Range(m_box, v0, v1);
        Poly q1, q;
        for (int64_t i = u0; i <= u1; ++i)
            for (int64_t j = v0; j <= v1; ++j) {
                if (!Set(f->pm->m, i, j)) continue;
                q1 = m_box;
                f->u.ClipCell(q1, i, m_tmp);
                if (!q1.empty()) f->v.ClipCell(q1, j, m_tmp);
                if (q1.empty()) continue;
                if (!g) {
                    if (Region(q1)) return true;
                    continue;
                }
                int64_t gu0, gu1, gv0, gv1;
                g->u.Range(q1, gu0, gu1);
                g->v.Range(q1, gv0, gv1);
                for (int64_t gi = gu0; gi <= gu1; ++gi)
                    for (int64_t gj = gv0; gj <= gv1; ++gj) {
                        if (!Set(g->pm->m, gi, gj)) continue;
                        q = q1;
                        g->u.ClipCell(q, gi, m_tmp);
                        if (!q.empty()) g->v.ClipCell(q, gj, m_tmp);
                        if (!q.empty() && Region(q)) return true;
                    }
            }
        return false;
    }

  private:
    Rotated m_a;
    std::optional<Rotated> m_b;
    WalkArea m_area;
    const WalkEllipse* m_e;
    Poly m_box, m_tmp;

    // The span of the polygon on one room column.
    static bool Span(const Poly& p, double x, double& lo, double& hi) {
        lo = INFINITY;
        hi = -INFINITY;
        for (size_t i = 0, n = p.size(); i < n; ++i) {
            const Pt& P = p[i];
            const Pt& Q = p[(i + 1) % n];
            if (x < std::min(P.x, Q.x) || x > std::max(P.x, Q.x)) continue;
            if (P.x == Q.x) {
                lo = std::min({lo, P.y, Q.y});
                hi = std::max({hi, P.y, Q.y});
            } else {
                double y = P.y + (x - P.x) * (Q.y - P.y) / (Q.x - P.x);
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
        }
        return lo <= hi;
    }

    // Whether a pixel of one room column within the polygon is set in the masks (and in the ellipse).
    bool Column(const Poly& p, int64_t x) {
        double lo, hi;
        if (!Span(p, double(x), lo, hi)) return false;
        int64_t y0 = std::max<int64_t>(m_area.t, int64_t(std::ceil(std::max(lo, -4e9))));
        int64_t y1 = std::min<int64_t>(m_area.b, int64_t(std::floor(std::min(hi, 4e9))));
        auto key = [&](int64_t y) { return Key4{m_a.Cell(x, y), m_b ? m_b->Cell(x, y) : Key2{0, 0}}; };
        return ForRuns(y0, y1, key, [&](int64_t ya, int64_t yb, Key4 k) {
            if (!Set(m_a.pm->m, k.a.a, k.a.b) || (m_b && !Set(m_b->pm->m, k.b.a, k.b.b))) return false;
            return !m_e ||
                   Nearest(ya, yb, m_e->cy, [&](int64_t y) { return m_e->Inside(double(x), double(y)); });
        });
    }

    bool Region(const Poly& p) {
        double mn = INFINITY, mx = -INFINITY;
        for (const Pt& q : p) {
            mn = std::min(mn, q.x);
            mx = std::max(mx, q.x);
        }
        int64_t xs = std::max<int64_t>(m_area.l, int64_t(std::ceil(mn)));
        int64_t xe = std::min<int64_t>(m_area.r, int64_t(std::floor(mx)));
        if (xs > xe) return false;
        if (xe - xs < kMaxColumns) {
            for (int64_t x = xs; x <= xe; ++x)
                if (Column(p, x)) return true;
            return false;
        }
        // From the tallest column (the span is tallest at a corner) outwards.
        double best = -1, bx = mn;
        for (const Pt& q : p) {
            double lo, hi;
            if (Span(p, q.x, lo, hi) && hi - lo > best) {
                best = hi - lo;
                bx = q.x;
            }
        }
        int64_t mid = std::clamp<int64_t>(int64_t(std::nearbyint(bx)), xs, xe);
        for (int64_t k = 0, done = 0; done < kMaxColumns && (mid - k >= xs || mid + k <= xe); ++k) {
            if (mid + k <= xe && (++done, Column(p, mid + k))) return true;
            if (k > 0 && mid - k >= xs && (++done, Column(p, mid - k))) return true;
        }
        return false;
    }
};

} // namespace

void Collision_SetWalk(CollisionWalk mode) {
    g_Run->Get<WalkSettings>().mode = mode;
}

bool PlacedMask::Cell(double mx, double my) const {
    if (!(mx >= 0 && my >= 0 && mx < m->i_w && my < m->i_h)) return false;
    return m->i_mask[size_t(int32_t(mx)) * size_t(m->i_h) + size_t(int32_t(my))] != 0;
}

bool PlacedMask::At(int32_t px, int32_t py) const {
    int64_t dx = int64_t(px) - X, dy = int64_t(py) - Y;
    switch (form) {
    case 1: {
        int64_t cx = dx + xo, cy = dy + yo;
        if (cx < 0 || cy < 0 || cx >= m->i_w || cy >= m->i_h) return false;
        return m->i_mask[size_t(cx) * size_t(m->i_h) + size_t(cy)] != 0;
    }
    case 2:
        return Cell(std::floor(dx / sx + xo), std::floor(dy / sy + yo));
    default:
        return Cell(std::floor(xo + (c * dx - s * dy) / sx), std::floor(yo + (s * dx + c * dy) / sy));
    }
}

bool PlacedMask::AtReal(double px, double py) const {
    double dx = px - X, dy = py - Y;
    return Cell(std::floor(xo + (c * dx - s * dy) / sx), std::floor(yo + (s * dx + c * dy) / sy));
}

bool Collision_WalkArea(const PlacedMask& a, const PlacedMask* b, WalkArea ar, const WalkEllipse* e) {
    if (ar.l > ar.r || ar.t > ar.b) return false;
    CollisionWalk mode = Mode();
    double pixels = (double(ar.r) - ar.l + 1) * (double(ar.b) - ar.t + 1);
    if (mode == CollisionWalk::Pixels || (mode == CollisionWalk::Automatic && pixels <= kPixelWalkArea))
        return PixelWalk(a, b, ar, e);
    if (Degenerate(a) || (b && Degenerate(*b))) return false;
    if (a.form != 3) return RunWalk(a, b, ar, e);
    RotatedWalk walk(a, b, ar, e);
    if (mode == CollisionWalk::Automatic && pixels <= std::min(kPixelWalkMax, kPixelsPerCell * walk.Cells()))
        return PixelWalk(a, b, ar, e);
    return walk.Walk();
}

bool Collision_WalkLine(const PlacedMask& pm, bool steep, int64_t from, int64_t to, int32_t ix1, int32_t iy1,
                        double dx, double dy) {
    auto point = [&](int64_t t, double& px, double& py) {
        if (steep) {
            px = ix1 + double(t - iy1) * dx / dy;
            py = double(t);
        } else {
            px = double(t);
            py = iy1 + double(t - ix1) * dy / dx;
        }
    };
    CollisionWalk mode = Mode();
    if (mode == CollisionWalk::Pixels || (mode == CollisionWalk::Automatic && to - from < kLineSamples)) {
        for (int64_t t = from; t <= to; ++t) {
            double px, py;
            point(t, px, py);
            if (pm.AtReal(px, py)) return true;
        }
        return false;
    }
    if (Degenerate(pm)) return false;
    // The sample's mask cell moves along a straight line, so runs of samples share a cell. (Where the
    // line lies along a cell edge to within rounding, the cell of a sample may flicker; only lines of
    // more than kLineSamples samples take this way.)
    auto key = [&](int64_t t) {
        double px, py;
        point(t, px, py);
        double ddx = px - pm.X, ddy = py - pm.Y;
        return Key2{Clamp(std::floor(pm.xo + (pm.c * ddx - pm.s * ddy) / pm.sx), pm.m->i_w),
                    Clamp(std::floor(pm.yo + (pm.s * ddx + pm.c * ddy) / pm.sy), pm.m->i_h)};
    };
    return ForRuns(from, to, key, [&](int64_t, int64_t, Key2 k) { return Set(pm.m, k.a, k.b); });
}
