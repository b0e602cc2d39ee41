// The batch of the 2D drawing calls: vertices are gathered until the texture, a state or the primitive
// class changes, so that many sprites of one texture reach the card in one draw call. Quads under the
// usual alpha blending leave out the texels that cannot show and skip blending where it cannot matter;
// squares of a whole texture go as point sprites where that draws the same pixels.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Platform_Gpu.h"
#include "platform/gl/Gl_Device.h"
#include "platform/gl/Gl_RenderState.h"

using namespace GlRender;

namespace GlRender {

GLenum BlendFactor(int32_t f) {
    static const GLenum kFactors[] = {GL_ZERO,
                                      GL_ZERO,
                                      GL_ONE,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_DST_COLOR,
                                      GL_ONE_MINUS_DST_COLOR,
                                      GL_SRC_ALPHA_SATURATE};
    return f >= 1 && f <= 11 ? kFactors[f] : GL_ONE;
}

// What every draw call starts with: the target and its viewport, depth and culling, and the colour
// mask. The drawing area's alpha stays 1, as a back buffer without alpha would read; a texture keeps
// the alpha the blending gives.
void BeginDraw() {
    const RenderStates& s = R().states;
    BindDrawTarget(false);
    glViewport(s.vx, s.vy, s.vw, s.vh);
    glDisable(GL_SCISSOR_TEST);
    int32_t tw = 0, th = 0;
    ApplyDepthAndCulling(DrawTargetFramebuffer(tw, th));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, R().target ? GL_TRUE : GL_FALSE);
}

// The transform as the card takes it: rows top-down on the target and pixel centres on whole
// coordinates (half a pixel right and down, scaled by w so that it holds under a perspective
// projection too).
void CardTransform(float m[16]) {
    const RenderStates& s = R().states;
    std::memcpy(m, s.transform, sizeof s.transform);
    float hx = s.vw > 0 ? 1.0f / float(s.vw) : 0, hy = s.vh > 0 ? 1.0f / float(s.vh) : 0;
    for (int c = 0; c < 4; ++c) {
        m[c * 4 + 1] = -m[c * 4 + 1];
        m[c * 4 + 0] += hx * m[c * 4 + 3];
        m[c * 4 + 1] += hy * m[c * 4 + 3];
    }
}

// Texture and sampler of the states on unit 0.
void BindStateTexture() {
    GlRenderState& r = R();
    const RenderStates& s = r.states;
    glActiveTexture(GL_TEXTURE0);
    if (!s.texture) return;
    glBindTexture(GL_TEXTURE_2D, s.texture);
    GLint filter = s.linear ? GL_LINEAR : GL_NEAREST, wrap = s.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(r.sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(r.sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(r.sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(r.sampler, GL_TEXTURE_WRAP_T, wrap);
    glBindSampler(0, r.sampler);
}

void Flush() {
    GlRenderState& r = R();
    if (r.vertices.empty() || !r.ready) {
        r.vertices.clear();
        r.indices.clear();
        r.batchClass = BatchClass::None;
        r.batchKeyed = r.batchWhite = true;
        return;
    }
    const RenderStates& s = r.states;
    BeginDraw();
    const bool use3D = Needs3DProgram();
    const bool keyed = s.blend && s.texture && r.batchKeyed && !use3D;
    if (s.blend && !keyed) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(s.blendSrc), BlendFactor(s.blendDest));
    } else {
        glDisable(GL_BLEND);
    }
    const bool modulated = s.modulate && !r.batchWhite;
    const bool sprites = r.batchClass == BatchClass::Sprites;
    const Program& p = sprites ? r.sprites
                               : r.programs[!s.texture  ? kUntextured
                                            : keyed     ? (modulated ? kModulatedKeyed : kTextureAloneKeyed)
                                            : modulated ? kModulated
                                                        : kTextureAlone];
    float m[16];
    CardTransform(m);
    if (use3D) {
        Use3DProgram(m, !s.texture ? 0 : s.modulate ? 1 : 2);
    } else {
        glUseProgram(p.name);
        glUniformMatrix4fv(p.uTransform, 1, GL_FALSE, m);
        if (s.texture) glUniform1i(p.uTexture, 0);
    }
    BindStateTexture();
    glBindVertexArray(r.vao);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.vertices.size() * sizeof(GpuVertex)), r.vertices.data(),
                 GL_STREAM_DRAW);
    switch (r.batchClass) {
    case BatchClass::Triangles:
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(r.indices.size() * sizeof(uint32_t)),
                     r.indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(r.indices.size()), GL_UNSIGNED_INT, nullptr);
        break;
    case BatchClass::Lines:
        glDrawArrays(GL_LINES, 0, GLsizei(r.vertices.size()));
        break;
    case BatchClass::Points:
        glDrawArrays(GL_POINTS, 0, GLsizei(r.vertices.size()));
        break;
    case BatchClass::Sprites:
        // A point is drawn whole when its centre is inside; the scissor keeps it to the viewport as
        // clipping keeps a quad. The target's rows run top-down, so the texture's first row is at
        // the lower left.
        glEnable(GL_SCISSOR_TEST);
        glScissor(s.vx, s.vy, s.vw, s.vh);
        glEnable(GL_PROGRAM_POINT_SIZE);
        glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
        glDrawArrays(GL_POINTS, 0, GLsizei(r.vertices.size()));
        glDisable(GL_PROGRAM_POINT_SIZE);
        glDisable(GL_SCISSOR_TEST);
        break;
    case BatchClass::None:
        break;
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    EndDepthAndCulling();
    ++r.drawCalls;
    r.vertices.clear();
    r.indices.clear();
    r.batchClass = BatchClass::None;
    r.batchKeyed = r.batchWhite = true;
}

} // namespace GlRender

