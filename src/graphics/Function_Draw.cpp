// Built-in functions of drawing: the state, colours, shapes and user-built primitives. Shapes are
// untextured; coordinates follow the pixel rules of the quad family (pixel centres on whole numbers),
// with the small shifts that keep points, lines and rectangle ends off pixel boundaries.
#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "platform/Platform_Gpu.h"
#include "core/Run_State.h"
#include "script/Function_Args.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int32_t kPrimitiveVertices = 1001;

// The primitive being built between draw_primitive_begin and draw_primitive_end.
struct PrimitiveState {
    // Holds a GpuPrimitive value as a plain integer; draw_primitive_end draws only when it lies in
    // 1 to 6, so the default 0 draws nothing until a begin has set a valid kind.
    int32_t kind = 0;
    // -1 is what draw_primitive_begin stores; draw_primitive_end binds a GPU texture only when
    // GR_Texture_Get returns a slot for this id, and binds 0 otherwise.
    int32_t texture = -1;
    // Number of filled entries in vertices; Begin resets it to 0 and Vertex stops raising it at
    // kPrimitiveVertices.
    int32_t count = 0;
    std::array<GpuVertex, kPrimitiveVertices> vertices{};
};

// The primitive being built lives in the run state and is fetched by type, so begin, vertex and
// end calls across separate script calls all see the same one.
PrimitiveState& Primitive() {
    return g_Run->Get<PrimitiveState>();
}

// The shapes' own vertex buffer: a round rectangle needs precision + 6 points at most.
std::array<GpuVertex, 72> g_shape;

// The stored colour is already in device form with the current alpha folded in, so it can go
// straight into a vertex.
uint32_t Current() {
    return Draw_State().color;
}

// Used by the *_color variants: an explicit script colour is converted with the current draw
// alpha, so those shapes still honour draw_set_alpha.
uint32_t WithAlpha(int32_t color) {
    return GR_DeviceColor(color, Draw_State().alpha);
}

// Builds an untextured vertex at the current depth; u and v are left 0 because Shape unbinds any
// texture.
GpuVertex V(double x, double y, uint32_t c) {
    return GpuVertex{float(x), float(y), float(Draw_State().depth), c, 0, 0};
}

// Unbinds any texture first, so shapes stay untextured whatever was bound before; callers must
// have filled g_shape[0] to g_shape[n - 1].
void Shape(GpuPrimitive kind, int32_t n) {
    Platform_GpuSetTexture(0);
    Platform_GpuDraw(kind, g_shape.data(), n);
}

// Both ends move by 0.01 so they sit just inside a pixel rather than on its boundary; the two
// colours are interpolated along the line.
void Line(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2) {
    g_shape[0] = V(x1 + 0.01, y1 + 0.01, c1);
    g_shape[1] = V(x2 + 0.01, y2 + 0.01, c2);
    Shape(GpuPrimitive::LineList, 2);
}

// Offsets both ends by half the width along the line's normal and draws the four corners as a fan.
// Example: (0,0) to (10,0) with w = 4 gives len 10, px 0, py 2, so the corners are (0,2), (10,2),
// (10,-2), (0,-2).
void WideLine(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2) {
    double len = std::hypot(x2 - x1, y2 - y1);
    // A zero length would divide by zero below; the negated test also catches NaN, and both draw
    // nothing.
    if (!(len > 0)) return;
    double px = -(y2 - y1) * (w / 2) / len, py = (x2 - x1) * (w / 2) / len;
    g_shape[0] = V(x1 + px, y1 + py, c1);
    g_shape[1] = V(x2 + px, y2 + py, c2);
    g_shape[2] = V(x2 - px, y2 - py, c2);
    g_shape[3] = V(x1 - px, y1 - py, c1);
    Shape(GpuPrimitive::TriangleFan, 4);
}

