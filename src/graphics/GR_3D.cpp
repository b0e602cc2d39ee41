// 3D drawing over the device's 3D states: the camera and world transform handed over as one matrix,
// primitives and shapes drawn at once or recorded into a model's vertex lists.
#include "graphics/GR_3D.h"

#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "platform/Platform_Storage.h"
#include "core/Run_State.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The first number of a model file; GR3D_ModelParse refuses any file that starts with another.
constexpr int32_t kModelVersion = 100;

// A model's vertices as drawn: lists of triangles, lines and points, and which vertices were given a
// colour of their own (the others take the drawing colour of each draw).
struct RRecording {
    // Ready card vertices in the order Emit's indices gave: three per triangle, two per line, one
    // per point.
    std::vector<GpuVertex3D> lists[3]; // triangles, lines, points
    // Parallel to lists, one flag per vertex: true when the vertex carried its own colour, so
    // GR3D_ModelDraw knows which colours it may replace.
    std::vector<bool> given[3];
    // True once any recorded vertex took the drawing colour; while false the colour pass in
    // GR3D_ModelDraw is skipped.
    bool anyDrawingColor = false;
    uint32_t color = 0; // the drawing colour the vertices without a colour of their own hold
};

struct RModel {
    std::vector<RModelEntry> entries;
    // Built on the first draw and kept; GR3D_ModelClear and GR3D_ModelLoad drop it together with
    // the entries.
    std::unique_ptr<RRecording> recording;
};

// One per run, reached through G3; prim, primKind and primTexture hold the primitive gathered
// between Begin and End, and recordingInto is non-null only while GR3D_ModelDraw records a model.
struct Graphics3DState {
    RState3D s;
    GRCamera camera;
    int32_t primKind = 0, primTexture = -1;
    std::vector<RVertex3D> prim;
    RRecording* recordingInto = nullptr;
    // The index is the model id; a destroyed model leaves a null slot that GR3D_ModelCreate fills
    // again.
    std::vector<std::unique_ptr<RModel>> models;
    Graphics3DState() {
        camera.viewProjection = GRMatrix::Identity();
        // Until a camera is set the view-projection is identity, so points reach the card
        // unchanged.
        prim.reserve(1024);
    }
};

Graphics3DState& G3() {
    return g_Run->Get<Graphics3DState>();
}

void ToFloats(const GRMatrix& m, float out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = float(m.m[i]);
}

uint32_t VertexColor(const RVertex3D& v) {
    // An explicit colour is converted with its alpha; any other vertex takes the drawing colour at
    // the moment of conversion, which for a recording is the colour in force when the model was
    // first drawn.
    return v.explicitColor ? GR_DeviceColor(v.color, v.alpha) : Draw_State().color;
}

GpuVertex3D ToGpu(const RVertex3D& v) {
    return GpuVertex3D{float(v.x),  float(v.y),     float(v.z), float(v.nx), float(v.ny),
                       float(v.nz), VertexColor(v), float(v.u), float(v.v)};
}

// The vertex indices of a primitive as lists: which list (0 triangles, 1 lines, 2 points) and the
// order. A fan's triangles start at the centre; a strip's every second one swaps its first and third
// corner to keep the winding.
int32_t ListIndices(int32_t kind, int32_t n, std::vector<int32_t>& idx) {
    // Traces: a strip (5) of 5 vertices gives 0 1 2, 3 2 1, 2 3 4; a fan (6) of 5 gives 0 1 2, 0 2
    // 3, 0 3 4; a line list (2) of 5 gives 0 1, 2 3 and drops the last; too few vertices give no
    // indices.
    idx.clear();
    switch (kind) {
    case 1:
        for (int32_t i = 0; i < n; ++i) idx.push_back(i);
        return 2;
    case 2:
        for (int32_t i = 0; i + 1 < n; i += 2) idx.insert(idx.end(), {i, i + 1});
        return 1;
    case 3:
        for (int32_t i = 0; i + 1 < n; ++i) idx.insert(idx.end(), {i, i + 1});
        return 1;
    case 4:
        for (int32_t i = 0; i + 2 < n; i += 3) idx.insert(idx.end(), {i, i + 1, i + 2});
        return 0;
    case 5:
        for (int32_t i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0)
                idx.insert(idx.end(), {i, i + 1, i + 2});
            else
                idx.insert(idx.end(), {i + 2, i + 1, i});
        }
        return 0;
    case 6:
        for (int32_t i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, i, i + 1});
        return 0;
    default:
        // Unknown kinds give -1, which Emit takes as nothing to draw.
        return -1;
    }
}