namespace {

// Starts or continues a batch of this class; returns the index of the first new vertex.
uint32_t Begin(BatchClass c, size_t vertices) {
    GlRenderState& r = R();
    // 32-bit indices; the cap only keeps one upload at a sensible size.
    if (r.batchClass != c || r.vertices.size() + vertices > (1u << 20)) Flush();
    r.batchClass = c;
    return uint32_t(r.vertices.size());
}

// Begins a batch of anything but the quads that may be keyed: blended as the states say.
uint32_t BeginGeneral(BatchClass c, size_t vertices) {
    GlRenderState& r = R();
    uint32_t base = Begin(c, vertices);
    r.batchKeyed = r.batchWhite = false;
    return base;
}

// How far, in pixels, the texel boundaries of a quad that is cut keep from pixel centres: well above
// the rasteriser's snapping of vertices (a 256th of a pixel) and the rounding of coordinates.
constexpr double kEdgeClearance = 1.0 / 64;

// One axis of a quad being cut: texture coordinates t0 .. t1 (in 0..1) at positions p0 .. p1.
struct CutAxis {
    float t0, t1, p0, p1;
    int32_t size; // texels along the axis
    // Position of coordinate t on the quad's line.
    double At(double t) const { return double(p0) + (t - t0) / (double(t1) - t0) * (double(p1) - p0); }
    // Whether, under a transform taking p to clip coordinate scale * p + offset over size pixels, a texel
    // covers one pixel and the texel boundaries keep clear of the pixel centres. Which texel a pixel
    // whose centre lies on a boundary gets depends on the rounding of the interpolation, which differs
    // between the whole quad and a cut one.
    bool ClearOfCentres(double scale, double offset, int32_t pixels) const {
        auto pixel = [&](double p) { return (scale * p + offset + 1) * pixels / 2; };
        const double a = pixel(p0), b = pixel(p1);
        if (std::fabs(std::fabs(b - a) - std::fabs(double(t1) - t0) * size) > 1e-3) return false;
        const double boundary = std::ceil(std::min(t0, t1) * double(size)) / size;
        const double at = pixel(At(boundary)) - 0.5;
        return std::fabs(at - std::nearbyint(at)) > kEdgeClearance;
    }
    // Cuts to texels [lo, hi); false when nothing is left. Ends that are not cut keep their exact values.
    bool To(int32_t lo, int32_t hi, CutAxis& out) const {
        const double a = std::min(t0, t1) * double(size), b = std::max(t0, t1) * double(size);
        const double ca = std::max(a, double(lo)), cb = std::min(b, double(hi));
        if (!(ca < cb)) return false;
        const bool up = t0 < t1;
        const bool keep0 = up ? ca == a : cb == b, keep1 = up ? cb == b : ca == a;
        const double n0 = (up ? ca : cb) / size, n1 = (up ? cb : ca) / size;
        out = *this;
        if (!keep0) out.t0 = float(n0), out.p0 = float(At(n0));
        if (!keep1) out.t1 = float(n1), out.p1 = float(At(n1));
        return true;
    }
};

// Cuts a quad of the selected texture down to the texels that can change the picture. Under the usual
// alpha blending a fully transparent texel leaves the target as it was, so an axis-aligned quad whose
// texture coordinates stay inside the texture may shrink to the texture's box of visible texels and
// draw the same pixels, as long as no pixel centre comes near a texel boundary (where the whole quad and
// the cut one could round the coordinate to different texels). Returns false when the quad must be
// drawn as it is; otherwise out holds the cut quad and empty whether nothing of it is left.
bool Cut(const TextureSlot& slot, const GpuVertex in[4], GpuVertex out[4], bool& empty) {
    const TextureShape& sh = slot.shape;
    if (in[0].y != in[1].y || in[2].y != in[3].y || in[0].x != in[3].x || in[1].x != in[2].x) return false;
    if (in[0].u != in[3].u || in[1].u != in[2].u || in[0].v != in[1].v || in[2].v != in[3].v) return false;
    for (int i = 1; i < 4; ++i)
        if (in[i].z != in[0].z || in[i].color != in[0].color) return false;
    const CutAxis wx{in[0].u, in[1].u, in[0].x, in[1].x, slot.w},
        wy{in[0].v, in[2].v, in[0].y, in[2].y, slot.h};
    if (wx.t0 == wx.t1 || wy.t0 == wy.t1) return false;
    for (float t : {wx.t0, wx.t1, wy.t0, wy.t1})
        if (!(t >= 0 && t <= 1)) return false;
    const RenderStates& st = R().states;
    const float* m = st.transform;
    if (m[1] != 0 || m[3] != 0 || m[4] != 0 || m[7] != 0 || m[8] != 0 || m[9] != 0 || m[11] != 0 ||
        m[15] != 1 || st.vw <= 0 || st.vh <= 0)
        return false;
    if (!wx.ClearOfCentres(m[0], m[12] + 1.0 / st.vw, st.vw) ||
        !wy.ClearOfCentres(m[5], m[13] - 1.0 / st.vh, st.vh))
        return false;
    // Linear filtering reads the texels next to the box as well.
    const int32_t margin = R().states.linear ? 1 : 0;
    CutAxis cx, cy;
    empty = sh.x1 <= sh.x0 || !wx.To(std::max(sh.x0 - margin, 0), std::min(sh.x1 + margin, slot.w), cx) ||
            !wy.To(std::max(sh.y0 - margin, 0), std::min(sh.y1 + margin, slot.h), cy);
    if (empty) return true;
    const uint32_t c = in[0].color;
    out[0] = {cx.p0, cy.p0, in[0].z, c, cx.t0, cy.t0};
    out[1] = {cx.p1, cy.p0, in[0].z, c, cx.t1, cy.t0};
    out[2] = {cx.p1, cy.p1, in[0].z, c, cx.t1, cy.t1};
    out[3] = {cx.p0, cy.p1, in[0].z, c, cx.t0, cy.t1};
    return true;
}

void End() {
    if (!R().batching) Flush();
}

template <class T> void Change(T& field, const T& value) {
    if (field == value) return;
    Flush();
    field = value;
}

} // namespace

