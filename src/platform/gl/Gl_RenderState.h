// What the files of the device's drawing calls share: the one state they all work on (textures,
// targets, programs, the batch and the 3D states) and the helpers one file offers the others. Only the
// drawing code includes it; the game sees Platform_Gpu.h.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/Platform_Gpu.h"

// Named rather than file-local so the pieces can reach each other, but kept out of the global names.
namespace GlRender {

// One fragment program per mode, without branches on uniforms. The keyed modes draw texels whose
// alpha is all or nothing without blending: a transparent one leaves the pixel as it was and an opaque
// one replaces it, as blending by the source alpha would.
enum Mode { kUntextured, kModulated, kTextureAlone, kModulatedKeyed, kTextureAloneKeyed, kModes };

// Handles carry the slot's generation, so a handle kept after its texture was freed is refused even
// when the slot holds a new texture.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;

// Which texels of a texture can change the picture under the usual alpha blending: the box of the
// texels that are not fully transparent, and whether every texel is either fully transparent or fully
// opaque. Worked out from the pixels a texture is made and updated with; an update that leaves visible
// texels outside its rectangle makes it unknown; so does becoming a target or the destination of a copy.
struct TextureShape {
    bool known = false;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // texel box, right and bottom exclusive; empty when x1 <= x0
    bool keyed = false;                     // alpha all or nothing
};

struct TextureSlot {
    GLuint name = 0;
    uint32_t generation = 0;
    int32_t w = 0, h = 0;
    TextureShape shape;
    // Made the first time the texture is drawn into, copied or read: its framebuffer, with depth and
    // stencil of its own.
    GLuint fbo = 0, depth = 0;
};

enum class BatchClass { None, Triangles, Lines, Points, Sprites };

struct RenderStates {
    GLuint texture = 0;
    int32_t blendSrc = 5, blendDest = 6;
    bool blend = true;
    bool linear = false, repeat = false, modulate = true;
    int32_t vx = 0, vy = 0, vw = 0, vh = 0; // viewport, top-left origin
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct Program {
    GLuint name = 0;
    GLint uTransform = -1, uTexture = -1;
};

struct Program3D {
    GLuint name = 0;
    GLint uTransform = -1, uTexture = -1, uWorld = -1, uView = -1, uLighting = -1, uAmbient = -1,
          uLightPos = -1, uLightColor = -1, uTextureMode = -1, uAlphaTest = -1, uFog = -1, uFogColor = -1,
          uFogRange = -1;
};

// Whether a target's depth is known to hold 1 everywhere: after a clear of all of it, since 2D
// drawing never writes depth.
struct DepthRecord {
    uint32_t target = 0;
    int32_t w = 0, h = 0;
    bool settled = false;
};

struct ParkedDepth {
    GLuint buffer = 0;
    int32_t w = 0, h = 0;
    int32_t stepsLeft = 0;
};

struct GlRenderState {
    bool ready = false, failed = false;
    Program programs[kModes];
    Program sprites;         // 0 when the driver refused it: squares are then drawn as quads
    float spriteSizeMax = 0; // the largest point size the driver draws
    float card[16] = {};     // the transform as the card takes it, while cardValid
    bool cardValid = false;
    Program3D programs3D[2]; // smooth, flat
    GLuint vao = 0, vbo = 0, ebo = 0, sampler = 0;
    GLuint vao3D = 0, vbo3D = 0;
    Gpu3DStates s3d;
    std::vector<GpuVertex3D> vertices3D;
    std::vector<TextureSlot> slots;
    std::vector<uint32_t> freeSlots;
    int32_t liveTextures = 0;
    RenderStates states;
    uint32_t textureSlot = 0; // slot index of states.texture, 0 for none
    GpuTexture target = 0;    // the texture drawn into; 0 for the drawing area
    bool batching = true;
    // ZV_GPU_GENERAL=1: every quad drawn whole and blended as the states say, for comparing.
    bool general = false;
    BatchClass batchClass = BatchClass::None;
    // Every quad of the batch so far samples all-or-nothing alpha with an opaque colour under the
    // usual blending, so it may be drawn keyed; every vertex colour is opaque white, so modulating by
    // it changes nothing.
    bool batchKeyed = true, batchWhite = true;
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    int64_t drawCalls = 0;
    // Clearing a settled depth again changes nothing, so a clear then only clears the colour.
    // Whatever comes to draw with depth writes must drop these records.
    DepthRecord depth[2];
    int32_t nextDepth = 0;
    // Depth buffers of freed targets, kept a while for a new target of the same size.
    std::vector<ParkedDepth> parked;
};

inline GlRenderState& R() {
    static GlRenderState r;
    return r;
}

inline TextureSlot* Slot(GpuTexture t) {
    GlRenderState& r = R();
    uint32_t index = t & kSlotMask;
    if (index == 0 || index > r.slots.size()) return nullptr;
    TextureSlot& s = r.slots[index - 1];
    if (!s.name || s.generation != (t >> kSlotBits)) return nullptr;
    return &s;
}

// Gl_Shaders.cpp: the programs, vertex arrays and sampler, made on first use after the device's
// context exists; false when there is no device or the driver refused a program drawing needs.
bool Ready();

// Gl_Targets.cpp: framebuffers of textures, the depth buffers parked for reuse, and what the game
// draws into.
GLuint TextureFramebuffer(TextureSlot& s);
void FreeFramebuffer(TextureSlot& s);
void ReleaseParkedDepth();
void BindDrawTarget(bool replacing);
uint32_t DrawTargetFramebuffer(int32_t& w, int32_t& h);

// Gl_Batch.cpp: the batch and what every draw call shares with it.
GLenum BlendFactor(int32_t f);
void BeginDraw();
void CardTransform(float m[16]);
void BindStateTexture();
void Flush();

// Gl_3D.cpp: the program of 3D drawing, depth and culling.
bool Needs3DProgram();
void ApplyDepthAndCulling(uint32_t targetFbo);
void EndDepthAndCulling();
void Use3DProgram(const float m[16], int textureMode);

} // namespace GlRender