// Indexed by the list number that ListIndices returns.
constexpr GpuPrimitive kListKinds[3] = {GpuPrimitive::TriangleList, GpuPrimitive::LineList,
                                        GpuPrimitive::PointList};

void SelectTexture(int32_t tex) {
    const RTextureSlot* t = GR_Texture_Get(tex);
    // An unknown id binds 0 in place of a texture.
    Platform_GpuSetTexture(t ? t->gpu : 0);
}

// Draws the vertices as the kind says, or records them when a model is being recorded.
void Emit(int32_t kind, const std::vector<RVertex3D>& vs, int32_t tex) {
    Graphics3DState& g = G3();
    // Scratch storage kept across calls on the same thread and reused by each draw; ListIndices
    // and the clear below empty it first.
    static thread_local std::vector<int32_t> idx;
    const int32_t list = ListIndices(kind, int32_t(vs.size()), idx);
    if (list < 0 || idx.empty()) return;
    // While a model records, vertices are converted and appended instead of drawn, and neither
    // transform nor texture is sent to the device.
    if (RRecording* rec = g.recordingInto) {
        for (int32_t i : idx) {
            rec->lists[list].push_back(ToGpu(vs[size_t(i)]));
            rec->given[list].push_back(vs[size_t(i)].explicitColor);
            rec->anyDrawingColor = rec->anyDrawingColor || !vs[size_t(i)].explicitColor;
        }
        return;
    }
    static thread_local std::vector<GpuVertex3D> out;
    out.clear();
    for (int32_t i : idx) out.push_back(ToGpu(vs[size_t(i)]));
    // The transform and states go to the device before each immediate draw, then the texture is
    // bound for the draw and unbound after it.
    GR_Apply3D();
    SelectTexture(tex);
    Platform_GpuDraw3D(kListKinds[list], out.data(), int32_t(out.size()));
    Platform_GpuSetTexture(0);
}

// Shapes gather their triangles here and draw them with repeating texture coordinates.
struct ShapeBuilder {
    std::vector<RVertex3D> tris;
    // A face of four corners (a fan), all with one normal.
    void Face(const double p[4][3], const double uv[4][2], double nx, double ny, double nz) {
        // Corners 0 1 2 and 0 2 3: two triangles sharing the diagonal from 0 to 2, in the corners'
        // winding.
        static const int kFan[6] = {0, 1, 2, 0, 2, 3};
        for (int k : kFan) Vertex(p[k][0], p[k][1], p[k][2], nx, ny, nz, uv[k][0], uv[k][1]);
    }
    void Vertex(double x, double y, double z, double nx, double ny, double nz, double u, double v) {
        // The colour is left not explicit, so shape vertices always take the drawing colour.
        RVertex3D r{x, y, z, nx, ny, nz, u, v};
        tris.push_back(r);
    }
    void Emit(int32_t tex) {
        // Repeat is forced on so that u, v beyond 1 tile, then set back from the draw state; kind
        // 4 makes one triangle of every three vertices.
        Platform_GpuSetTextureRepeat(true);
        ::Emit(4, tris, tex);
        Platform_GpuSetTextureRepeat(Draw_State().repeat);
    }
};

