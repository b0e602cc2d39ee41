// The collision tests of one instance: against a point, a rectangle, an ellipse, a line and another
// instance. The box test comes first; the precise test maps room pixels into the collision masks.
#include "graphics/Sprite_Class.h"
#include "world/Collision_Walk.h"
#include "world/Instance_Class.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Nearest integer, halves to even, held inside the integer range (positions may be anything).
int32_t RoundEven(double v) {
    double r = std::nearbyint(v);
    if (!(r > -2147483648.0)) return r != r ? 0 : INT32_MIN;
    return r < 2147483647.0 ? int32_t(r) : INT32_MAX;
}

// The mask of the instance's shape sprite for its current image; false without one.
bool Place(const CInstance& inst, PlacedMask& pm) {
    const CSprite* spr = Sprite_Table().Get(inst.ShapeIndex());
    // Without a sprite, an image or masks, every precise test fails.
    if (!spr || spr->i_numb <= 0 || spr->i_mask.empty()) return false;
    size_t k = 0;
    if (spr->i_sepmasks) {
        int64_t count = int64_t(spr->i_mask.size());
        double f = std::floor(inst.i_imageindex);
        int64_t img = std::isfinite(f) && std::fabs(f) < 1e15 ? int64_t(f) : 0;
        // Separate masks are picked by the whole part of the image index, wrapped even when
        // negative. For example, index −1 with 4 masks gives ((−1 % 4) + 4) % 4 = 3. Non-finite or
        // huge indices use mask 0; without separate masks, mask 0 is used throughout.
        k = size_t(((img % count) + count) % count);
    }
    pm.m = &spr->i_mask[k];
    pm.X = RoundEven(inst.i_x);
    pm.Y = RoundEven(inst.i_y);
    pm.xo = spr->i_xorig;
    pm.yo = spr->i_yorig;
    pm.sx = inst.i_imagescalex;
    pm.sy = inst.i_imagescaley;
    pm.c = std::cos(inst.i_imageangle * kDeg);
    pm.s = std::sin(inst.i_imageangle * kDeg);
    // Form 1 maps room pixels to mask pixels by integer offset, form 2 by scale, and form 3 by
    // rotation.
    pm.form = inst.i_imageangle != 0 ? 3 : (pm.sx != 1 || pm.sy != 1 ? 2 : 1);
    return true;
}

} // namespace

// Box first; the right and bottom edges are inclusive pixels, so box 92..107 covers x in [92,
// 108). Marked instances never collide.
bool CInstance::Collision_Point(double x, double y, bool prec) const {
    if (i_marked) return false;
    if (!(i_bbox.left <= x && x < i_bbox.right + 1.0 && i_bbox.top <= y && y < i_bbox.bottom + 1.0))
        return false;
    if (!prec) return true;
    PlacedMask pm;
    if (!Place(*this, pm)) return false;
    // The point is rounded to a pixel before the mask lookup.
    return pm.At(RoundEven(x), RoundEven(y));
}

bool CInstance::Collision_Rectangle(double x1, double y1, double x2, double y2, bool prec) const {
    double minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    if (i_marked || i_bbox.right + 1.0 <= minx || i_bbox.left > maxx || i_bbox.bottom + 1.0 <= miny ||
        i_bbox.top > maxy)
        return false;
    if (!prec) return true;
    PlacedMask pm;
    if (!Place(*this, pm)) return false;
    // Only the overlap of the rounded rectangle with the box is walked.
    int32_t l = std::max(RoundEven(minx), i_bbox.left), r = std::min(RoundEven(maxx), i_bbox.right);
    int32_t t = std::max(RoundEven(miny), i_bbox.top), b = std::min(RoundEven(maxy), i_bbox.bottom);
    return Collision_WalkArea(pm, nullptr, {l, t, r, b}, nullptr);
}