// Orders the box and moves whole right and bottom ends a little outwards, so that the end column
// and row are covered.
void SortBox(double& x1, double& y1, double& x2, double& y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Example: x1 = 5, x2 = 2 swaps to 2 and 5, and since 5 is whole it becomes 5.01.
    if (x2 == std::floor(x2)) x2 += 0.01;
    if (y2 == std::floor(y2)) y2 += 0.01;
}

// Colours go to the sorted corners in the order top-left, top-right, bottom-right, bottom-left, so
// c[0] always lands on the smallest corner, whatever order the coordinates came in.
void Rectangle(double x1, double y1, double x2, double y2, const uint32_t c[4], bool outline) {
    SortBox(x1, y1, x2, y2);
    g_shape[0] = V(x1, y1, c[0]);
    g_shape[1] = V(x2, y1, c[1]);
    g_shape[2] = V(x2, y2, c[2]);
    g_shape[3] = V(x1, y2, c[3]);
    if (outline) {
        // Repeating the first corner closes the strip, which needs five vertices for four edges.
        g_shape[4] = g_shape[0];
        Shape(GpuPrimitive::LineStrip, 5);
    } else {
        Shape(GpuPrimitive::TriangleFan, 4);
    }
}

// Walks entries 0 to precision of the cosine and sine tables round the centre; a fill uses
// precision + 2 vertices of g_shape, which must fit in its 72 slots.
void Ellipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t edge, bool outline) {
    const DrawState& d = Draw_State();
    // The midpoint and the absolute half sizes make the corner order irrelevant. Example:
    // (0,0,10,4) gives centre (5,2), rx 5 and ry 2.
    double mx = (x1 + x2) / 2, my = (y1 + y2) / 2, rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    int32_t n = 0;
    if (!outline) g_shape[n++] = V(mx, my, centre);
    for (int32_t i = 0; i <= d.precision; ++i)
        g_shape[n++] = V(mx + rx * d.cosTable[i], my + ry * d.sinTable[i], edge);
    // An outline draws only the rim points as a strip; a fill fans them from the centre vertex,
    // which alone takes the centre colour.
    Shape(outline ? GpuPrimitive::LineStrip : GpuPrimitive::TriangleFan, n);
}

// Four quarter arcs of the corner ellipses (right-bottom, left-bottom, left-top, right-top), closed
// back to the first point: precision + 5 points, which a fan from the centre makes precision + 4
// triangles of.
void RoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t edge, bool outline) {
    const DrawState& d = Draw_State();
    SortBox(x1, y1, x2, y2);
    // Corner ellipses are at most 10 wide and high, and never larger than the box. Example:
    // (0,0)-(30,6) becomes (0,0)-(30.01,6.01) after SortBox, so cw = 10, ch = 6.01, rx = 5 and ry
    // = 3.005.
    double cw = std::min(10.0, x2 - x1), ch = std::min(10.0, y2 - y1), rx = cw / 2, ry = ch / 2;
    const double cx[4] = {x2 - rx, x1 + rx, x1 + rx, x2 - rx}, cy[4] = {y2 - ry, y2 - ry, y1 + ry, y1 + ry};
    // Integer division: precision 30 gives quarter 7, so the largest index read is 3 * 7 + 7 = 28,
    // still inside the tables even when precision is not a multiple of 4.
    int32_t quarter = d.precision / 4, n = 0;
    if (!outline) g_shape[n++] = V((x1 + x2) / 2, (y1 + y2) / 2, centre);
    // Records where the rim starts so the closing point repeats the first rim vertex, not the fan
    // centre.
    int32_t first = n;
    for (int32_t q = 0; q < 4; ++q)
        for (int32_t i = 0; i <= quarter; ++i) {
            // Quarter q reads the table segment q * quarter to (q + 1) * quarter, so each corner's
            // arc continues the angle where the previous corner stopped.
            int32_t k = q * quarter + i;
            g_shape[n++] = V(cx[q] + rx * d.cosTable[k], cy[q] + ry * d.sinTable[k], edge);
        }
    g_shape[n++] = g_shape[first];
    Shape(outline ? GpuPrimitive::LineStrip : GpuPrimitive::TriangleFan, n);
}