int32_t Steps(int32_t steps) {
    // Bounds the segment count: 0 gives 3, 200 gives 128.
    return std::clamp(steps, 3, 128);
}

RModel* Model(int32_t ind) {
    auto& ms = G3().models;
    // Null for a negative, too large or destroyed id; each model function below checks this first
    // and does nothing on null.
    return ind >= 0 && size_t(ind) < ms.size() ? ms[size_t(ind)].get() : nullptr;
}

} // namespace

bool GRMatrix::IsIdentity() const {
    static const GRMatrix kIdentity;
    // Compares bytes against a default matrix, so only an exact identity counts; one with -0.0 in
    // place of 0 takes the multiply path in GR_Apply3D, which gives the same points.
    return std::memcmp(m, kIdentity.m, sizeof m) == 0;
}

GRMatrix operator*(const GRMatrix& a, const GRMatrix& b) {
    GRMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            // Entry (i, j) is row i of a times column j of b; with row vectors p (a b) applies a
            // first, so world * viewProjection places a point in the world before the camera sees
            // it.
            for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}

namespace {

// From the depth range 0..1 onto the card's -1..1.
GRMatrix ToCardDepth(GRMatrix p) {
    // Each row's depth column becomes 2z - w, so a depth z/w of 0 goes to -1, 0.5 to 0 and 1 to 1.
    for (int i = 0; i < 4; ++i) p.m[i * 4 + 2] = 2 * p.m[i * 4 + 2] - p.m[i * 4 + 3];
    return p;
}

} // namespace

bool GR_LookAt(double ex, double ey, double ez, double tx, double ty, double tz, double ux, double uy,
               double uz, GRMatrix& m) {
    double z[3] = {tx - ex, ty - ey, tz - ez};
    const double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    // The !(zl > 0) form also refuses NaN, and the length is checked before anything is divided by
    // it.
    if (!(zl > 0) || !std::isfinite(zl)) return false;
    for (double& c : z) c /= zl;
    // The right axis is up cross forward and is zero when up runs along the view; y = z cross x is
    // then unit length already, since z and x are unit and at right angles.
    double x[3] = {uy * z[2] - uz * z[1], uz * z[0] - ux * z[2], ux * z[1] - uy * z[0]};
    const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    if (!(xl > 0) || !std::isfinite(xl)) return false;
    for (double& c : x) c /= xl;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    GRMatrix r;
    // The axes go in as columns, so a row vector's dot products with x, y and z give its eye
    // coordinates.
    for (int i = 0; i < 3; ++i) {
        r.m[i * 4 + 0] = x[i];
        r.m[i * 4 + 1] = y[i];
        r.m[i * 4 + 2] = z[i];
        r.m[i * 4 + 3] = 0;
    }
    // The bottom row moves the eye to the origin. Example: eye (0, 0, -10), target the origin, up
    // (0, 1, 0) give x (1, 0, 0), y (0, 1, 0), z (0, 0, 1) and m[14] = 10, so the eye maps to 0.
    r.m[12] = -(x[0] * ex + x[1] * ey + x[2] * ez);
    r.m[13] = -(y[0] * ex + y[1] * ey + y[2] * ez);
    r.m[14] = -(z[0] * ex + z[1] * ey + z[2] * ez);
    r.m[15] = 1;
    m = r;
    return true;
}

GRMatrix GR_Ortho(double w, double h, double zn, double zf) {
    GRMatrix p;
    // Depth z maps to (z - zn)/(zf - zn), so zn gives 0 and zf gives 1 before ToCardDepth; m[15]
    // stays 1, keeping w at 1.
    p.m[0] = 2 / w, p.m[5] = 2 / h, p.m[10] = 1 / (zf - zn), p.m[14] = zn / (zn - zf);
    return ToCardDepth(p);
}