bool CInstance::Collision_Ellipse(double x1, double y1, double x2, double y2, bool prec) const {
    int32_t rx1 = RoundEven(std::min(x1, x2)), rx2 = RoundEven(std::max(x1, x2));
    int32_t ry1 = RoundEven(std::min(y1, y2)), ry2 = RoundEven(std::max(y1, y2));
    // Rounded to zero width or height, the ellipse is tested as a rectangle.
    if (rx1 == rx2 || ry1 == ry2) return Collision_Rectangle(x1, y1, x2, y2, prec);
    double minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    if (i_marked || i_bbox.right + 1.0 <= minx || i_bbox.left > maxx || i_bbox.bottom + 1.0 <= miny ||
        i_bbox.top > maxy)
        return false;
    // Sums in reals: the rounded ends may reach the ends of the integer range.
    WalkEllipse el{(double(rx1) + rx2) / 2.0, (double(ry1) + ry2) / 2.0, (double(rx2) - rx1) / 2.0,
                   (double(ry2) - ry1) / 2.0};
    bool cxIn = el.cx >= i_bbox.left && el.cx <= i_bbox.right,
         cyIn = el.cy >= i_bbox.top && el.cy <= i_bbox.bottom;
    // A miss unless the ellipse's centre column or row crosses the box, or a box corner lies
    // inside the ellipse.
    if (!cxIn && !cyIn && !el.Inside(i_bbox.left, i_bbox.top) && !el.Inside(i_bbox.right, i_bbox.top) &&
        !el.Inside(i_bbox.left, i_bbox.bottom) && !el.Inside(i_bbox.right, i_bbox.bottom))
        return false;
    if (!prec) return true;
    PlacedMask pm;
    if (!Place(*this, pm)) return false;
    int32_t l = std::max(rx1, i_bbox.left), r = std::min(rx2, i_bbox.right);
    int32_t t = std::max(ry1, i_bbox.top), b = std::min(ry2, i_bbox.bottom);
    // The overlap with the box is walked, each pixel also filtered by the ellipse.
    return Collision_WalkArea(pm, nullptr, {l, t, r, b}, &el);
}

bool CInstance::Collision_Line(double x1, double y1, double x2, double y2, bool prec) const {
    double minx = std::min(x1, x2), maxx = std::max(x1, x2), miny = std::min(y1, y2), maxy = std::max(y1, y2);
    if (i_marked || i_bbox.right + 1.0 <= minx || i_bbox.left > maxx || i_bbox.bottom + 1.0 <= miny ||
        i_bbox.top > maxy)
        return false;
    // With the ends ordered by x, the rounded ix1 is never past ix2.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Clip the segment to the box's columns, moving y along the line.
    double left = i_bbox.left, right = i_bbox.right + 1.0;
    // A vertical segment needs no clipping against columns.
    if (x2 != x1) {
        double k = (y2 - y1) / (x2 - x1);
        if (x1 < left) {
            y1 += (left - x1) * k;
            x1 = left;
        }
        if (x2 > right) {
            y2 -= (x2 - right) * k;
            x2 = right;
        }
    }
    // After clipping, both ends above the box or both below it means a miss.
    if ((y1 < i_bbox.top && y2 < i_bbox.top) || (y1 >= i_bbox.bottom + 1.0 && y2 >= i_bbox.bottom + 1.0))
        return false;
    if (!prec) return true;
    PlacedMask pm;
    if (!Place(*this, pm)) return false;
    int32_t ix1 = RoundEven(x1), iy1 = RoundEven(y1), ix2 = RoundEven(x2), iy2 = RoundEven(y2);
    // A rounded segment that is horizontal or vertical is a one-pixel-thick rectangle, tested
    // precisely.
    if (ix1 == ix2 || iy1 == iy2) return Collision_Rectangle(ix1, iy1, ix2, iy2, true);
    // In reals: the rounded ends may lie at the two ends of the integer range.
    double dx = double(ix2) - ix1, dy = double(iy2) - iy1;
    pm.form = 3;
    // A steep line is walked row by row within the box's rows; otherwise column by column within
    // its columns.
    if (std::fabs(dx) < std::fabs(dy)) {
        int32_t ya = std::max(std::min(iy1, iy2), i_bbox.top),
                yb = std::min(std::max(iy1, iy2), i_bbox.bottom);
        return Collision_WalkLine(pm, true, ya, yb, ix1, iy1, dx, dy);
    }
    int32_t xa = std::max(ix1, i_bbox.left), xb = std::min(ix2, i_bbox.right);
    return Collision_WalkLine(pm, false, xa, xb, ix1, iy1, dx, dy);
}

bool CInstance::Collision_Instance(const CInstance& inst, bool prec) const {
    // An instance never collides with itself or with a marked instance.
    if (&inst == this || i_marked || inst.i_marked) return false;
    const RRect& a = i_bbox;
    const RRect& b = inst.i_bbox;
    // Inclusive box edges: boxes that touch at a shared pixel overlap.
    if (b.left > a.right || a.left > b.right || b.top > a.bottom || a.top > b.bottom) return false;
    if (!prec) return true;
    PlacedMask p1, p2;
    if (!Place(*this, p1) || !Place(inst, p2)) return false;
    // Both plain: pure integer mapping; otherwise the scaled form unless one is rotated.
    if (p1.form != p2.form) {
        // Both masks must use the same mapping. For example, forms 1 and 2 become 2, and any form
        // 3 makes both 3.
        int form = (p1.form == 3 || p2.form == 3) ? 3 : 2;
        p1.form = p2.form = form;
    }
    int32_t l = std::max(a.left, b.left), r = std::min(a.right, b.right);
    int32_t t = std::max(a.top, b.top), btm = std::min(a.bottom, b.bottom);
    // Only the intersection of the two boxes is walked.
    return Collision_WalkArea(p1, &p2, {l, t, r, btm}, nullptr);
}
