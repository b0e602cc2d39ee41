// Drawing on the device: textures, render states and primitives, gathered into batches so that
// consecutive draws with one texture and one state reach the card as one draw call.
#pragma once

#include <cstdint>
#include <vector>

// The vertex of all 2D drawing: position, colour 0xAARRGGBB (alpha in the top byte), texture
// coordinates. Positions are in drawing coordinates, whose pixel (i, j) has its centre at (i, j);
// the transform maps them onto the target.
struct GpuVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GpuVertex) == 24, "vertices are handed to the card as they are");

// The vertex of 3D drawing: position, normal, colour 0xAARRGGBB, texture coordinates.
struct GpuVertex3D {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GpuVertex3D) == 36, "vertices are handed to the card as they are");

// A light of the 3D states: a direction it shines along, or a point with a range (linear falloff
// 1 / (1 + 4 d / range), nothing beyond the range). Colours 0..1.
struct GpuLight {
    bool enabled = false, point = false;
    float x = 0, y = 0, z = 0; // direction, or position
    float range = 0;
    float r = 0, g = 0, b = 0;
};
constexpr int32_t kGpuLights = 8;

// The states of 3D drawing. They hold for every draw, 2D ones too: with lighting on, 2D drawing (which
// has no normals) takes only the ambient light. Matrices are row-major for row vectors (a point p
// goes to p M), the world transform first, then the view.
struct Gpu3DStates {
    bool depthTest = false, depthWrite = false;
    bool alphaTest = false; // texels and vertices of alpha 0 leave no trace, in depth either
    bool cull = false;      // leaves out triangles that run counter-clockwise on the target
    bool lighting = false, flat = false;
    bool fog = false;
    float fogColor[3] = {0, 0, 0};
    float fogStart = 0, fogEnd = 0; // distances along the view direction
    float ambient[3] = {0, 0, 0};
    GpuLight lights[kGpuLights];
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The game's primitive kinds, with their numbers.
enum class GpuPrimitive : int32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6
};

// A texture of the platform's table; 0 is none. A freed or unknown handle is refused by every call.
using GpuTexture = uint32_t;

// A texture of exactly w x h from BGRA pixels (rows top-down); null pixels give transparent black.
// 0 when w or h is not positive or too large for the card.
GpuTexture Platform_GpuTextureCreate(int32_t w, int32_t h, const uint8_t* bgra);
// Replaces the rectangle (x, y, w, h) of the texture, clipped to it; false for an unknown texture.
bool Platform_GpuTextureUpdate(GpuTexture t, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* bgra);
void Platform_GpuTextureFree(GpuTexture t);
bool Platform_GpuTextureExists(GpuTexture t);
// Textures alive now; lets tests see that freeing gives them back.
int32_t Platform_GpuTextureCount();

// The depth buffer of a texture drawn into is parked when the texture is freed: a new target of the
// same size takes it instead of making one, and it is released after this many steps unused.
constexpr int32_t kGpuParkedDepthSteps = 60;
// One step has passed: counts the parked depth buffers down and releases those whose time is up.
void Platform_GpuAgeParkedDepth();
// Releases every parked depth buffer (a device reset, the end of the game).
void Platform_GpuReleaseParkedDepth();
int32_t Platform_GpuParkedDepthCount();

// Drawing into a texture: from now on every draw and clear lands in it (0: the drawing area again),
// with the texture's own depth and stencil, and alpha written as the blending gives it. False for an
// unknown texture or one the card cannot draw into; the target is then unchanged.
bool Platform_GpuSetTarget(GpuTexture t);
GpuTexture Platform_GpuGetTarget();
// A rectangle of a texture as BGRA, rows top-down, clipped to it (corner to at least 0; w, h updated).
bool Platform_GpuTextureRead(GpuTexture t, int32_t x, int32_t y, int32_t& w, int32_t& h,
                             std::vector<uint8_t>& bgra);
// Copies the rectangle (sx, sy, w, h) of src to (dx, dy) of dst as it is, without blending or
// scaling; what falls outside either texture is left out. False for an unknown texture.
bool Platform_GpuTextureCopy(GpuTexture dst, int32_t dx, int32_t dy, GpuTexture src, int32_t sx, int32_t sy,
                             int32_t w, int32_t h);

// States. Each holds until changed; a change ends the batch being gathered.
void Platform_GpuSetTexture(GpuTexture t); // 0 (or an unknown handle) draws untextured
// Blend factors by the game's numbers: 1 zero, 2 one, 3 source colour, 4 inverse source colour,
// 5 source alpha, 6 inverse source alpha, 7 destination alpha, 8 inverse destination alpha,
// 9 destination colour, 10 inverse destination colour, 11 source alpha saturated.
void Platform_GpuSetBlend(int32_t src, int32_t dest);
void Platform_GpuSetBlendEnabled(bool on);
void Platform_GpuSetTextureFilter(bool linear);
void Platform_GpuSetTextureRepeat(bool repeat);
// True: texture colour and alpha times the vertex colour; false: the texture alone.
void Platform_GpuSetTextureModulate(bool modulate);
// The viewport in pixels of the drawing area, origin at its top-left corner.
void Platform_GpuSetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
// The transform (column-major 4 x 4) from drawing coordinates to clip space, y growing downwards
// on the target. The device adds the half-pixel offset that puts pixel centres on whole coordinates.
void Platform_GpuSetTransform(const float m[16]);
void Platform_GpuGetViewport(int32_t& x, int32_t& y, int32_t& w, int32_t& h);

// Draws n vertices as the kind says; a kind outside 1..6 or too few vertices draw nothing.
void Platform_GpuDraw(GpuPrimitive kind, const GpuVertex* v, int32_t n);
// One quad as two triangles: corners top-left, top-right, bottom-right, bottom-left.
void Platform_GpuDrawQuad(const GpuVertex v[4]);
// The same picture as Platform_GpuDrawQuad for a quad its caller expects to be an upright square of
// the whole texture in one colour (texture coordinates 0 at v[0] to 1 at v[2]). Drawn smoothed, where
// the transform keeps it so and its centre is inside the viewport, it goes to the card as one point
// sprite, which the software renderer fills much faster than two small triangles; one wholly outside
// the viewport is left out. Colours may differ from the quad's by a unit or two of rounding;
// ZV_GPU_GENERAL=1 draws quads.
void Platform_GpuDrawSquare(const GpuVertex v[4]);
// The 3D states; a change ends the batch being gathered.
void Platform_GpuSet3D(const Gpu3DStates& s);
// Draws 3D vertices as the kind says, with the transform, the texture and the 3D states.
void Platform_GpuDraw3D(GpuPrimitive kind, const GpuVertex3D* v, int32_t n);
// Hands the gathered batch to the card. Presents, read-backs and clears do it themselves.
void Platform_GpuFlush();
// Draw calls handed to the card since the device was made; for tests of the batching.
int64_t Platform_GpuDrawCalls();
// Batching on (default) or every draw handed over at once, for comparing both ways.
void Platform_GpuSetBatching(bool on);

// Clears the viewport's rectangle: colour (0x00BBGGRR with alpha 0..1) and depth to 1.
void Platform_GpuClear(int32_t color, double alpha);