GRMatrix GR_Perspective(double w, double h, double zn, double zf) {
    GRMatrix p;
    // m[11] = 1 copies eye z into w; depth z*zf/(zf - zn) + zn*zf/(zn - zf) divided by w gives 0
    // at zn and 1 at zf.
    p.m[0] = 2 * zn / w, p.m[5] = 2 * zn / h, p.m[10] = zf / (zf - zn), p.m[11] = 1;
    p.m[14] = zn * zf / (zn - zf), p.m[15] = 0;
    return ToCardDepth(p);
}

GRMatrix GR_PerspectiveFov(double fovy, double aspect, double zn, double zf) {
    // ys is the cotangent of half the vertical field: fovy pi/2 gives ys 1, and an aspect of 2
    // then gives xs 0.5.
    const double ys = 1 / std::tan(fovy / 2), xs = ys / aspect;
    GRMatrix p;
    p.m[0] = xs, p.m[5] = ys, p.m[10] = zf / (zf - zn), p.m[11] = 1;
    p.m[14] = -zn * zf / (zf - zn), p.m[15] = 0;
    return ToCardDepth(p);
}

const GRCamera& GR_GetCamera() {
    return G3().camera;
}

void GR_SetCamera(const GRCamera& c) {
    // The device sees the new camera at once through GR_Apply3D.
    G3().camera = c;
    GR_Apply3D();
}

RState3D& GR_State3D() {
    return G3().s;
}

void GR_Apply3D() {
    Graphics3DState& g = G3();
    const RState3D& s = g.s;
    float m[16];
    // An identity world skips the product, so the stored viewProjection reaches the device exactly
    // as it was computed.
    ToFloats(s.world.IsIdentity() ? g.camera.viewProjection : s.world * g.camera.viewProjection, m);
    Platform_GpuSetTransform(m);
    Gpu3DStates d;
    // Depth testing needs both the 3D mode and hidden; depth writing and alpha testing follow the
    // depth test, so none of these three is on outside 3D mode.
    d.depthTest = s.mode && s.hidden;
    d.depthWrite = d.depthTest && s.zwrite;
    d.alphaTest = d.depthTest;
    d.cull = s.culling;
    d.lighting = s.lighting;
    d.flat = !s.smooth;
    d.fog = s.fog;
    // The lowest byte fills the first channel and the third byte the last: 0x0000FF gives 1, 0, 0.
    auto rgb = [](int32_t c, float out[3]) {
        out[0] = float(c & 0xFF) / 255, out[1] = float((c >> 8) & 0xFF) / 255,
        out[2] = float((c >> 16) & 0xFF) / 255;
    };
    rgb(s.fogColor, d.fogColor);
    d.fogStart = float(s.fogStart);
    d.fogEnd = float(s.fogEnd);
    rgb(s.ambient, d.ambient);
    std::copy(std::begin(s.lights), std::end(s.lights), d.lights);
    ToFloats(s.world, d.world);
    ToFloats(g.camera.view, d.view);
    Platform_GpuSet3D(d);
}

void GR_Reset3D() {
    Graphics3DState& g = G3();
    // Every RState3D default comes back, including an empty stack and identity world; the 2D
    // drawing depth is zeroed before the states are sent.
    g.s = RState3D{};
    Draw_State().depth = 0;
    GR_Apply3D();
}

void GR3D_PrimitiveBegin(int32_t kind, int32_t tex) {
    Graphics3DState& g = G3();
    g.primKind = kind;
    g.primTexture = tex;
    // The previous primitive's vertices are dropped here, not at its end.
    g.prim.clear();
}

void GR3D_Vertex(const RVertex3D& v) {
    Graphics3DState& g = G3();
    // Vertices past kMaxPrimitiveVertices3D are dropped without a report.
    if (int32_t(g.prim.size()) < kMaxPrimitiveVertices3D) g.prim.push_back(v);
}

void GR3D_PrimitiveEnd() {
    Graphics3DState& g = G3();
    // Draws or records with the kind and texture saved by Begin; the vertices stay until the next
    // Begin.
    Emit(g.primKind, g.prim, g.primTexture);
}

