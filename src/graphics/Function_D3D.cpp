// Built-in functions of 3D drawing: the mode and its states, projections, the world transform and its
// stack, lights, primitives, shapes and models. Angles are in degrees; rotations turn counter-clockwise
// on the y-down screen.
#include "graphics/GR_3D.h"
#include "graphics/GR_Draw.h"
#include "graphics/Graphics_Texts.h"
#include "core/Run_Secure.h"
#include "script/Function_Args.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Used to convert degrees to radians.
constexpr double kPi = 3.14159265358979323846;
// d3d_set_depth clamps the drawing depth to plus or minus this value.
constexpr double kDepthLimit = 16000;

// A rotation by angle degrees about an axis of unit length.
GRMatrix Rotation(double ax, double ay, double az, double degrees) {
    // Uses the axis–angle form for the 3x3 part only; the other entries keep what GRMatrix's
    // default holds. The negated angle makes positive degrees turn counter-clockwise on the y-down
    // screen. Example: z axis, 90 degrees gives c=0, s=-1, so r1=-1 and r4=1; the row vector
    // (1,0,0) maps to (0,-1,0), which points up on screen.
    const double a = degrees * -kPi / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
    GRMatrix m;
    double* r = m.m;
    r[0] = t * ax * ax + c, r[1] = t * ax * ay + s * az, r[2] = t * ax * az - s * ay;
    r[4] = t * ax * ay - s * az, r[5] = t * ay * ay + c, r[6] = t * ay * az + s * ax;
    r[8] = t * ax * az + s * ay, r[9] = t * ay * az - s * ax, r[10] = t * az * az + c;
    return m;
}
GRMatrix Translation(double x, double y, double z) {
    GRMatrix m;
    // Translation sits in entries 12 to 14, so points are row vectors multiplied on the left of a
    // matrix.
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}
GRMatrix Scaling(double x, double y, double z) {
    GRMatrix m;
    m.m[0] = x, m.m[5] = y, m.m[10] = z;
    return m;
}
// The axis given normalised; false for a zero or non-finite axis, which turns about nothing.
bool Axis(const CArgs& a, double& x, double& y, double& z) {
    // NaN fails !(l > 0) and an infinite length fails isfinite. Example: (0,0,2) has l=2 and
    // becomes (0,0,1).
    x = a.Real(0), y = a.Real(1), z = a.Real(2);
    const double l = std::sqrt(x * x + y * y + z * z);
    if (!(l > 0) || !std::isfinite(l)) return false;
    x /= l, y /= l, z /= l;
    return true;
}

// The one 3D state that every function here reads and writes.
RState3D& S() {
    return GR_State3D();
}
// The world matrix reaches drawing only through GR_Apply3D, so every change made through SetWorld
// is applied at once.
void SetWorld(const GRMatrix& m) {
    S().world = m;
    GR_Apply3D();
}
void AddWorld(const GRMatrix& m) {
    // With row vectors, world*m applies m after the current transform. For example, a rotation
    // added after a translation turns the already-moved geometry about the origin.
    SetWorld(S().world * m);
}

ZV_FUNCTION(f_d3d_start) {
    RState3D& s = S();
    // Starting turns on 3D mode, perspective and hidden-surface removal together.
    s.mode = s.perspective = s.hidden = true;
    GR_Apply3D();
}
ZV_FUNCTION(f_d3d_end) {
    RState3D& s = S();
    s.mode = s.perspective = s.hidden = false;
    // The depth is reset here because d3d_set_depth keeps it at 0 outside 3D mode.
    Draw_State().depth = 0;
    GR_Apply3D();
}
// Builds a setter that stores one boolean argument in a state field and applies the state.
#define ZV_D3D_FLAG(fn, field)                                                                               \
    ZV_FUNCTION(fn) {                                                                                        \
        S().field = CArgs{args, argc}.Bool(0);                                                               \
        GR_Apply3D();                                                                                        \
    }
ZV_D3D_FLAG(f_d3d_set_perspective, perspective)
ZV_D3D_FLAG(f_d3d_set_hidden, hidden)
ZV_D3D_FLAG(f_d3d_set_zwriteenable, zwrite)
ZV_D3D_FLAG(f_d3d_set_lighting, lighting)
ZV_D3D_FLAG(f_d3d_set_shading, smooth)
ZV_D3D_FLAG(f_d3d_set_culling, culling)
#undef ZV_D3D_FLAG