void Triangle(double x1, double y1, double x2, double y2, double x3, double y3, const uint32_t c[3],
              bool outline) {
    g_shape[0] = V(x1, y1, c[0]);
    g_shape[1] = V(x2, y2, c[1]);
    g_shape[2] = V(x3, y3, c[2]);
    if (outline) {
        // Repeating the first corner closes the outline with four vertices.
        g_shape[3] = g_shape[0];
        Shape(GpuPrimitive::LineStrip, 4);
    } else {
        Shape(GpuPrimitive::TriangleList, 3);
    }
}

void FillBox(double x1, double y1, double x2, double y2, uint32_t c, bool outline) {
    // One colour on all four corners gives a flat box through the same sorting and end shifts as
    // Rectangle.
    const uint32_t cs[4] = {c, c, c, c};
    Rectangle(x1, y1, x2, y2, cs, outline);
}

// --- state ---

ZV_FUNCTION(f_draw_set_color) {
    CArgs a{args, argc};
    DrawState& d = Draw_State();
    // The colour is stored already combined with the current alpha, which is why draw_set_alpha
    // must rebuild it.
    d.color = GR_DeviceColor(a.Color(0), d.alpha);
}
ZV_FUNCTION(f_draw_set_alpha) {
    DrawState& d = Draw_State();
    double alpha = CArgs{args, argc}.Real(0);
    // alpha == alpha is false only for NaN, which becomes 0; other values are clamped, e.g. 1.5
    // becomes 1.
    d.alpha = alpha == alpha ? std::clamp(alpha, 0.0, 1.0) : 0.0;
    // Recovers the script colour from the stored device colour and re-encodes it with the new
    // alpha, keeping colour and alpha in the one stored value.
    d.color = GR_DeviceColor(GR_ScriptColor(d.color), d.alpha);
}
ZV_FUNCTION(f_draw_get_color) {
    // Returns the script form, so the folded-in alpha does not show in the result.
    result.SetReal(GR_ScriptColor(Draw_State().color));
}
ZV_FUNCTION(f_draw_get_alpha) {
    result.SetReal(Draw_State().alpha);
}
ZV_FUNCTION(f_draw_set_circle_precision) {
    // Any range checks on the precision happen in SetPrecision; the shape code reads the tables up
    // to index precision.
    Draw_State().SetPrecision(CArgs{args, argc}.Int32(0));
}
ZV_FUNCTION(f_draw_clear) {
    CArgs a{args, argc};
    // A plain clear always uses full alpha.
    GR_Clear(a.Color(0), 1.0);
}
ZV_FUNCTION(f_draw_clear_alpha) {
    CArgs a{args, argc};
    GR_Clear(a.Color(0), a.Real(1));
}

// --- colours ---