void GR3D_Block(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex, double hrep,
                double vrep) {
    ShapeBuilder b;
    // Each face maps the texture hrep times across and vrep times down.
    const double uv[4][2] = {{0, 0}, {hrep, 0}, {hrep, vrep}, {0, vrep}};
    // Each face wound the same way seen from outside; the first at z1, the second at z2.
    const double faces[6][4][3] = {
        {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}},
        {{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}},
        {{x1, y2, z2}, {x1, y2, z1}, {x1, y1, z1}, {x1, y1, z2}},
        {{x2, y1, z2}, {x2, y1, z1}, {x2, y2, z1}, {x2, y2, z2}},
        {{x1, y1, z2}, {x1, y1, z1}, {x2, y1, z1}, {x2, y1, z2}},
        {{x2, y2, z2}, {x2, y2, z1}, {x1, y2, z1}, {x1, y2, z2}},
    };
    const double normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    // Six faces of two triangles each make 36 vertices in one triangle list.
    for (int f = 0; f < 6; ++f) b.Face(faces[f], uv, normals[f][0], normals[f][1], normals[f][2]);
    b.Emit(tex);
}

void GR3D_Cylinder(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex, double hrep,
                   double vrep, bool closed, int32_t steps, bool cone) {
    steps = Steps(steps);
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    ShapeBuilder b;
    for (int32_t i = 0; i < steps; ++i) {
        // Each step spans one slice of the ellipse; with 4 steps the slices are 90 degrees wide.
        const double a0 = 2 * kPi * i / steps, a1 = 2 * kPi * (i + 1) / steps;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        const double u0 = hrep * i / steps, u1 = hrep * (i + 1) / steps;
        // A cone brings the top ring to the centre, so the side triangles meet at one point at z2.
        const double top0x = cone ? cx : cx + rx * c0, top0y = cone ? cy : cy + ry * s0;
        const double top1x = cone ? cx : cx + rx * c1, top1y = cone ? cy : cy + ry * s1;
        // Two side triangles per slice with a horizontal normal; u runs from 0 to hrep round the
        // ellipse, v is 0 at z2 and vrep at z1.
        b.Vertex(top0x, top0y, z2, c0, s0, 0, u0, 0);
        b.Vertex(cx + rx * c0, cy + ry * s0, z1, c0, s0, 0, u0, vrep);
        b.Vertex(cx + rx * c1, cy + ry * s1, z1, c1, s1, 0, u1, vrep);
        b.Vertex(top0x, top0y, z2, c0, s0, 0, u0, 0);
        b.Vertex(cx + rx * c1, cy + ry * s1, z1, c1, s1, 0, u1, vrep);
        b.Vertex(top1x, top1y, z2, c1, s1, 0, u1, 0);
        // Caps fit the ellipse into the texture square, centre at half of hrep and vrep; the
        // bottom cap at z1 faces -z, and the top at z2 faces +z and is skipped for a cone.
        if (closed) {
            b.Vertex(cx, cy, z1, 0, 0, -1, 0.5 * hrep, 0.5 * vrep);
            b.Vertex(cx + rx * c1, cy + ry * s1, z1, 0, 0, -1, (0.5 + 0.5 * c1) * hrep,
                     (0.5 + 0.5 * s1) * vrep);
            b.Vertex(cx + rx * c0, cy + ry * s0, z1, 0, 0, -1, (0.5 + 0.5 * c0) * hrep,
                     (0.5 + 0.5 * s0) * vrep);
            if (!cone) {
                b.Vertex(cx, cy, z2, 0, 0, 1, 0.5 * hrep, 0.5 * vrep);
                b.Vertex(cx + rx * c0, cy + ry * s0, z2, 0, 0, 1, (0.5 + 0.5 * c0) * hrep,
                         (0.5 + 0.5 * s0) * vrep);
                b.Vertex(cx + rx * c1, cy + ry * s1, z2, 0, 0, 1, (0.5 + 0.5 * c1) * hrep,
                         (0.5 + 0.5 * s1) * vrep);
            }
        }
    }
    // With 4 steps a closed cylinder gives 8 side and 8 cap triangles.
    b.Emit(tex);
}