ZV_FUNCTION(f_d3d_set_depth) {
    CArgs a{args, argc};
    const double d = a.Real(0);
    // Outside 3D mode, or for NaN (d != d), the depth becomes 0. Otherwise it is clamped, so 20000
    // becomes 16000 and -500 stays -500.
    Draw_State().depth = !S().mode || d != d ? 0 : std::clamp(d, -kDepthLimit, kDepthLimit);
}
ZV_FUNCTION(f_d3d_set_fog) {
    // The fog settings are stored as given, without checks.
    CArgs a{args, argc};
    RState3D& s = S();
    s.fog = a.Bool(0);
    s.fogColor = a.Color(1);
    s.fogStart = a.Real(2);
    s.fogEnd = a.Real(3);
    GR_Apply3D();
}

// Primitives and their vertices, the fields of each kind in order.
ZV_FUNCTION(f_d3d_primitive_begin) {
    // -1 is passed in place of a texture id.
    GR3D_PrimitiveBegin(CArgs{args, argc}.Int32(0), -1);
}
ZV_FUNCTION(f_d3d_primitive_begin_texture) {
    CArgs a{args, argc};
    GR3D_PrimitiveBegin(a.Int32(0), a.Int32(1));
}
ZV_FUNCTION(f_d3d_primitive_end) {
    GR3D_PrimitiveEnd();
}

// A vertex from the arguments from `first` on: position, then normal, texture and colour as the kind
// has them.
RVertex3D VertexArgs(const CArgs& a, int first, bool normal, bool texture, bool color) {
    // Arguments are read in order: x, y, z, then nx, ny, nz, then u, v, then colour and alpha,
    // skipping groups the kind lacks. Example: the normal-texture-colour form reads 10 arguments,
    // matching its table count.
    RVertex3D v{a.Real(first), a.Real(first + 1), a.Real(first + 2)};
    int i = first + 3;
    if (normal) v.nx = a.Real(i), v.ny = a.Real(i + 1), v.nz = a.Real(i + 2), i += 3;
    if (texture) v.u = a.Real(i), v.v = a.Real(i + 1), i += 2;
    if (color) v.explicitColor = true, v.color = a.Color(i), v.alpha = a.Real(i + 1);
    return v;
}
// The entry kind of a vertex (2..9) from what it carries.
int32_t VertexKind(bool normal, bool texture, bool color) {
    // Model entry kinds: 0 begins a primitive, 1 ends one, 2 to 9 are vertices and 10 to 15 are
    // shapes. Example: normal and texture without colour gives 8.
    return normal ? (texture ? (color ? 9 : 8) : (color ? 7 : 6))
                  : (texture ? (color ? 5 : 4) : (color ? 3 : 2));
}

template <bool N, bool T, bool C> ZV_FUNCTION(f_d3d_vertex) {
    GR3D_Vertex(VertexArgs(CArgs{args, argc}, 0, N, T, C));
}
template <bool N, bool T, bool C> ZV_FUNCTION(f_d3d_model_vertex) {
    CArgs a{args, argc};
    RModelEntry e;
    e.kind = VertexKind(N, T, C);
    // Argument 0 is the model, so the reals start at 1. Example: normal, texture and colour give n
    // = 3+3+2+2 = 10, read from arguments 1 to 10, matching the table's 11. The colour is stored
    // as a plain real here, not through Color().
    const int n = 3 + (N ? 3 : 0) + (T ? 2 : 0) + (C ? 2 : 0);
    for (int i = 0; i < n; ++i) e.arg[i] = a.Real(1 + i);
    GR3D_ModelAdd(a.Int32(0), e);
}