ZV_FUNCTION(f_make_color_rgb) {
    CArgs a{args, argc};
    // Red takes the low byte, green the middle and blue the high. Example: (255,128,0) gives 255 +
    // 32768 = 33023. Nothing is clamped, so a channel over 255 spills into the next one: red 256
    // reads as green 1.
    result.SetReal(double(a.Int(0)) + double(a.Int(1)) * 256 + double(a.Int(2)) * 65536);
}
ZV_FUNCTION(f_make_color_hsv) {
    CArgs a{args, argc};
    // Hue on 0..255 is scaled to six sectors of 0..6; saturation and value are clamped to 0..1.
    // Example: hue 128 gives 3.0118, sector 3, fraction 0.0118.
    double h = a.Real(0) / 255 * 6, s = std::clamp(a.Real(1) / 255, 0.0, 1.0);
    double v = std::clamp(a.Real(2) / 255, 0.0, 1.0);
    h = std::fmod(h, 6.0);
    // fmod keeps the sign, so a negative hue is moved up by 6; NaN, including the NaN fmod yields
    // for an infinite hue, becomes 0.
    if (!(h >= 0)) h = h == h ? h + 6 : 0;
    // Caps rounding at the top: a hue of -1e-17 plus 6 rounds to exactly 6.0, which would be
    // sector 6; it becomes sector 5 with fraction 1.
    int sector = std::min(int(h), 5);
    double f = h - sector, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // These are the sector-0 values, kept by the default case.
    double r = v, g = t, b = p;
    switch (sector) {
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        break;
    }
    // Each channel is rounded back to 0..255 and packed like make_color_rgb. Example: hue 0,
    // saturation and value 255 gives r = 1, g = t = 0, b = p = 0, so 255.
    auto ch = [](double c) { return double(Value_Round(c * 255)); };
    result.SetReal(ch(r) + ch(g) * 256 + ch(b) * 65536);
}
ZV_FUNCTION(f_color_get_red) {
    // Takes the low byte, the same layout make_color_rgb packs.
    result.SetReal(CArgs{args, argc}.Color(0) & 0xFF);
}
ZV_FUNCTION(f_color_get_green) {
    result.SetReal((CArgs{args, argc}.Color(0) >> 8) & 0xFF);
}
ZV_FUNCTION(f_color_get_blue) {
    result.SetReal((CArgs{args, argc}.Color(0) >> 16) & 0xFF);
}
// Hue, saturation and value on 0..255, the inverse of make_color_hsv.
void Hsv(int32_t col, double& h, double& s, double& v) {
    // Each channel is scaled to 0..1 from its byte.
    double r = (col & 0xFF) / 255.0, g = ((col >> 8) & 0xFF) / 255.0, b = ((col >> 16) & 0xFF) / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
    v = mx;
    // Black has no saturation, avoiding a division by zero.
    s = mx > 0 ? delta / mx : 0;
    h = 0;
    // A grey (delta 0) keeps hue 0. When channels tie for the maximum, red wins, then green.
    if (delta > 0) {
        if (mx == r)
            h = (g - b) / delta;
        else if (mx == g)
            h = 2 + (b - r) / delta;
        else
            h = 4 + (r - g) / delta;
        // Only the red branch can go negative, when blue exceeds green; adding 6 keeps the hue in
        // 0..6 before it is scaled to 0..1.
        if (h < 0) h += 6;
    }
    h /= 6;
}
ZV_FUNCTION(f_color_get_hue) {
    double h, s, v;
    Hsv(CArgs{args, argc}.Color(0), h, s, v);
    // Example: pure red 255 gives mx 1, delta 1, h 0, so hue 0, saturation 255 and value 255.
    result.SetReal(double(Value_Round(h * 255)));
}
ZV_FUNCTION(f_color_get_saturation) {
    double h, s, v;
    Hsv(CArgs{args, argc}.Color(0), h, s, v);
    result.SetReal(double(Value_Round(s * 255)));
}
ZV_FUNCTION(f_color_get_value) {
    double h, s, v;
    Hsv(CArgs{args, argc}.Color(0), h, s, v);
    result.SetReal(double(Value_Round(v * 255)));
}
ZV_FUNCTION(f_merge_color) {
    CArgs a{args, argc};
    // The third argument is passed unchanged as the merge amount.
    result.SetReal(GR_MergeColor(a.Color(0), a.Color(1), a.Real(2)));
}

// --- shapes ---