void GR3D_Ellipsoid(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex,
                    double hrep, double vrep, int32_t steps) {
    steps = Steps(steps);
    // Rings of latitude number half the steps, at least 2: 24 steps give 12 rings and 24 * 12 * 2
    // = 576 triangles.
    const int32_t rings = std::max(2, steps / 2);
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
    const double rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
    ShapeBuilder b;
    auto point = [&](int32_t i, int32_t j) {
        // th goes round the z axis and ph from the +z pole (0) to the -z pole (pi); the normal is
        // the unit sphere direction, and u, v step evenly over steps and rings.
        const double th = 2 * kPi * i / steps, ph = kPi * j / rings;
        const double nx = std::sin(ph) * std::cos(th), ny = std::sin(ph) * std::sin(th), nz = std::cos(ph);
        b.Vertex(cx + rx * nx, cy + ry * ny, cz + rz * nz, nx, ny, nz, hrep * i / steps, vrep * j / rings);
    };
    for (int32_t j = 0; j < rings; ++j)
        for (int32_t i = 0; i < steps; ++i) {
            // Two triangles per cell between rings j and j + 1; at a pole one of them has two
            // corners at the same place and zero area.
            point(i, j), point(i, j + 1), point(i + 1, j + 1);
            point(i, j), point(i + 1, j + 1), point(i + 1, j);
        }
    b.Emit(tex);
}

void GR3D_Wall(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex, double hrep,
               double vrep) {
    // A base of zero length gives no direction for the normal, so nothing is drawn.
    if (x1 == x2 && y1 == y2) return;
    const double len = std::hypot(x2 - x1, y2 - y1);
    const double p[4][3] = {{x1, y1, z1}, {x2, y2, z1}, {x2, y2, z2}, {x1, y1, z2}};
    const double uv[4][2] = {{0, 0}, {hrep, 0}, {hrep, vrep}, {0, vrep}};
    ShapeBuilder b;
    // The normal is the base direction turned a quarter turn: from (0, 0) to (10, 0) it is (0, -1,
    // 0).
    b.Face(p, uv, (y2 - y1) / len, -(x2 - x1) / len, 0);
    b.Emit(tex);
}

void GR3D_Floor(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex, double hrep,
                double vrep) {
    // z1 sits at the x1 edge and z2 at the x2 edge, so the floor slopes along x when they differ;
    // the normal stays (0, 0, 1) either way.
    const double p[4][3] = {{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z2}, {x2, y1, z2}};
    const double uv[4][2] = {{0, 0}, {0, vrep}, {hrep, vrep}, {hrep, 0}};
    ShapeBuilder b;
    b.Face(p, uv, 0, 0, 1);
    b.Emit(tex);
}

int32_t GR3D_ModelCreate() {
    auto& ms = G3().models;
    size_t i = 0;
    while (i < ms.size() && ms[i]) ++i;
    if (i == ms.size()) ms.emplace_back();
    ms[i] = std::make_unique<RModel>();
    return int32_t(i);
}

bool GR3D_ModelExists(int32_t ind) {
    return Model(ind) != nullptr;
}

void GR3D_ModelDestroy(int32_t ind) {
    // The slot stays behind as null, so later ids do not move.
    if (Model(ind)) G3().models[size_t(ind)].reset();
}

void GR3D_ModelClear(int32_t ind) {
    // Replaced by an empty model, which drops the entries and any recording.
    if (RModel* m = Model(ind)) *m = RModel{};
}

void GR3D_ModelAdd(int32_t ind, const RModelEntry& e) {
    if (RModel* m = Model(ind)) m->entries.push_back(e);
}