// Shapes: the box, then texture, repeats, and closed and steps where the shape has them.
ZV_FUNCTION(f_d3d_draw_block) {
    CArgs a{args, argc};
    // Reals 0 to 5 are the box corners, 6 is the texture, and 7 and 8 are the repeats; the wall
    // and floor functions take the same order.
    GR3D_Block(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Int32(6), a.Real(7),
               a.Real(8));
}
template <bool Cone> ZV_FUNCTION(f_d3d_draw_round) {
    CArgs a{args, argc};
    // The cone and the cylinder share every argument; only the flag differs.
    GR3D_Cylinder(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Int32(6), a.Real(7),
                  a.Real(8), a.Bool(9), a.Int32(10), Cone);
}
ZV_FUNCTION(f_d3d_draw_ellipsoid) {
    CArgs a{args, argc};
    GR3D_Ellipsoid(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Int32(6), a.Real(7),
                   a.Real(8), a.Int32(9));
}
ZV_FUNCTION(f_d3d_draw_wall) {
    CArgs a{args, argc};
    GR3D_Wall(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Int32(6), a.Real(7),
              a.Real(8));
}
ZV_FUNCTION(f_d3d_draw_floor) {
    CArgs a{args, argc};
    GR3D_Floor(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Int32(6), a.Real(7),
               a.Real(8));
}

// Projections.
ZV_FUNCTION(f_d3d_set_projection) {
    CArgs a{args, argc};
    // The camera is copied and only its view is replaced. A failed GR_LookAt returns before
    // anything is stored, so the camera stays as it was.
    GRCamera c = GR_GetCamera();
    if (!GR_LookAt(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6), a.Real(7),
                   a.Real(8), c.view))
        return;
    // The projection is kept, and the combined matrix is rebuilt from the new view.
    c.viewProjection = c.view * c.projection;
    GR_SetCamera(c);
}
ZV_FUNCTION(f_d3d_set_projection_ext) {
    CArgs a{args, argc};
    GRCamera c = GR_GetCamera();
    if (!GR_LookAt(a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6), a.Real(7),
                   a.Real(8), c.view))
        return;
    const double angle = a.Real(9), aspect = a.Real(10), zn = a.Real(11), zf = a.Real(12);
    // A near plane at or behind the eye, a flat or turned-over field or no aspect gives no projection:
    // only the view changes then, as when the planes are equal.
    if (zn != zf && zn > 0 && zf > 0 && angle > 0 && angle < 180 && aspect > 0 && std::isfinite(aspect))
        c.projection = GR_PerspectiveFov(angle * kPi / 180, aspect, zn, zf);
    c.viewProjection = c.view * c.projection;
    GR_SetCamera(c);
}
// The 2D projections for a view rectangle, orthographic or with perspective.
template <bool Perspective> ZV_FUNCTION(f_d3d_set_projection_2d) {
    CArgs a{args, argc};
    RState3D& s = S();
    // Perspective and mode are switched only for the call so GR_SetProjection builds the wanted
    // kind, then both are restored. The orthographic form leaves mode as it was.
    const bool was = s.perspective, mode = s.mode;
    s.perspective = Perspective;
    s.mode = Perspective || mode;
    // Argument 4 is passed first, then 2, 3, 0 and 1, in the order GR_SetProjection takes them.
    GR_SetProjection(a.Real(4), a.Real(2), a.Real(3), a.Real(0), a.Real(1));
    s.perspective = was;
    s.mode = mode;
}

// The world transform.
ZV_FUNCTION(f_d3d_transform_set_identity) {
    SetWorld(GRMatrix::Identity());
}
template <bool Add> ZV_FUNCTION(f_d3d_transform_translation) {
    CArgs a{args, argc};
    const GRMatrix m = Translation(a.Real(0), a.Real(1), a.Real(2));
    // Add decides between combining with the current world and replacing it.
    Add ? AddWorld(m) : SetWorld(m);
}
template <bool Add> ZV_FUNCTION(f_d3d_transform_scaling) {
    CArgs a{args, argc};
    const GRMatrix m = Scaling(a.Real(0), a.Real(1), a.Real(2));
    Add ? AddWorld(m) : SetWorld(m);
}
template <bool Add, int Axis> ZV_FUNCTION(f_d3d_transform_rotation) {
    // The axis flags convert to 1.0 or 0.0, giving a unit axis along x, y or z.
    const GRMatrix m = Rotation(Axis == 0, Axis == 1, Axis == 2, CArgs{args, argc}.Real(0));
    Add ? AddWorld(m) : SetWorld(m);
}
template <bool Add> ZV_FUNCTION(f_d3d_transform_rotation_axis) {
    CArgs a{args, argc};
    double x, y, z;
    // An unusable axis changes nothing at all, not even in the set forms.
    if (!Axis(a, x, y, z)) return;
    const GRMatrix m = Rotation(x, y, z, a.Real(3));
    Add ? AddWorld(m) : SetWorld(m);
}

