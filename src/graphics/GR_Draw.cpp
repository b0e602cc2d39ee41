// The drawing state, colours, the 2D view and the textured-quad family.
#include "graphics/GR_Draw.h"

#include "graphics/GR_3D.h"
#include "graphics/GR_Texture.h"
#include "platform/Platform_Gpu.h"
#include "core/Run_State.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Tiles one tiled draw may place: a one-pixel tile over a huge room stops here, not after hours.
constexpr int64_t kMaxTiles = int64_t(1) << 22;

uint8_t Channel(double v) {
    return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

// Selects the texture of a slot for the quad family (addressing clamped) and fills the corners'
// texture coordinates; null for an invalid id.
const RTextureSlot* UseTexture(int32_t tex) {
    const RTextureSlot* s = GR_Texture_Get(tex);
    // An invalid id draws nothing; every quad function below returns when this is null.
    if (!s) return nullptr;
    Platform_GpuSetTexture(s->gpu);
    Platform_GpuSetTextureRepeat(false);
    return s;
}

void Quad(const double px[4], const double py[4], const uint32_t col[4], double u0, double v0, double u1,
          double v1) {
    float z = float(Draw_State().depth);
    GpuVertex q[4] = {
        {float(px[0]), float(py[0]), z, col[0], float(u0), float(v0)},
        {float(px[1]), float(py[1]), z, col[1], float(u1), float(v0)},
        {float(px[2]), float(py[2]), z, col[2], float(u1), float(v1)},
        {float(px[3]), float(py[3]), z, col[3], float(u0), float(v1)},
    };
    Platform_GpuDrawQuad(q);
}

// Corners of a box of offsets from (x, y), turned by angle when it is not about 0.
void Corners(double x, double y, double dx0, double dx1, double dy0, double dy1, double angle, double px[4],
             double py[4]) {
    const double dx[4] = {dx0, dx1, dx1, dx0}, dy[4] = {dy0, dy0, dy1, dy1};
    // Below 0.001 radians the turn is skipped, so upright quads keep their exact offsets without
    // cosine rounding.
    if (std::fabs(angle) < 0.001) {
        for (int i = 0; i < 4; ++i) px[i] = x + dx[i], py[i] = y + dy[i];
        return;
    }
    double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        // Turns counter-clockwise on a y-down target: angle pi/2 moves offset (1, 0) to (0, -1),
        // straight up.
        px[i] = x + dx[i] * c + dy[i] * s;
        py[i] = y - dx[i] * s + dy[i] * c;
    }
}

// The first tile position at or before the region start: the placed position shifted by whole tiles.
double FirstTile(double placed, int32_t size, double regionStart) {
    // fmod keeps the sign of placed: -10 with size 32 gives -10, and 40 gives 8.
    double p = std::fmod(placed, double(size));
    // A remainder of 1 or more goes back one tile, so p ends in (-size, 1): 8 becomes -24.
    if (p >= 1) p -= size;
    // Jumps by whole tiles to a region that starts far to the right, e.g. p -24, size 32, start
    // 100 gives 72; the loop catches any tile the floating division leaves short.
    if (p + size <= regionStart) p += std::floor((regionStart - p) / size) * size;
    while (p + size <= regionStart) p += size;
    return p;
}

} // namespace

DrawState::DrawState() {
    SetPrecision(24);
}

void DrawState::SetPrecision(int32_t p) {
    // Clamped to 4..64, then rounded down to a multiple of 4: 30 gives 28, 2 gives 4, 100 gives
    // 64.
    precision = std::clamp(p, 4, 64) / 4 * 4;
    // Fills indices 0 through precision, so the last entry repeats angle 0 and a circle closes
    // without wrapping the index.
    for (int32_t i = 0; i <= precision; ++i) {
        cosTable[i] = std::cos(2 * kPi * i / precision);
        sinTable[i] = std::sin(2 * kPi * i / precision);
    }
}

DrawState& Draw_State() {
    return g_Run->Get<DrawState>();
}

void Draw_ResetState() {
    // A fresh DrawState rebuilds the tables at the default precision; the blend factors are set on
    // the GPU directly.
    Draw_State() = DrawState();
    Platform_GpuSetBlend(5, 6);
}

