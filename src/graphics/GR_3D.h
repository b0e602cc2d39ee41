// 3D drawing: the 3D mode and its states, the world transform and its stack, the view and
// projection, lights and fog, 3D primitives and shapes, and models that record them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform_Gpu.h"

// A 4 x 4 matrix, row-major, for row vectors: a point p goes to p M.
struct GRMatrix {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static GRMatrix Identity() { return GRMatrix{}; }
    bool IsIdentity() const;
};
GRMatrix operator*(const GRMatrix& a, const GRMatrix& b);

// The view (world to eye) and the projection (eye to the card's clip space) in force.
struct GRCamera {
    GRMatrix view, projection;
    // view x projection, kept as computed for the 2D case so that 2D drawing is exact.
    GRMatrix viewProjection;
};
// Left-handed cameras and projections as the card takes them (depth 0..1 mapped onto the card's
// -1..1). LookAt is false, m untouched, when the eye sits on the target or up runs along the view.
bool GR_LookAt(double ex, double ey, double ez, double tx, double ty, double tz, double ux, double uy,
               double uz, GRMatrix& m);
GRMatrix GR_Ortho(double w, double h, double zn, double zf);
GRMatrix GR_Perspective(double w, double h, double zn, double zf);
GRMatrix GR_PerspectiveFov(double fovy, double aspect, double zn, double zf);

const GRCamera& GR_GetCamera();
void GR_SetCamera(const GRCamera& c);

// The 3D mode and states.
struct RState3D {
    bool mode = false, perspective = false, hidden = false, zwrite = true;
    bool lighting = false, smooth = true, culling = false;
    bool fog = false;
    int32_t fogColor = 0;
    double fogStart = 0, fogEnd = 0;
    int32_t ambient = 0;
    GpuLight lights[kGpuLights];
    GRMatrix world;
    std::vector<GRMatrix> stack;
};
RState3D& GR_State3D();
// Hands the states and the transform to the device after a change.
void GR_Apply3D();
// Back to 2D: no 3D mode, identity world, no lights or fog, empty stack (game start).
void GR_Reset3D();

// The largest number of saved world transforms.
constexpr int32_t kTransformStackSize = 1001;
// The most vertices one 3D primitive keeps.
constexpr int32_t kMaxPrimitiveVertices3D = 32001;

// A vertex as game code gives it; colour is used only when explicit.
struct RVertex3D {
    double x, y, z, nx = 0, ny = 0, nz = 0, u = 0, v = 0;
    bool explicitColor = false;
    int32_t color = 0;
    double alpha = 1;
};
void GR3D_PrimitiveBegin(int32_t kind, int32_t tex);
void GR3D_Vertex(const RVertex3D& v);
void GR3D_PrimitiveEnd();
// Shapes: coordinates of the box, texture, repeats.
void GR3D_Block(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex, double hrep,
                double vrep);
void GR3D_Cylinder(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex, double hrep,
                   double vrep, bool closed, int32_t steps, bool cone);
void GR3D_Ellipsoid(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex,
                    double hrep, double vrep, int32_t steps);
void GR3D_Wall(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex, double hrep,
               double vrep);
void GR3D_Floor(double x1, double y1, double z1, double x2, double y2, double z2, int32_t tex, double hrep,
                double vrep);

// Models: recorded entries, kept and saved as text.
struct RModelEntry {
    int32_t kind = 0;
    double arg[10] = {};
};
int32_t GR3D_ModelCreate();
bool GR3D_ModelExists(int32_t ind);
void GR3D_ModelDestroy(int32_t ind);
void GR3D_ModelClear(int32_t ind);
void GR3D_ModelAdd(int32_t ind, const RModelEntry& e);
bool GR3D_ModelSave(int32_t ind, const std::string& fname);
bool GR3D_ModelLoad(int32_t ind, const std::string& fname);
// Parses a model file's text; false (entries emptied) when it does not read.
bool GR3D_ModelParse(const std::string& text, std::vector<RModelEntry>& entries);
void GR3D_ModelDraw(int32_t ind, double x, double y, double z, int32_t tex);
const std::vector<RModelEntry>* GR3D_ModelEntries(int32_t ind);