ZV_FUNCTION(f_d3d_transform_stack_clear) {
    // Clearing the stack leaves the world transform as it is.
    S().stack.clear();
}
ZV_FUNCTION(f_d3d_transform_stack_empty) {
    result.SetReal(S().stack.empty() ? 1 : 0);
}
ZV_FUNCTION(f_d3d_transform_stack_push) {
    RState3D& s = S();
    // A full stack refuses the push and leaves the result unset; success returns 1. The pop, top
    // and discard functions below answer the same way.
    if (int32_t(s.stack.size()) >= kTransformStackSize) return;
    s.stack.push_back(s.world);
    result.SetReal(1);
}
ZV_FUNCTION(f_d3d_transform_stack_pop) {
    RState3D& s = S();
    if (s.stack.empty()) return;
    // The top is copied before pop_back removes it.
    const GRMatrix m = s.stack.back();
    s.stack.pop_back();
    SetWorld(m);
    result.SetReal(1);
}
ZV_FUNCTION(f_d3d_transform_stack_top) {
    RState3D& s = S();
    if (s.stack.empty()) return;
    // Restores the top without removing it.
    SetWorld(s.stack.back());
    result.SetReal(1);
}
ZV_FUNCTION(f_d3d_transform_stack_discard) {
    RState3D& s = S();
    if (s.stack.empty()) return;
    // Drops the top without touching the world.
    s.stack.pop_back();
    result.SetReal(1);
}

// Lights; an index outside the card's lights is refused.
void LightColor(GpuLight& l, int32_t col) {
    // The low byte is red, the next green, the next blue, each scaled to 0..1. Example: 0xFF8000
    // gives r=0, g≈0.502, b=1.
    l.r = float(col & 0xFF) / 255, l.g = float((col >> 8) & 0xFF) / 255,
    l.b = float((col >> 16) & 0xFF) / 255;
}
GpuLight* LightArg(const CArgs& a) {
    const int32_t i = a.Int32(0);
    // Only indices 0 to kGpuLights-1 give a light; others give null, and the caller does nothing.
    return i >= 0 && i < kGpuLights ? &S().lights[i] : nullptr;
}
ZV_FUNCTION(f_d3d_light_define_ambient) {
    S().ambient = CArgs{args, argc}.Color(0);
    GR_Apply3D();
}
ZV_FUNCTION(f_d3d_light_define_direction) {
    CArgs a{args, argc};
    GpuLight* l = LightArg(a);
    if (!l) return;
    // Defining a light resets all its fields but keeps whether it was enabled, so a definition
    // never switches a light on or off.
    const bool on = l->enabled;
    *l = GpuLight{};
    l->enabled = on;
    l->x = float(a.Real(1)), l->y = float(a.Real(2)), l->z = float(a.Real(3));
    LightColor(*l, a.Color(4));
    GR_Apply3D();
}
ZV_FUNCTION(f_d3d_light_define_point) {
    CArgs a{args, argc};
    GpuLight* l = LightArg(a);
    if (!l) return;
    const bool on = l->enabled;
    *l = GpuLight{};
    l->enabled = on;
    l->point = true;
    l->x = float(a.Real(1)), l->y = float(a.Real(2)), l->z = float(a.Real(3));
    // A negative range is clamped to 0.
    l->range = float(std::max(a.Real(4), 0.0));
    LightColor(*l, a.Color(5));
    GR_Apply3D();
}
ZV_FUNCTION(f_d3d_light_enable) {
    CArgs a{args, argc};
    GpuLight* l = LightArg(a);
    if (!l) return;
    l->enabled = a.Bool(1);
    GR_Apply3D();
}