ZV_FUNCTION(f_draw_point) {
    CArgs a{args, argc};
    // The 0.01 shift keeps the point inside a pixel, as with lines.
    g_shape[0] = V(a.Real(0) + 0.01, a.Real(1) + 0.01, Current());
    Shape(GpuPrimitive::PointList, 1);
}
ZV_FUNCTION(f_draw_point_color) {
    CArgs a{args, argc};
    // The explicit colour still takes the current draw alpha.
    g_shape[0] = V(a.Real(0) + 0.01, a.Real(1) + 0.01, WithAlpha(a.Color(2)));
    Shape(GpuPrimitive::PointList, 1);
}
ZV_FUNCTION(f_draw_line) {
    CArgs a{args, argc};
    Line(a.Real(0), a.Real(1), a.Real(2), a.Real(3), Current(), Current());
}
ZV_FUNCTION(f_draw_line_color) {
    CArgs a{args, argc};
    Line(a.Real(0), a.Real(1), a.Real(2), a.Real(3), WithAlpha(a.Color(4)), WithAlpha(a.Color(5)));
}
ZV_FUNCTION(f_draw_line_width) {
    CArgs a{args, argc};
    // The width is the full width; WideLine offsets each side by half.
    WideLine(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), Current(), Current());
}
ZV_FUNCTION(f_draw_line_width_color) {
    CArgs a{args, argc};
    WideLine(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), WithAlpha(a.Color(5)),
             WithAlpha(a.Color(6)));
}
ZV_FUNCTION(f_draw_rectangle) {
    CArgs a{args, argc};
    // The fifth argument chooses an outline over a fill.
    FillBox(a.Real(0), a.Real(1), a.Real(2), a.Real(3), Current(), a.Bool(4));
}
ZV_FUNCTION(f_draw_rectangle_color) {
    CArgs a{args, argc};
    const uint32_t c[4] = {WithAlpha(a.Color(4)), WithAlpha(a.Color(5)), WithAlpha(a.Color(6)),
                           WithAlpha(a.Color(7))};
    // Colours 4 to 7 go to the sorted corners top-left, top-right, bottom-right, bottom-left.
    Rectangle(a.Real(0), a.Real(1), a.Real(2), a.Real(3), c, a.Bool(8));
}
ZV_FUNCTION(f_draw_roundrect) {
    CArgs a{args, argc};
    RoundRect(a.Real(0), a.Real(1), a.Real(2), a.Real(3), Current(), Current(), a.Bool(4));
}
ZV_FUNCTION(f_draw_roundrect_color) {
    CArgs a{args, argc};
    // The first colour is the fill centre, the second the rim.
    RoundRect(a.Real(0), a.Real(1), a.Real(2), a.Real(3), WithAlpha(a.Color(4)), WithAlpha(a.Color(5)),
              a.Bool(6));
}
ZV_FUNCTION(f_draw_triangle) {
    CArgs a{args, argc};
    const uint32_t c[3] = {Current(), Current(), Current()};
    Triangle(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), c, a.Bool(6));
}
ZV_FUNCTION(f_draw_triangle_color) {
    CArgs a{args, argc};
    const uint32_t c[3] = {WithAlpha(a.Color(6)), WithAlpha(a.Color(7)), WithAlpha(a.Color(8))};
    Triangle(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), c, a.Bool(9));
}
ZV_FUNCTION(f_draw_circle) {
    CArgs a{args, argc};
    double x = a.Real(0), y = a.Real(1), r = a.Real(2);
    // A circle is an ellipse in its bounding box; it uses the same precision tables.
    Ellipse(x - r, y - r, x + r, y + r, Current(), Current(), a.Bool(3));
}
ZV_FUNCTION(f_draw_circle_color) {
    CArgs a{args, argc};
    double x = a.Real(0), y = a.Real(1), r = a.Real(2);
    // The first colour is the centre of a filled circle, the second its rim; an outline uses only
    // the rim colour.
    Ellipse(x - r, y - r, x + r, y + r, WithAlpha(a.Color(3)), WithAlpha(a.Color(4)), a.Bool(5));
}
ZV_FUNCTION(f_draw_ellipse) {
    CArgs a{args, argc};
    Ellipse(a.Real(0), a.Real(1), a.Real(2), a.Real(3), Current(), Current(), a.Bool(4));
}
ZV_FUNCTION(f_draw_ellipse_color) {
    CArgs a{args, argc};
    Ellipse(a.Real(0), a.Real(1), a.Real(2), a.Real(3), WithAlpha(a.Color(4)), WithAlpha(a.Color(5)),
            a.Bool(6));
}
ZV_FUNCTION(f_draw_arrow) {
    CArgs a{args, argc};
    double x1 = a.Real(0), y1 = a.Real(1), x2 = a.Real(2), y2 = a.Real(3);
    // A zero or NaN length draws nothing, not even the line.
    double len = std::hypot(x2 - x1, y2 - y1);
    if (!(len > 0)) return;
    // The head size is capped at the line's length; dx and dy are the unit direction times that
    // size.
    double s = std::min(a.Real(4), len), dx = (x2 - x1) * s / len, dy = (y2 - y1) * s / len;
    Line(x1, y1, x2, y2, Current(), Current());
    const uint32_t c[3] = {Current(), Current(), Current()};
    // The tip is the end point and the base sits s back along the line with half-width s / 3.
    // Example: (0,0) to (100,0) with size 10 gives dx 10, dy 0 and corners (90,3.33), (100,0),
    // (90,-3.33).
    Triangle(x2 - dx - dy / 3, y2 - dy + dx / 3, x2, y2, x2 - dx + dy / 3, y2 - dy - dx / 3, c, false);
}
ZV_FUNCTION(f_draw_button) {
    CArgs a{args, argc};
    double x1 = a.Real(0), y1 = a.Real(1), x2 = a.Real(2), y2 = a.Real(3);
    uint32_t white = WithAlpha(0xFFFFFF), grey = WithAlpha(0x808080);
    bool up = a.Bool(4);
    // Raised buttons light the upper-left triangle white and shade the lower-right grey; pressed
    // ones swap them.
    const uint32_t lit[3] = {up ? white : grey, up ? white : grey, up ? white : grey};
    const uint32_t shaded[3] = {up ? grey : white, up ? grey : white, up ? grey : white};
    Triangle(x1, y1, x2, y1, x1, y2, lit, false);
    Triangle(x1, y2, x2, y1, x2, y2, shaded, false);
    // The face is inset by 2 on every side and filled with the current colour over the two bevel
    // triangles.
    FillBox(x1 + 2, y1 + 2, x2 - 2, y2 - 2, Current(), false);
}
ZV_FUNCTION(f_draw_healthbar) {
    CArgs a{args, argc};
    double x1 = a.Real(0), y1 = a.Real(1), x2 = a.Real(2), y2 = a.Real(3);
    double amount = a.Real(4);
    int32_t back = a.Color(5), mincol = a.Color(6);
    int32_t maxcol = a.Color(7), direction = a.Int32(8);
    bool showback = a.Bool(9), showborder = a.Bool(10);
    uint32_t black = WithAlpha(0);
    // The background is filled only when showback is set, and its full-size border is drawn only
    // then as well.
    if (showback) {
        FillBox(x1, y1, x2, y2, WithAlpha(back), false);
        if (showborder) FillBox(x1, y1, x2, y2, black, true);
    }
    // NaN becomes 0; the amount is clamped to 0..100 and then used as a fraction.
    amount = amount == amount ? std::clamp(amount, 0.0, 100.0) : 0;
    double f = amount / 100;
    // Direction 1 grows from the right, 2 from the top, 3 from the bottom; any other value grows
    // from the left.
    switch (direction) {
    case 1:
        x1 = x2 - (x2 - x1) * f;
        break;
    case 2:
        y2 = y1 + (y2 - y1) * f;
        break;
    case 3:
        y1 = y2 - (y2 - y1) * f;
        break;
    default:
        x2 = x1 + (x2 - x1) * f;
        break;
    }
    // The colour moves through the midpoint of the two colours in two halves. Example: amount 75
    // merges the midpoint and maxcol at 0.5.
    int32_t mid = GR_MergeColor(mincol, maxcol, 0.5);
    int32_t col = amount > 50 ? GR_MergeColor(mid, maxcol, (amount - 50) / 50)
                              : GR_MergeColor(mincol, mid, amount / 50);
    FillBox(x1, y1, x2, y2, WithAlpha(col), false);
    // Here the outline follows the shortened bar, and it is drawn whenever showborder is set, with
    // or without the background.
    if (showborder) FillBox(x1, y1, x2, y2, black, true);
}