uint32_t GR_DeviceColor(int32_t color, double alpha) {
    // alpha == alpha is false only for NaN, which gives alpha 0.
    double a = alpha == alpha ? std::clamp(alpha, 0.0, 1.0) : 0.0;
    uint32_t c = uint32_t(color);
    // Swaps the low and high bytes into ARGB: color 0x0000FF with alpha 1 gives 0xFFFF0000.
    return (uint32_t(Channel(a * 255)) << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

int32_t GR_ScriptColor(uint32_t argb) {
    // The reverse byte swap, dropping alpha: 0x80FF0000 gives 0x0000FF.
    return int32_t(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
}

int32_t GR_MergeColor(int32_t c1, int32_t c2, double amount) {
    int32_t out = 0;
    // Each of the three low bytes is blended on its own and Channel clamps the result: 0x000000
    // and 0x0000FF at 0.5 gives 0x000080, as 127.5 rounds to 128.
    for (int shift = 0; shift <= 16; shift += 8) {
        double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
        out |= int32_t(Channel((1 - amount) * a + amount * b)) << shift;
    }
    return out;
}

void GR_Draw_Simple(int32_t tex, double x, double y) {
    const RTextureSlot* s = UseTexture(tex);
    if (!s) return;
    double px[4], py[4];
    // The quad spans the image's w by h pixels from (x, y), shifted half a pixel up and left like
    // every quad here.
    Corners(x, y, -0.5, s->w - 0.5, -0.5, s->h - 0.5, 0, px, py);
    const uint32_t col[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    // The texture can be larger than the image, so u and v stop at w/tw and h/th: 100 wide in 128
    // gives 0.78125.
    Quad(px, py, col, 0, 0, double(s->w) / s->tw, double(s->h) / s->th);
}

void GR_Draw_Transformed(int32_t tex, int32_t color, double alpha, double angle, double xscale, double yscale,
                         double x, double y, double xorig, double yorig) {
    const RTextureSlot* s = UseTexture(tex);
    if (!s) return;
    double px[4], py[4];
    // The origin is scaled with the image, so (x, y) stays on the origin point while the sprite
    // scales and turns around it.
    Corners(x, y, -xscale * xorig - 0.5, xscale * (s->w - xorig) - 0.5, -yscale * yorig - 0.5,
            yscale * (s->h - yorig) - 0.5, angle, px, py);
    uint32_t c = GR_DeviceColor(color, alpha);
    const uint32_t col[4] = {c, c, c, c};
    Quad(px, py, col, 0, 0, double(s->w) / s->tw, double(s->h) / s->th);
}

void GR_Draw_Upright(int32_t tex, int32_t color, double alpha, double scale, double x, double y, double xorig,
                     double yorig) {
    const RTextureSlot* s = UseTexture(tex);
    if (!s) return;
    double px[4], py[4];
    Corners(x, y, -scale * xorig - 0.5, scale * (s->w - xorig) - 0.5, -scale * yorig - 0.5,
            scale * (s->h - yorig) - 0.5, 0, px, py);
    uint32_t c = GR_DeviceColor(color, alpha);
    // Only a square image filling its whole texture takes the square path with full 0..1
    // coordinates; any other goes through Quad.
    if (s->w != s->tw || s->h != s->th || s->w != s->h) {
        const uint32_t col[4] = {c, c, c, c};
        Quad(px, py, col, 0, 0, double(s->w) / s->tw, double(s->h) / s->th);
        return;
    }
    float z = float(Draw_State().depth);
    const GpuVertex q[4] = {{float(px[0]), float(py[0]), z, c, 0, 0},
                            {float(px[1]), float(py[1]), z, c, 1, 0},
                            {float(px[2]), float(py[2]), z, c, 1, 1},
                            {float(px[3]), float(py[3]), z, c, 0, 1}};
    Platform_GpuDrawSquare(q);
}

void GR_Draw_FreeQuad(int32_t tex, double alpha, double x1, double y1, double x2, double y2, double x3,
                      double y3, double x4, double y4) {
    const RTextureSlot* s = UseTexture(tex);
    if (!s) return;
    const double px[4] = {x1 - 0.5, x2 - 0.5, x3 - 0.5, x4 - 0.5},
                 py[4] = {y1 - 0.5, y2 - 0.5, y3 - 0.5, y4 - 0.5};
    uint32_t c = GR_DeviceColor(0xFFFFFF, alpha);
    const uint32_t col[4] = {c, c, c, c};
    Quad(px, py, col, 0, 0, double(s->w) / s->tw, double(s->h) / s->th);
}

void GR_Draw_General(int32_t tex, int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha, double angle,
                     double left, double top, double width, double height, double x, double y, double xscale,
                     double yscale) {
    const RTextureSlot* s = UseTexture(tex);
    if (!s) return;
    double px[4], py[4];
    // The part's size is scaled with no origin, so (x, y) is the part's top-left corner before
    // turning.
    Corners(x, y, -0.5, xscale * width - 0.5, -0.5, yscale * height - 0.5, angle, px, py);
    const uint32_t col[4] = {GR_DeviceColor(c1, alpha), GR_DeviceColor(c2, alpha), GR_DeviceColor(c3, alpha),
                             GR_DeviceColor(c4, alpha)};
    // Texture coordinates come from the part's pixel rectangle: left 32, width 32 in a 128-wide
    // texture gives u from 0.25 to 0.5.
    Quad(px, py, col, left / s->tw, top / s->th, (left + width) / s->tw, (top + height) / s->th);
}

void GR_Draw_Part(int32_t tex, int32_t color, double alpha, double angle, double left, double top,
                  double width, double height, double x, double y, double xscale, double yscale) {
    GR_Draw_General(tex, color, color, color, color, alpha, angle, left, top, width, height, x, y, xscale,
                    yscale);
}

void GR_Draw_Tiled(int32_t tex, bool htiled, bool vtiled, double alpha, int32_t color, double rx, double ry,
                   double rw, double rh, double xscale, double yscale, double x, double y, double xorig,
                   double yorig) {
    const RTextureSlot* s = UseTexture(tex);
    if (!s) return;
    // The tile step is the scaled size rounded to whole pixels; a step under 1 (negative scales
    // included), NaN or above 1e9 draws nothing and keeps the division and int cast below in
    // range.
    double twd = std::nearbyint(s->w * xscale), thd = std::nearbyint(s->h * yscale);
    if (!(twd >= 1 && thd >= 1) || twd > 1e9 || thd > 1e9) return;
    // Coordinates of 1e15 or more, or NaN, are refused so the tile counts below stay finite.
    if (!(std::fabs(x) < 1e15 && std::fabs(y) < 1e15 && std::fabs(rx) < 1e15 && std::fabs(ry) < 1e15 &&
          rw < 1e15 && rh < 1e15))
        return;
    int32_t tw = int32_t(twd), th = int32_t(thd);
    double x0 = std::nearbyint(x), y0 = std::nearbyint(y);
    // Only a tiled axis moves back to the first tile at or before the region's near edge.
    if (htiled) x0 = FirstTile(x0, tw, rx);
    if (vtiled) y0 = FirstTile(y0, th, ry);
    // Enough tiles to pass the region's far edge: x0 -24, tile 32 and region 0..640 give
    // ceil(664/32) = 21.
    int64_t cols = htiled ? std::max<int64_t>(0, int64_t(std::ceil((rx + rw - x0) / tw))) : 1;
    int64_t rows = vtiled ? std::max<int64_t>(0, int64_t(std::ceil((ry + rh - y0) / th))) : 1;
    // An untiled axis draws its single tile only when it starts before the region's far edge.
    if (!htiled && !(x0 < rx + rw)) cols = 0;
    if (!vtiled && !(y0 < ry + rh)) rows = 0;
    // Too many tiles draws none at all, not a part of them.
    if (cols * rows > kMaxTiles) return;
    uint32_t c = GR_DeviceColor(color, alpha);
    const uint32_t col[4] = {c, c, c, c};
    double u1 = double(s->w) / s->tw, v1 = double(s->h) / s->th;
    for (int64_t i = 0; i < cols; ++i) {
        double px0 = x0 + double(i) * tw;
        for (int64_t j = 0; j < rows; ++j) {
            double py0 = y0 + double(j) * th, px[4], py[4];
            // Each tile is placed as an unturned GR_Draw_Transformed would place it at (px0, py0).
            Corners(px0, py0, -xscale * xorig - 0.5, xscale * (s->w - xorig) - 0.5, -yscale * yorig - 0.5,
                    yscale * (s->h - yorig) - 0.5, 0, px, py);
            Quad(px, py, col, 0, 0, u1, v1);
        }
    }
}

void GR_Clear(int32_t color, double alpha) {
    Platform_GpuClear(color, alpha);
}

void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    Platform_GpuSetViewport(x, y, std::max(w, 0), std::max(h, 0));
}

// A camera looking along +z at the view's centre, turned so that the view's up vector is
// (sin -angle, cos -angle); y grows downwards on the target. Orthographic from z = -16000, or in 3D
// mode with perspective from z = -w with a perspective that shows the plane z = 0 at the same scale.
void GR_SetProjection(double angle, double w, double h, double x, double y) {
    if (!(w != 0 && h != 0)) return;
    double mx = x + w / 2, my = y + h / 2;
    double a = -angle * kPi / 180, s = std::sin(a), c = std::cos(a);
    const RState3D& st = GR_State3D();
    const bool perspective = st.mode && st.perspective;
    GRCamera cam;
    GR_LookAt(mx, my, perspective ? -w : -16000, mx, my, 0, s, c, 0, cam.view);
    if (perspective) {
        cam.projection = GR_Perspective(1, -h / w, 1, 32000);
        cam.viewProjection = cam.view * cam.projection;
        GR_SetCamera(cam);
        return;
    }
    // The ortho projection stays in the camera, but viewProjection is filled in by hand below.
    cam.projection = GR_Ortho(w, -h, 1, 32000);
    // The product written out, so that 2D drawing gets exactly these numbers.
    double* m = cam.viewProjection.m;
    std::fill(m, m + 16, 0.0);
    // At angle 0, m[0] = 2/w and m[12] = -2*mx/w map x..x+w to -1..1, and m[5] = -2/h maps the top
    // edge to +1, so y grows downwards.
    m[0] = 2 * c / w;
    m[4] = -2 * s / w;
    m[12] = 2 * (-c * mx + s * my) / w;
    m[1] = -2 * s / h;
    m[5] = -2 * c / h;
    m[13] = 2 * (s * mx + c * my) / h;
    // View depth 1 to 32000 past the eye, world z -15999 to 16000, maps to -1..1.
    m[10] = 2.0 / 31999;
    m[14] = 2.0 * 15999 / 31999 - 1;
    m[15] = 1;
    GR_SetCamera(cam);
}