void Gl_RenderFlush() {
    Flush();
}

void Platform_GpuSetTexture(GpuTexture t) {
    TextureSlot* s = Slot(t);
    GlRenderState& r = R();
    Change(r.states.texture, s ? s->name : 0u);
    r.textureSlot = s ? (t & kSlotMask) : 0;
}

void Platform_GpuSetBlend(int32_t src, int32_t dest) {
    RenderStates& s = R().states;
    Change(s.blendSrc, src);
    Change(s.blendDest, dest);
}

void Platform_GpuSetBlendEnabled(bool on) {
    Change(R().states.blend, on);
}

void Platform_GpuSetTextureFilter(bool linear) {
    Change(R().states.linear, linear);
}

void Platform_GpuSetTextureRepeat(bool repeat) {
    Change(R().states.repeat, repeat);
}

void Platform_GpuSetTextureModulate(bool modulate) {
    Change(R().states.modulate, modulate);
}

void Platform_GpuSetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    RenderStates& s = R().states;
    if (s.vx == x && s.vy == y && s.vw == w && s.vh == h) return;
    Flush();
    s.vx = x;
    s.vy = y;
    s.vw = w;
    s.vh = h;
    R().cardValid = false;
}

void Platform_GpuSetTransform(const float m[16]) {
    RenderStates& s = R().states;
    if (std::memcmp(s.transform, m, sizeof s.transform) == 0) return;
    Flush();
    std::memcpy(s.transform, m, sizeof s.transform);
    R().cardValid = false;
}