// --- primitives ---

void Begin(int32_t kind, int32_t texture) {
    // Kind and texture are stored as given; they are checked only at draw_primitive_end.
    PrimitiveState& p = Primitive();
    p.kind = kind;
    p.texture = texture;
    p.count = 0;
}
void Vertex(double x, double y, uint32_t color, double u, double v) {
    PrimitiveState& p = Primitive();
    // Vertices past the cap are dropped without notice.
    if (p.count >= kPrimitiveVertices) return;
    p.vertices[size_t(p.count++)] =
        GpuVertex{float(x), float(y), float(Draw_State().depth), color, float(u), float(v)};
}
ZV_FUNCTION(f_draw_primitive_begin) {
    CArgs a{args, argc};
    Begin(a.Int32(0), -1);
}
ZV_FUNCTION(f_draw_primitive_begin_texture) {
    CArgs a{args, argc};
    Begin(a.Int32(0), a.Int32(1));
}
ZV_FUNCTION(f_draw_vertex) {
    CArgs a{args, argc};
    Vertex(a.Real(0), a.Real(1), Current(), 0, 0);
}
ZV_FUNCTION(f_draw_vertex_color) {
    CArgs a{args, argc};
    // The colour takes its own alpha argument, not the current draw alpha.
    Vertex(a.Real(0), a.Real(1), GR_DeviceColor(a.Color(2), a.Real(3)), 0, 0);
}
ZV_FUNCTION(f_draw_vertex_texture) {
    CArgs a{args, argc};
    Vertex(a.Real(0), a.Real(1), Current(), a.Real(2), a.Real(3));
}
ZV_FUNCTION(f_draw_vertex_texture_color) {
    CArgs a{args, argc};
    // Arguments 2 and 3 are the texture coordinates; 4 and 5 the colour and its alpha.
    Vertex(a.Real(0), a.Real(1), GR_DeviceColor(a.Color(4), a.Real(5)), a.Real(2), a.Real(3));
}
// The vertices stay; the next begin clears them.
ZV_FUNCTION(f_draw_primitive_end) {
    const PrimitiveState& p = Primitive();
    // Kinds outside 1 to 6, including 0 before any begin, draw nothing.
    if (p.kind < 1 || p.kind > 6) return;
    const RTextureSlot* s = GR_Texture_Get(p.texture);
    Platform_GpuSetTexture(s ? s->gpu : 0);
    // The current repeat setting applies to this primitive's texture coordinates.
    Platform_GpuSetTextureRepeat(Draw_State().repeat);
    Platform_GpuDraw(GpuPrimitive(p.kind), p.vertices.data(), p.count);
    // Leaves no texture bound for what is drawn next.
    Platform_GpuSetTexture(0);
}