// Models.
ZV_FUNCTION(f_d3d_model_create) {
    // The new model's id is returned as a real.
    result.SetReal(GR3D_ModelCreate());
}
ZV_FUNCTION(f_d3d_model_destroy) {
    GR3D_ModelDestroy(CArgs{args, argc}.Int32(0));
}
ZV_FUNCTION(f_d3d_model_clear) {
    GR3D_ModelClear(CArgs{args, argc}.Int32(0));
}
ZV_FUNCTION(f_d3d_model_save) {
    CArgs a{args, argc};
    const std::string name(a.Str(1));
    // Secure mode checks the file name. A refusal leaves the result unset; otherwise the result is
    // 1 or 0.
    if (Secure_Refuses({name}, GraphicsText::SecureSave + name)) return;
    result.SetReal(GR3D_ModelSave(a.Int32(0), name) ? 1 : 0);
}
ZV_FUNCTION(f_d3d_model_load) {
    CArgs a{args, argc};
    result.SetReal(GR3D_ModelLoad(a.Int32(0), a.StdStr(1)) ? 1 : 0);
}
ZV_FUNCTION(f_d3d_model_draw) {
    CArgs a{args, argc};
    // The arguments are the model, x, y, z and a texture id.
    GR3D_ModelDraw(a.Int32(0), a.Real(1), a.Real(2), a.Real(3), a.Int32(4));
}
ZV_FUNCTION(f_d3d_model_primitive_begin) {
    CArgs a{args, argc};
    RModelEntry e;
    // Kind 0 carries the primitive's kind in arg[0]; kind 1 below carries nothing.
    e.kind = 0;
    e.arg[0] = a.Real(1);
    GR3D_ModelAdd(a.Int32(0), e);
}
ZV_FUNCTION(f_d3d_model_primitive_end) {
    RModelEntry e;
    e.kind = 1;
    GR3D_ModelAdd(CArgs{args, argc}.Int32(0), e);
}
// A shape entry: the model, then n reals.
template <int Kind, int N> ZV_FUNCTION(f_d3d_model_shape) {
    CArgs a{args, argc};
    RModelEntry e;
    e.kind = Kind;
    for (int i = 0; i < N; ++i) e.arg[i] = a.Real(1 + i);
    GR3D_ModelAdd(a.Int32(0), e);
}