void Platform_GpuGetViewport(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    const RenderStates& s = R().states;
    x = s.vx;
    y = s.vy;
    w = s.vw;
    h = s.vh;
}

void Platform_GpuDraw(GpuPrimitive kind, const GpuVertex* v, int32_t n) {
    if (!v || n <= 0 || !Ready()) return;
    GlRenderState& r = R();
    switch (kind) {
    case GpuPrimitive::PointList: {
        BeginGeneral(BatchClass::Points, size_t(n));
        r.vertices.insert(r.vertices.end(), v, v + n);
        break;
    }
    case GpuPrimitive::LineList:
    case GpuPrimitive::LineStrip: {
        bool strip = kind == GpuPrimitive::LineStrip;
        int32_t lines = strip ? n - 1 : n / 2;
        if (lines <= 0) return;
        BeginGeneral(BatchClass::Lines, size_t(lines) * 2);
        for (int32_t i = 0; i < lines; ++i) {
            r.vertices.push_back(strip ? v[i] : v[2 * i]);
            r.vertices.push_back(strip ? v[i + 1] : v[2 * i + 1]);
        }
        break;
    }
    case GpuPrimitive::TriangleList:
    case GpuPrimitive::TriangleStrip:
    case GpuPrimitive::TriangleFan: {
        int32_t tris = kind == GpuPrimitive::TriangleList ? n / 3 : n - 2;
        if (tris <= 0) return;
        uint32_t base = BeginGeneral(BatchClass::Triangles, size_t(n));
        r.vertices.insert(r.vertices.end(), v, v + n);
        for (int32_t i = 0; i < tris; ++i) {
            uint32_t a, b, c;
            if (kind == GpuPrimitive::TriangleList) {
                a = 3 * i, b = 3 * i + 1, c = 3 * i + 2;
            } else if (kind == GpuPrimitive::TriangleFan) {
                a = 0, b = i + 1, c = i + 2;
            } else if (i % 2 == 0) {
                a = i, b = i + 1, c = i + 2;
            } else { // every second strip triangle swaps two corners to keep the winding
                a = i + 1, b = i, c = i + 2;
            }
            r.indices.insert(r.indices.end(), {base + a, base + b, base + c});
        }
        break;
    }
    default:
        return;
    }
    End();
}