// Each entry pairs a script name with an argument count and a handler; make_color and
// make_color_rgb share one handler.
const RFunctionEntry kDrawFunctions[] = {
    {"draw_set_color", 1, f_draw_set_color},
    {"draw_set_alpha", 1, f_draw_set_alpha},
    {"draw_get_color", 0, f_draw_get_color},
    {"draw_get_alpha", 0, f_draw_get_alpha},
    {"draw_set_circle_precision", 1, f_draw_set_circle_precision},
    {"draw_clear", 1, f_draw_clear},
    {"draw_clear_alpha", 2, f_draw_clear_alpha},
    {"make_color_rgb", 3, f_make_color_rgb},
    {"make_color", 3, f_make_color_rgb},
    {"make_color_hsv", 3, f_make_color_hsv},
    {"color_get_red", 1, f_color_get_red},
    {"color_get_green", 1, f_color_get_green},
    {"color_get_blue", 1, f_color_get_blue},
    {"color_get_hue", 1, f_color_get_hue},
    {"color_get_saturation", 1, f_color_get_saturation},
    {"color_get_value", 1, f_color_get_value},
    {"merge_color", 3, f_merge_color},
    {"draw_point", 2, f_draw_point},
    {"draw_point_color", 3, f_draw_point_color},
    {"draw_line", 4, f_draw_line},
    {"draw_line_color", 6, f_draw_line_color},
    {"draw_line_width", 5, f_draw_line_width},
    {"draw_line_width_color", 7, f_draw_line_width_color},
    {"draw_rectangle", 5, f_draw_rectangle},
    {"draw_rectangle_color", 9, f_draw_rectangle_color},
    {"draw_roundrect", 5, f_draw_roundrect},
    {"draw_roundrect_color", 7, f_draw_roundrect_color},
    {"draw_triangle", 7, f_draw_triangle},
    {"draw_triangle_color", 10, f_draw_triangle_color},
    {"draw_circle", 4, f_draw_circle},
    {"draw_circle_color", 6, f_draw_circle_color},
    {"draw_ellipse", 5, f_draw_ellipse},
    {"draw_ellipse_color", 7, f_draw_ellipse_color},
    {"draw_arrow", 5, f_draw_arrow},
    {"draw_button", 5, f_draw_button},
    {"draw_healthbar", 11, f_draw_healthbar},
    {"draw_primitive_begin", 1, f_draw_primitive_begin},
    {"draw_primitive_begin_texture", 2, f_draw_primitive_begin_texture},
    {"draw_vertex", 2, f_draw_vertex},
    {"draw_vertex_color", 4, f_draw_vertex_color},
    {"draw_vertex_texture", 4, f_draw_vertex_texture},
    {"draw_vertex_texture_color", 6, f_draw_vertex_texture_color},
    {"draw_primitive_end", 0, f_draw_primitive_end},
};