// Each entry holds the script name, the argument count and the handler. The template arguments
// choose each vertex or shape variant.
const RFunctionEntry kD3DFunctions[] = {
    {"d3d_start", 0, f_d3d_start},
    {"d3d_end", 0, f_d3d_end},
    {"d3d_set_perspective", 1, f_d3d_set_perspective},
    {"d3d_set_hidden", 1, f_d3d_set_hidden},
    {"d3d_set_depth", 1, f_d3d_set_depth},
    {"d3d_set_zwriteenable", 1, f_d3d_set_zwriteenable},
    {"d3d_set_lighting", 1, f_d3d_set_lighting},
    {"d3d_set_shading", 1, f_d3d_set_shading},
    {"d3d_set_culling", 1, f_d3d_set_culling},
    {"d3d_set_fog", 4, f_d3d_set_fog},
    {"d3d_primitive_begin", 1, f_d3d_primitive_begin},
    {"d3d_primitive_begin_texture", 2, f_d3d_primitive_begin_texture},
    {"d3d_primitive_end", 0, f_d3d_primitive_end},
    {"d3d_vertex", 3, f_d3d_vertex<false, false, false>},
    {"d3d_vertex_color", 5, f_d3d_vertex<false, false, true>},
    {"d3d_vertex_texture", 5, f_d3d_vertex<false, true, false>},
    {"d3d_vertex_texture_color", 7, f_d3d_vertex<false, true, true>},
    {"d3d_vertex_normal", 6, f_d3d_vertex<true, false, false>},
    {"d3d_vertex_normal_color", 8, f_d3d_vertex<true, false, true>},
    {"d3d_vertex_normal_texture", 8, f_d3d_vertex<true, true, false>},
    {"d3d_vertex_normal_texture_color", 10, f_d3d_vertex<true, true, true>},
    {"d3d_draw_block", 9, f_d3d_draw_block},
    {"d3d_draw_cylinder", 11, f_d3d_draw_round<false>},
    {"d3d_draw_cone", 11, f_d3d_draw_round<true>},
    {"d3d_draw_ellipsoid", 10, f_d3d_draw_ellipsoid},
    {"d3d_draw_wall", 9, f_d3d_draw_wall},
    {"d3d_draw_floor", 9, f_d3d_draw_floor},
    {"d3d_set_projection", 9, f_d3d_set_projection},
    {"d3d_set_projection_ext", 13, f_d3d_set_projection_ext},
    {"d3d_set_projection_ortho", 5, f_d3d_set_projection_2d<false>},
    {"d3d_set_projection_perspective", 5, f_d3d_set_projection_2d<true>},
    {"d3d_transform_set_identity", 0, f_d3d_transform_set_identity},
    {"d3d_transform_set_translation", 3, f_d3d_transform_translation<false>},
    {"d3d_transform_set_scaling", 3, f_d3d_transform_scaling<false>},
    {"d3d_transform_set_rotation_x", 1, f_d3d_transform_rotation<false, 0>},
    {"d3d_transform_set_rotation_y", 1, f_d3d_transform_rotation<false, 1>},
    {"d3d_transform_set_rotation_z", 1, f_d3d_transform_rotation<false, 2>},
    {"d3d_transform_set_rotation_axis", 4, f_d3d_transform_rotation_axis<false>},
    {"d3d_transform_add_translation", 3, f_d3d_transform_translation<true>},
    {"d3d_transform_add_scaling", 3, f_d3d_transform_scaling<true>},
    {"d3d_transform_add_rotation_x", 1, f_d3d_transform_rotation<true, 0>},
    {"d3d_transform_add_rotation_y", 1, f_d3d_transform_rotation<true, 1>},
    {"d3d_transform_add_rotation_z", 1, f_d3d_transform_rotation<true, 2>},
    {"d3d_transform_add_rotation_axis", 4, f_d3d_transform_rotation_axis<true>},
    {"d3d_transform_stack_clear", 0, f_d3d_transform_stack_clear},
    {"d3d_transform_stack_empty", 0, f_d3d_transform_stack_empty},
    {"d3d_transform_stack_push", 0, f_d3d_transform_stack_push},
    {"d3d_transform_stack_pop", 0, f_d3d_transform_stack_pop},
    {"d3d_transform_stack_top", 0, f_d3d_transform_stack_top},
    {"d3d_transform_stack_discard", 0, f_d3d_transform_stack_discard},
    {"d3d_light_define_ambient", 1, f_d3d_light_define_ambient},
    {"d3d_light_define_direction", 5, f_d3d_light_define_direction},
    {"d3d_light_define_point", 6, f_d3d_light_define_point},
    {"d3d_light_enable", 2, f_d3d_light_enable},
    {"d3d_model_create", 0, f_d3d_model_create},
    {"d3d_model_destroy", 1, f_d3d_model_destroy},
    {"d3d_model_clear", 1, f_d3d_model_clear},
    {"d3d_model_save", 2, f_d3d_model_save},
    {"d3d_model_load", 2, f_d3d_model_load},
    {"d3d_model_draw", 5, f_d3d_model_draw},
    {"d3d_model_primitive_begin", 2, f_d3d_model_primitive_begin},
    {"d3d_model_primitive_end", 1, f_d3d_model_primitive_end},
    {"d3d_model_vertex", 4, f_d3d_model_vertex<false, false, false>},
    {"d3d_model_vertex_color", 6, f_d3d_model_vertex<false, false, true>},
    {"d3d_model_vertex_texture", 6, f_d3d_model_vertex<false, true, false>},
    {"d3d_model_vertex_texture_color", 8, f_d3d_model_vertex<false, true, true>},
    {"d3d_model_vertex_normal", 7, f_d3d_model_vertex<true, false, false>},
    {"d3d_model_vertex_normal_color", 9, f_d3d_model_vertex<true, false, true>},
    {"d3d_model_vertex_normal_texture", 9, f_d3d_model_vertex<true, true, false>},
    {"d3d_model_vertex_normal_texture_color", 11, f_d3d_model_vertex<true, true, true>},
    {"d3d_model_block", 9, f_d3d_model_shape<10, 8>},
    {"d3d_model_cylinder", 11, f_d3d_model_shape<11, 10>},
    {"d3d_model_cone", 11, f_d3d_model_shape<12, 10>},
    {"d3d_model_ellipsoid", 10, f_d3d_model_shape<13, 9>},
    {"d3d_model_wall", 9, f_d3d_model_shape<14, 8>},
    {"d3d_model_floor", 9, f_d3d_model_shape<15, 8>},
};

} // namespace

// Registers the table under the D3D family.
ZV_FUNCTION_FAMILY(D3D, kD3DFunctions);