void Platform_GpuDrawQuad(const GpuVertex v[4]) {
    if (!Ready()) return;
    GlRenderState& r = R();
    const RenderStates& st = r.states;
    const TextureSlot* slot = r.textureSlot ? &r.slots[r.textureSlot - 1] : nullptr;
    // Under the usual blending, a texture whose texels are known lets the quad be cut, and drawn keyed.
    if (r.general || !slot || !slot->shape.known || !st.blend || st.blendSrc != 5 || st.blendDest != 6 ||
        st.repeat) {
        uint32_t base = BeginGeneral(BatchClass::Triangles, 4);
        r.vertices.insert(r.vertices.end(), v, v + 4);
        r.indices.insert(r.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        End();
        return;
    }
    GpuVertex cut[4];
    bool empty = false;
    if (Cut(*slot, v, cut, empty)) {
        if (empty) return;
        v = cut;
    }
    bool opaque = true, white = true;
    for (int i = 0; i < 4; ++i) {
        opaque = opaque && (v[i].color >> 24) == 0xFF;
        white = white && v[i].color == 0xFFFFFFFF;
    }
    const bool keyed = slot->shape.keyed && !st.linear && (!st.modulate || opaque);
    uint32_t base = Begin(BatchClass::Triangles, 4);
    r.batchKeyed = r.batchKeyed && keyed;
    r.batchWhite = r.batchWhite && white;
    r.vertices.insert(r.vertices.end(), v, v + 4);
    r.indices.insert(r.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    End();
}

namespace {

// Where a square lands: its window rectangle in the target's pixels. Drawn as one point sprite when
// the transform keeps it an upright square of a size the driver draws, with its centre inside the
// viewport (a point is clipped by its centre); nothing to draw when it lies wholly outside.
enum class SquareFate { Sprite, Quad, Nothing };

SquareFate PlaceSquare(const GpuVertex v[4], float& size) {
    GlRenderState& r = R();
    const RenderStates& st = r.states;
    // Smoothed only: where a texel edge meets the pixel centres, the point's texture coordinates may
    // round to the other texel, which smoothing turns into a difference of a unit at most.
    if (r.general || !r.sprites.name || !st.texture || !st.linear || Needs3DProgram() || r.s3d.cull)
        return SquareFate::Quad;
    const GpuVertex &a = v[0], &b = v[2];
    if (a.u != 0 || a.v != 0 || b.u != 1 || b.v != 1 || v[1].u != 1 || v[1].v != 0 || v[3].u != 0 ||
        v[3].v != 1)
        return SquareFate::Quad;
    for (int i = 1; i < 4; ++i)
        if (v[i].color != a.color || v[i].z != a.z) return SquareFate::Quad;
    if (!r.cardValid) {
        CardTransform(r.card);
        r.cardValid = true;
    }
    const float* m = r.card;
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) return SquareFate::Quad;
    // Window position of each corner (pixels of the target, rows top-down).
    float wx[4], wy[4];
    for (int i = 0; i < 4; ++i) {
        wx[i] =
            float(st.vx) + (m[0] * v[i].x + m[4] * v[i].y + m[8] * v[i].z + m[12] + 1) * 0.5f * float(st.vw);
        wy[i] =
            float(st.vy) + (m[1] * v[i].x + m[5] * v[i].y + m[9] * v[i].z + m[13] + 1) * 0.5f * float(st.vh);
    }
    const float x0 = wx[0], y0 = wy[0], x1 = wx[2], y1 = wy[2];
    // Turned, the box of two opposite corners does not hold the square: all four count.
    const float left = std::min({wx[0], wx[1], wx[2], wx[3]}), right = std::max({wx[0], wx[1], wx[2], wx[3]}),
                top = std::min({wy[0], wy[1], wy[2], wy[3]}), bottom = std::max({wy[0], wy[1], wy[2], wy[3]});
    if (right <= float(st.vx) || left >= float(st.vx + st.vw) || bottom <= float(st.vy) ||
        top >= float(st.vy + st.vh))
        return SquareFate::Nothing;
    constexpr float kSlack = 1e-3f;
    size = x1 - x0;
    const bool upright = std::fabs(wx[1] - x1) < kSlack && std::fabs(wy[1] - y0) < kSlack &&
                         std::fabs(wx[3] - x0) < kSlack && std::fabs(wy[3] - y1) < kSlack;
    if (!upright || !(size >= 1 && size <= r.spriteSizeMax) || std::fabs((y1 - y0) - size) > kSlack)
        return SquareFate::Quad;
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float cz = m[2] * a.x + m[6] * a.y + m[10] * a.z + m[14];
    if (!(cx > float(st.vx) && cx < float(st.vx + st.vw) && cy > float(st.vy) && cy < float(st.vy + st.vh) &&
          cz > -1 && cz < 1))
        return SquareFate::Quad;
    return SquareFate::Sprite;
}

} // namespace

void Platform_GpuDrawSquare(const GpuVertex v[4]) {
    if (!Ready()) return;
    float size = 0;
    switch (PlaceSquare(v, size)) {
    case SquareFate::Nothing:
        return;
    case SquareFate::Quad:
        Platform_GpuDrawQuad(v);
        return;
    case SquareFate::Sprite:
        break;
    }
    GlRenderState& r = R();
    BeginGeneral(BatchClass::Sprites, 1);
    GpuVertex c = v[0];
    c.x = (v[0].x + v[2].x) * 0.5f;
    c.y = (v[0].y + v[2].y) * 0.5f;
    c.u = size;
    c.v = 0;
    r.vertices.push_back(c);
    End();
}

void Platform_GpuFlush() {
    Flush();
}

int64_t Platform_GpuDrawCalls() {
    return R().drawCalls;
}

void Platform_GpuSetBatching(bool on) {
    Flush();
    R().batching = on;
}