// The kinds of draw_primitive_begin, then the named colours (blue in the high byte).
const RConstantEntry kDrawConstants[] = {
    {"pr_pointlist", double(GpuPrimitive::PointList)},
    {"pr_linelist", double(GpuPrimitive::LineList)},
    {"pr_linestrip", double(GpuPrimitive::LineStrip)},
    {"pr_trianglelist", double(GpuPrimitive::TriangleList)},
    {"pr_trianglestrip", double(GpuPrimitive::TriangleStrip)},
    {"pr_trianglefan", double(GpuPrimitive::TriangleFan)},
    {"c_aqua", 16776960},
    {"c_black", 0},
    {"c_blue", 16711680},
    {"c_dkgray", 4210752},
    {"c_fuchsia", 16711935},
    {"c_gray", 8421504},
    {"c_green", 32768},
    {"c_lime", 65280},
    {"c_ltgray", 12632256},
    {"c_maroon", 128},
    {"c_navy", 8388608},
    {"c_olive", 32896},
    {"c_purple", 8388736},
    {"c_red", 255},
    {"c_silver", 12632256},
    {"c_teal", 8421376},
    {"c_white", 16777215},
    {"c_yellow", 65535},
    {"c_orange", 4235519},
};

} // namespace

// Registers both tables under the Drawing family.
ZV_FUNCTION_FAMILY(Drawing, kDrawFunctions);
ZV_CONSTANT_FAMILY(Drawing, kDrawConstants);

// For other graphics code: a line in the current colour, with the same 0.01 shift as draw_line.
void GR_DrawLine(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y2, Current(), Current());
}

// Unlike Rectangle, the corners are used as given, with no sorting and no end shift, and the
// colour takes the current draw alpha.
void GR_FillRectangle(double x1, double y1, double x2, double y2, int32_t color) {
    const uint32_t c = WithAlpha(color);
    g_shape[0] = V(x1, y1, c);
    g_shape[1] = V(x2, y1, c);
    g_shape[2] = V(x2, y2, c);
    g_shape[3] = V(x1, y2, c);
    Shape(GpuPrimitive::TriangleFan, 4);
}