const std::vector<RModelEntry>* GR3D_ModelEntries(int32_t ind) {
    RModel* m = Model(ind);
    // Null for a missing model; otherwise points into that model's own list.
    return m ? &m->entries : nullptr;
}

bool GR3D_ModelSave(int32_t ind, const std::string& fname) {
    RModel* m = Model(ind);
    if (!m) return false;
    // Numbers in the C form whatever the user's locale: the file goes between machines.
    std::string text = std::to_string(kModelVersion) + "\n" + std::to_string(m->entries.size()) + "\n";
    char buf[64];
    for (const RModelEntry& e : m->entries) {
        text += std::to_string(e.kind);
        for (double a : e.arg) {
            auto r =
                std::to_chars(buf, buf + sizeof buf, std::isfinite(a) ? a : 0.0, std::chars_format::fixed, 4);
            text += ' ';
            text.append(buf, r.ptr);
        }
        text += '\n';
    }
    // The old file stays whole until the new one is.
    return Platform_WriteFileAtomic(fname, text);
}

bool GR3D_ModelParse(const std::string& text, std::vector<RModelEntry>& entries) {
    entries.clear();
    const char* p = text.data();
    // Any whitespace, line ends included, separates numbers, so the line layout itself is not
    // checked.
    const char* end = p + text.size();
    auto skip = [&] {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    };
    auto real = [&](double& v) {
        skip();
        // from_chars takes no leading plus, so one is skipped here; NaN and infinity are then
        // refused.
        if (p < end && *p == '+') ++p;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc() || !std::isfinite(v)) return false;
        p = r.ptr;
        return true;
    };
    double version = 0, count = 0;
    // The version must be exactly kModelVersion and the count a whole number of zero or more.
    if (!real(version) || version != kModelVersion || !real(count) || count < 0 || count != std::floor(count))
        return false;
    // Each entry takes at least 22 characters, so a count the text cannot hold is refused at once.
    if (count > double(text.size()) / 22 + 1) return false;
    // Filled apart and moved in only at the end, so on any failure entries stays as cleared above.
    std::vector<RModelEntry> read(static_cast<size_t>(count));
    for (RModelEntry& e : read) {
        double kind = 0;
        // A kind must be whole and within 1e9 either way, so the cast to int32_t holds it.
        if (!real(kind) || kind != std::floor(kind) || std::fabs(kind) > 1e9) return false;
        e.kind = int32_t(kind);
        for (double& a : e.arg)
            if (!real(a)) return false;
    }
    // Text after the last counted entry is not read.
    entries = std::move(read);
    return true;
}

bool GR3D_ModelLoad(int32_t ind, const std::string& fname) {
    RModel* m = Model(ind);
    if (!m) return false;
    *m = RModel{};
    // The model is emptied before the file is opened, so a missing or unreadable file leaves it
    // empty.
    std::ifstream f(fname, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    // The whole file is read at once; binary mode keeps the bytes as they are, and the parser
    // skips carriage returns.
    ss << f.rdbuf();
    return GR3D_ModelParse(ss.str(), m->entries);
}

void GR3D_ModelDraw(int32_t ind, double x, double y, double z, int32_t tex) {
    RModel* m = Model(ind);
    if (!m) return;
    Graphics3DState& g = G3();
    const uint32_t color = Draw_State().color;
    // The entries are replayed only on the first draw after creation, clearing or loading; the
    // recording then serves every later draw.
    if (!m->recording) {
        m->recording = std::make_unique<RRecording>();
        m->recording->color = color;
        // Turns Emit from drawing into recording for every GR3D call in the loop, until it is
        // reset after the loop.
        g.recordingInto = m->recording.get();
        for (const RModelEntry& e : m->entries) {
            const double* a = e.arg;
            RVertex3D v{a[0], a[1], a[2]};
            switch (e.kind) {
            case 0:
                // The primitive kind is argument 0; the texture is not kept in the recording,
                // which draws with the texture given at each draw.
                GR3D_PrimitiveBegin(int32_t(a[0]), tex);
                break;
            case 1:
                GR3D_PrimitiveEnd();
                break;
            case 2:
                GR3D_Vertex(v);
                break;
            case 3:
                v.explicitColor = true, v.color = int32_t(a[3]), v.alpha = a[4], GR3D_Vertex(v);
                break;
            case 4:
                v.u = a[3], v.v = a[4], GR3D_Vertex(v);
                break;
            case 5:
                v.u = a[3], v.v = a[4], v.explicitColor = true, v.color = int32_t(a[5]), v.alpha = a[6];
                GR3D_Vertex(v);
                break;
            case 6:
                v.nx = a[3], v.ny = a[4], v.nz = a[5], GR3D_Vertex(v);
                break;
            case 7:
                v.nx = a[3], v.ny = a[4], v.nz = a[5], v.explicitColor = true, v.color = int32_t(a[6]);
                v.alpha = a[7], GR3D_Vertex(v);
                break;
            case 8:
                v.nx = a[3], v.ny = a[4], v.nz = a[5], v.u = a[6], v.v = a[7], GR3D_Vertex(v);
                break;
            case 9:
                v.nx = a[3], v.ny = a[4], v.nz = a[5], v.u = a[6], v.v = a[7], v.explicitColor = true;
                v.color = int32_t(a[8]), v.alpha = a[9], GR3D_Vertex(v);
                break;
            case 10:
                GR3D_Block(a[0], a[1], a[2], a[3], a[4], a[5], tex, a[6], a[7]);
                break;
            case 11:
            case 12:
                // Argument 8 of at least 0.5 closes the ends; kind 12 makes a cone.
                GR3D_Cylinder(a[0], a[1], a[2], a[3], a[4], a[5], tex, a[6], a[7], a[8] >= 0.5, int32_t(a[9]),
                              e.kind == 12);
                break;
            case 13:
                GR3D_Ellipsoid(a[0], a[1], a[2], a[3], a[4], a[5], tex, a[6], a[7], int32_t(a[8]));
                break;
            case 14:
                GR3D_Wall(a[0], a[1], a[2], a[3], a[4], a[5], tex, a[6], a[7]);
                break;
            case 15:
                GR3D_Floor(a[0], a[1], a[2], a[3], a[4], a[5], tex, a[6], a[7]);
                break;
            default:
                break; // kinds this runner does not know stay in the model and draw nothing
            }
        }
        // Recording ends here, so primitives drawn after this reach the device again.
        g.recordingInto = nullptr;
    }
    RRecording& r = *m->recording;
    // Vertices that took the drawing colour take the one in force now.
    if (r.anyDrawingColor && r.color != color) {
        for (int l = 0; l < 3; ++l)
            for (size_t i = 0; i < r.lists[l].size(); ++i)
                if (!r.given[l][i]) r.lists[l][i].color = color;
        r.color = color;
    }
    RState3D& s = g.s;
    const GRMatrix world = s.world;
    GRMatrix t;
    // A translation in the bottom row; t * world moves the model in its own space before the
    // existing world transform applies.
    t.m[12] = x, t.m[13] = y, t.m[14] = z;
    s.world = t * world;
    GR_Apply3D();
    SelectTexture(tex);
    // Repeat is on and the draw's texture bound for all three lists, then both are set back.
    Platform_GpuSetTextureRepeat(true);
    for (int l = 0; l < 3; ++l)
        if (!r.lists[l].empty())
            Platform_GpuDraw3D(kListKinds[l], r.lists[l].data(), int32_t(r.lists[l].size()));
    Platform_GpuSetTextureRepeat(Draw_State().repeat);
    Platform_GpuSetTexture(0);
    // The world transform is restored and sent again, so the offset does not stay for later
    // drawing.
    s.world = world;
    GR_Apply3D();
}
