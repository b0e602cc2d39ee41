// The drawing calls of the device: a texture table with checked handles, a shader program for each
// way of texturing, and a batch that gathers vertices until the texture, a state or the primitive class
// changes, so that many sprites of one texture reach the card in one draw call. Quads under the usual
// alpha blending leave out the texels that cannot show and skip blending where it cannot matter.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform_Device.h"
#include "platform/Platform_Gpu.h"
#include "platform/gl/Gl_Device.h"

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_transform;
out vec4 v_color;
out vec2 v_uv;
void main() {
    gl_Position = u_transform * vec4(a_pos, 1.0);
    v_color = a_color;
    v_uv = a_uv;
    // Read only while drawing point sprites, which carry their size in the first coordinate.
    gl_PointSize = a_uv.x;
}
)";

// One fragment program per mode, without branches on uniforms. The keyed modes draw texels whose
// alpha is all or nothing without blending: a transparent one leaves the pixel as it was and an opaque
// one replaces it, as blending by the source alpha would.
enum Mode { kUntextured, kModulated, kTextureAlone, kModulatedKeyed, kTextureAloneKeyed, kModes };
const char* const kFragmentShaders[kModes] = {
    R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
void main() {
    o_color = v_color;
}
)",
    R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)",
    R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv);
}
)",
    R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color;
    if (c.a < 0.5) discard;
    o_color = c;
}
)",
    R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv);
    if (c.a < 0.5) discard;
    o_color = c;
}
)"};

// Upright squares of a whole texture drawn as point sprites: one point a square, its size in pixels
// carried in the first texture coordinate, the texture read at the point's own coordinates.
const char* const kSpriteFragmentShader = R"(#version 330 core
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, gl_PointCoord) * v_color;
}
)";

// The program of 3D drawing, and of 2D drawing while lights, fog or the alpha test are on: lights in
// the world's space, fog by the distance along the view direction. Two forms, smooth and flat (the
// first vertex of each triangle gives its colour, as flat shading does).
const char* const kVertexShader3D = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec3 a_normal;
uniform mat4 u_transform;
uniform mat4 u_world;
uniform mat4 u_view;
uniform bool u_lighting;
uniform vec3 u_ambient;
uniform vec4 u_lightPos[8];   // w: 1 a point, 0 a direction, -1 off
uniform vec4 u_lightColor[8]; // a: the range of a point
SHADING out vec4 v_color;
out vec2 v_uv;
out float v_eyeZ;
void main() {
    vec4 wp = u_world * vec4(a_pos, 1.0);
    gl_Position = u_transform * vec4(a_pos, 1.0);
    v_uv = a_uv;
    v_eyeZ = (u_view * wp).z;
    if (!u_lighting) {
        v_color = a_color;
        return;
    }
    vec3 n = mat3(u_world) * a_normal;
    float len = length(n);
    if (len > 0.0) n /= len;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        vec4 l = u_lightPos[i];
        if (l.w < 0.0) continue;
        if (l.w > 0.0) {
            vec3 d = l.xyz - wp.xyz;
            float dist = length(d);
            float range = u_lightColor[i].a;
            if (dist > range || dist <= 0.0) continue;
            sum += u_lightColor[i].rgb * max(dot(n, d / dist), 0.0) / (1.0 + 4.0 * dist / range);
        } else {
            float dl = length(l.xyz);
            if (dl > 0.0) sum += u_lightColor[i].rgb * max(dot(n, -l.xyz / dl), 0.0);
        }
    }
    v_color = vec4(min(a_color.rgb * sum + u_ambient, vec3(1.0)), a_color.a);
}
)";

const char* const kFragmentShader3D = R"(
SHADING in vec4 v_color;
in vec2 v_uv;
in float v_eyeZ;
uniform sampler2D u_texture;
uniform int u_textureMode; // 0 none, 1 times the colour, 2 alone
uniform bool u_alphaTest;
uniform bool u_fog;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;
void main() {
    vec4 c = v_color;
    if (u_textureMode == 1) c = texture(u_texture, v_uv) * v_color;
    else if (u_textureMode == 2) c = texture(u_texture, v_uv);
    if (u_alphaTest && c.a < 0.5 / 255.0) discard;
    if (u_fog) {
        float span = u_fogRange.y - u_fogRange.x;
        float f = span > 0.0 ? clamp((u_fogRange.y - v_eyeZ) / span, 0.0, 1.0) : (v_eyeZ < u_fogRange.x ? 1.0 : 0.0);
        c.rgb = mix(u_fogColor, c.rgb, f);
    }
    o_color = c;
}
)";

// Handles carry the slot's generation, so a handle kept after its texture was freed is refused even
// when the slot holds a new texture.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
// How far, in pixels, the texel boundaries of a quad that is cut keep from pixel centres: well above
// the rasteriser's snapping of vertices (a 256th of a pixel) and the rounding of coordinates.
constexpr double kEdgeClearance = 1.0 / 64;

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

GlRenderState& R() {
    static GlRenderState r;
    return r;
}

GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* fragmentSource, const char* vertexSource = kVertexShader) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource), fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void DeletePrograms() {
    for (Program& p : R().programs) {
        if (p.name) glDeleteProgram(p.name);
        p = Program{};
    }
    for (Program3D& p : R().programs3D) {
        if (p.name) glDeleteProgram(p.name);
        p = Program3D{};
    }
    if (R().sprites.name) glDeleteProgram(R().sprites.name);
    R().sprites = Program{};
}

bool Link3D(Program3D& p, bool flat) {
    const std::string head = std::string("#version 330 core\n#define SHADING ") + (flat ? "flat" : "") + "\n";
    const std::string vs = head + kVertexShader3D, fs = head + kFragmentShader3D;
    p.name = Link(fs.c_str(), vs.c_str());
    if (!p.name) return false;
    auto at = [&](const char* n) { return glGetUniformLocation(p.name, n); };
    p.uTransform = at("u_transform"), p.uTexture = at("u_texture"), p.uWorld = at("u_world");
    p.uView = at("u_view"), p.uLighting = at("u_lighting"), p.uAmbient = at("u_ambient");
    p.uLightPos = at("u_lightPos"), p.uLightColor = at("u_lightColor"), p.uTextureMode = at("u_textureMode");
    p.uAlphaTest = at("u_alphaTest"), p.uFog = at("u_fog"), p.uFogColor = at("u_fogColor");
    p.uFogRange = at("u_fogRange");
    return true;
}

// A vertex array over a buffer of vertices V: position, colour, texture coordinates, and the normal
// where normalOffset is not 0. The colour is 0xAARRGGBB in memory order B, G, R, A: the BGRA size
// swizzles it into place.
template <class V> void MakeVertexArray(GLuint& vao, GLuint& vbo, size_t normalOffset) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, u)));
    if (normalOffset) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<const void*>(normalOffset));
    }
    glBindVertexArray(0);
}

// Made on first use, after the device's context exists.
bool Ready() {
    GlRenderState& r = R();
    if (r.ready) return true;
    if (r.failed || !Platform_DeviceExists()) return false;
    const char* general = std::getenv("ZV_GPU_GENERAL");
    r.general = general && *general && std::strcmp(general, "0") != 0;
    for (int m = 0; m < kModes; ++m) {
        Program& p = r.programs[m];
        p.name = Link(kFragmentShaders[m]);
        if (!p.name) {
            DeletePrograms();
            r.failed = true;
            return false;
        }
        p.uTransform = glGetUniformLocation(p.name, "u_transform");
        p.uTexture = glGetUniformLocation(p.name, "u_texture");
    }
    // Point sprites are only a faster way to draw some quads; without them the quads are drawn.
    r.sprites.name = Link(kSpriteFragmentShader);
    if (r.sprites.name) {
        r.sprites.uTransform = glGetUniformLocation(r.sprites.name, "u_transform");
        r.sprites.uTexture = glGetUniformLocation(r.sprites.name, "u_texture");
        GLfloat range[2] = {0, 0};
        glGetFloatv(GL_POINT_SIZE_RANGE, range);
        r.spriteSizeMax = range[1];
    }
    if (!Link3D(r.programs3D[0], false) || !Link3D(r.programs3D[1], true)) {
        DeletePrograms();
        r.failed = true;
        return false;
    }
    MakeVertexArray<GpuVertex3D>(r.vao3D, r.vbo3D, offsetof(GpuVertex3D, nx));
    // Flat shading takes each triangle's first vertex.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    MakeVertexArray<GpuVertex>(r.vao, r.vbo, 0);
    glGenBuffers(1, &r.ebo);
    glBindVertexArray(r.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ebo);
    glBindVertexArray(0);
    glGenSamplers(1, &r.sampler);
    r.vertices.reserve(1 << 16);
    r.indices.reserve(3 << 15);
    int32_t w = 0, h = 0;
    Platform_DeviceGetDrawingArea(w, h);
    if (r.states.vw <= 0) {
        r.states.vw = w;
        r.states.vh = h;
    }
    r.ready = true;
    return true;
}

TextureSlot* Slot(GpuTexture t) {
    GlRenderState& r = R();
    uint32_t index = t & kSlotMask;
    if (index == 0 || index > r.slots.size()) return nullptr;
    TextureSlot& s = r.slots[index - 1];
    if (!s.name || s.generation != (t >> kSlotBits)) return nullptr;
    return &s;
}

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

// The framebuffer of a texture, made on first need; 0 when it cannot be made.
GLuint TextureFramebuffer(TextureSlot& s) {
    if (s.fbo) return s.fbo;
    GLint drawn = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    std::vector<ParkedDepth>& parked = R().parked;
    auto same = std::find_if(parked.begin(), parked.end(),
                             [&](const ParkedDepth& p) { return p.w == s.w && p.h == s.h; });
    if (same != parked.end()) {
        s.depth = same->buffer;
        parked.erase(same);
    } else {
        glGenRenderbuffers(1, &s.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, s.w, s.h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    glGenFramebuffers(1, &s.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.name, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    if (!ok) {
        glDeleteFramebuffers(1, &s.fbo);
        glDeleteRenderbuffers(1, &s.depth);
        s.fbo = s.depth = 0;
    }
    return s.fbo;
}

void FreeFramebuffer(TextureSlot& s) {
    GlRenderState& r = R();
    for (DepthRecord& d : r.depth)
        if (s.fbo && d.target == s.fbo) d = DepthRecord{};
    if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
    if (s.depth) r.parked.push_back(ParkedDepth{s.depth, s.w, s.h, kGpuParkedDepthSteps});
    s.fbo = s.depth = 0;
}

void ReleaseParkedDepth() {
    for (const ParkedDepth& p : R().parked) glDeleteRenderbuffers(1, &p.buffer);
    R().parked.clear();
}

// Binds what the game draws into: the drawing area or the target texture.
void BindDrawTarget(bool replacing) {
    GlRenderState& r = R();
    if (TextureSlot* s = r.target ? Slot(r.target) : nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, s->fbo);
        return;
    }
    if (replacing)
        Gl_BindTargetToReplace();
    else
        Gl_BindTarget();
}

// The framebuffer and size of what the game draws into.
uint32_t DrawTargetFramebuffer(int32_t& w, int32_t& h) {
    GlRenderState& r = R();
    if (TextureSlot* s = r.target ? Slot(r.target) : nullptr) {
        w = s->w;
        h = s->h;
        return s->fbo;
    }
    Platform_DeviceGetDrawingArea(w, h);
    return Gl_TargetFramebuffer();
}

// Whether drawing needs the program of 3D drawing: lights, fog or the alpha test.
bool Needs3DProgram() {
    const Gpu3DStates& s = R().s3d;
    return s.lighting || s.fog || s.alphaTest;
}

// Depth and culling as the 3D states say. Depth writes unsettle the target's depth record.
void ApplyDepthAndCulling(uint32_t targetFbo) {
    GlRenderState& r = R();
    const Gpu3DStates& s = r.s3d;
    if (s.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
        if (s.depthWrite)
            for (DepthRecord& d : r.depth)
                if (d.target == targetFbo) d.settled = false;
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Counter-clockwise on the target is clockwise to OpenGL, whose rows run the other way.
    if (s.cull) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void EndDepthAndCulling() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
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

// Selects the 3D program with every uniform; m is the transform as the card takes it.
void Use3DProgram(const float m[16], int textureMode) {
    GlRenderState& r = R();
    const Gpu3DStates& s = r.s3d;
    const Program3D& p = r.programs3D[s.flat ? 1 : 0];
    glUseProgram(p.name);
    glUniformMatrix4fv(p.uTransform, 1, GL_FALSE, m);
    glUniformMatrix4fv(p.uWorld, 1, GL_FALSE, s.world);
    glUniformMatrix4fv(p.uView, 1, GL_FALSE, s.view);
    glUniform1i(p.uLighting, s.lighting);
    glUniform3fv(p.uAmbient, 1, s.ambient);
    float pos[kGpuLights * 4], col[kGpuLights * 4];
    for (int i = 0; i < kGpuLights; ++i) {
        const GpuLight& l = s.lights[i];
        pos[i * 4] = l.x, pos[i * 4 + 1] = l.y, pos[i * 4 + 2] = l.z;
        pos[i * 4 + 3] = !l.enabled ? -1.0f : l.point ? 1.0f : 0.0f;
        col[i * 4] = l.r, col[i * 4 + 1] = l.g, col[i * 4 + 2] = l.b, col[i * 4 + 3] = l.range;
    }
    glUniform4fv(p.uLightPos, kGpuLights, pos);
    glUniform4fv(p.uLightColor, kGpuLights, col);
    glUniform1i(p.uTexture, 0);
    glUniform1i(p.uTextureMode, textureMode);
    glUniform1i(p.uAlphaTest, s.alphaTest);
    glUniform1i(p.uFog, s.fog);
    glUniform3fv(p.uFogColor, 1, s.fogColor);
    glUniform2f(p.uFogRange, s.fogStart, s.fogEnd);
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

// Pixels handed over for a texture: texel (x, y) of the texture is at data + ((y - oy) * stride + x - ox)
// * 4.
struct PixelView {
    const uint8_t* data;
    int32_t stride, ox, oy;
    const uint8_t* At(int32_t x, int32_t y) const {
        return data + (size_t(y - oy) * size_t(stride) + size_t(x - ox)) * 4;
    }
};

// The shape of texels [x0, x1) x [y0, y1) of the view, all others being fully transparent.
TextureShape Analyse(const PixelView& px, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    TextureShape shape;
    shape.known = shape.keyed = true;
    shape.x0 = x1, shape.y0 = y1, shape.x1 = x0, shape.y1 = y0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t a = px.At(x, y)[3];
            if (a == 0) continue;
            if (a != 255) shape.keyed = false;
            shape.x0 = std::min(shape.x0, x), shape.x1 = std::max(shape.x1, x + 1);
            shape.y0 = std::min(shape.y0, y), shape.y1 = std::max(shape.y1, y + 1);
        }
    if (shape.x1 <= shape.x0) shape.x0 = shape.y0 = shape.x1 = shape.y1 = 0;
    return shape;
}

GLuint MakeTexture(int32_t w, int32_t h, const uint8_t* bgra) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Unsized, so that the driver keeps the BGRA order of the data and of the drawing area: uploads
    // and copies between textures and the drawing area need no conversion.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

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

void Gl_RenderDestroy() {
    GlRenderState& r = R();
    if (r.ready) {
        for (TextureSlot& s : r.slots) {
            FreeFramebuffer(s);
            if (s.name) glDeleteTextures(1, &s.name);
        }
        ReleaseParkedDepth();
        DeletePrograms();
        glDeleteVertexArrays(1, &r.vao);
        glDeleteBuffers(1, &r.vbo);
        glDeleteBuffers(1, &r.ebo);
        glDeleteSamplers(1, &r.sampler);
        glDeleteVertexArrays(1, &r.vao3D);
        glDeleteBuffers(1, &r.vbo3D);
    }
    r = GlRenderState{};
}

GpuTexture Platform_GpuTextureCreate(int32_t w, int32_t h, const uint8_t* bgra) {
    if (!Ready() || w <= 0 || h <= 0) return 0;
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (w > most || h > most) return 0;
    GlRenderState& r = R();
    uint32_t index;
    if (!r.freeSlots.empty()) {
        index = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        if (r.slots.size() >= kSlotMask) return 0;
        r.slots.emplace_back();
        index = uint32_t(r.slots.size());
    }
    TextureSlot& s = r.slots[index - 1];
    std::vector<uint8_t> cleared;
    if (!bgra) {
        cleared.assign(size_t(w) * size_t(h) * 4, 0);
        bgra = cleared.data();
    }
    s.name = MakeTexture(w, h, bgra);
    s.w = w;
    s.h = h;
    s.shape = Analyse(PixelView{bgra, w, 0, 0}, 0, 0, w, h);
    s.generation = (s.generation + 1) & ((1u << (32 - kSlotBits)) - 1);
    if (s.generation == 0) s.generation = 1;
    ++r.liveTextures;
    return (s.generation << kSlotBits) | index;
}

bool Platform_GpuTextureUpdate(GpuTexture t, int32_t x, int32_t y, int32_t w, int32_t h,
                               const uint8_t* bgra) {
    TextureSlot* s = Slot(t);
    if (!s || !bgra) return false;
    int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    int32_t x1 = std::min(x + w, s->w), y1 = std::min(y + h, s->h);
    if (x1 <= x0 || y1 <= y0) return true;
    if (R().states.texture == s->name) Flush();
    glBindTexture(GL_TEXTURE_2D, s->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0 - x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, y0 - y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Texels outside the rectangle keep what they were: when none of them was visible, the shape is
    // the rectangle's; otherwise it is no longer known.
    TextureShape& sh = s->shape;
    if (sh.known && (sh.x1 <= sh.x0 || (x0 <= sh.x0 && y0 <= sh.y0 && sh.x1 <= x1 && sh.y1 <= y1))) {
        sh = Analyse(PixelView{bgra, w, x, y}, x0, y0, x1, y1);
    } else {
        sh = TextureShape{};
    }
    return true;
}

void Platform_GpuTextureFree(GpuTexture t) {
    TextureSlot* s = Slot(t);
    if (!s) return;
    GlRenderState& r = R();
    s->shape = TextureShape{};
    if (r.states.texture == s->name) {
        Flush();
        r.states.texture = 0;
        r.textureSlot = 0;
    }
    if (r.target == t) {
        Flush();
        r.target = 0;
    }
    FreeFramebuffer(*s);
    glDeleteTextures(1, &s->name);
    s->name = 0;
    r.freeSlots.push_back(t & kSlotMask);
    --r.liveTextures;
}

void Platform_GpuAgeParkedDepth() {
    std::vector<ParkedDepth>& parked = R().parked;
    if (parked.empty() || !Platform_DeviceExists()) return;
    for (ParkedDepth& p : parked)
        if (--p.stepsLeft <= 0) glDeleteRenderbuffers(1, &p.buffer);
    std::erase_if(parked, [](const ParkedDepth& p) { return p.stepsLeft <= 0; });
}

void Platform_GpuReleaseParkedDepth() {
    if (Platform_DeviceExists()) ReleaseParkedDepth();
}

int32_t Platform_GpuParkedDepthCount() {
    return int32_t(R().parked.size());
}

bool Platform_GpuTextureExists(GpuTexture t) {
    return Slot(t) != nullptr;
}

int32_t Platform_GpuTextureCount() {
    return R().liveTextures;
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

void Platform_GpuClear(int32_t color, double alpha) {
    if (!Ready()) return;
    Flush();
    const RenderStates& s = R().states;
    int32_t tw = 0, th = 0;
    const uint32_t target = DrawTargetFramebuffer(tw, th);
    const bool whole = s.vx <= 0 && s.vy <= 0 && s.vx + s.vw >= tw && s.vy + s.vh >= th;
    BindDrawTarget(whole);
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.vx, s.vy, s.vw, s.vh);
    GlRenderState& r = R();
    // The drawing area has no alpha of its own: it is cleared opaque whatever alpha is asked. A target
    // texture takes the alpha.
    const float a = r.target ? float(std::clamp(alpha, 0.0, 1.0)) : 1.0f;
    glClearColor((color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, ((color >> 16) & 0xFF) / 255.0f, a);
    // The drawing area alternates between two surfaces (see the device's present) and texture targets
    // have their own; each remembers whether its depth is settled.
    DepthRecord* rec = nullptr;
    for (DepthRecord& d : r.depth)
        if (d.target == target && d.w == tw && d.h == th) rec = &d;
    const bool settled = !r.general && rec && rec->settled;
    if (!settled) {
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        if (!rec) {
            rec = &r.depth[r.nextDepth];
            r.nextDepth = (r.nextDepth + 1) % 2;
        }
        *rec = DepthRecord{target, tw, th, whole};
    }
    glClear(GL_COLOR_BUFFER_BIT | (settled ? 0 : GL_DEPTH_BUFFER_BIT));
    glDisable(GL_SCISSOR_TEST);
}

bool Platform_GpuSetTarget(GpuTexture t) {
    GlRenderState& r = R();
    if (t == r.target) return t == 0 || Slot(t) != nullptr;
    if (t == 0) {
        Flush();
        r.target = 0;
        return true;
    }
    TextureSlot* s = Slot(t);
    if (!s || !Ready()) return false;
    Flush();
    if (!TextureFramebuffer(*s)) return false;
    // What is drawn into it is not known ahead.
    s->shape = TextureShape{};
    r.target = t;
    return true;
}

GpuTexture Platform_GpuGetTarget() {
    return R().target;
}

void Platform_GpuGetViewport(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    const RenderStates& s = R().states;
    x = s.vx;
    y = s.vy;
    w = s.vw;
    h = s.vh;
}

bool Platform_GpuTextureRead(GpuTexture t, int32_t x, int32_t y, int32_t& w, int32_t& h,
                             std::vector<uint8_t>& bgra) {
    TextureSlot* s = Slot(t);
    bgra.clear();
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (s) {
        w = std::min(w, s->w - x);
        h = std::min(h, s->h - y);
    }
    if (!s || w <= 0 || h <= 0 || !TextureFramebuffer(*s)) {
        w = h = 0;
        return false;
    }
    Flush();
    GLint read = 0, pack = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    bgra.resize(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return true;
}

bool Platform_GpuTextureCopy(GpuTexture dst, int32_t dx, int32_t dy, GpuTexture src, int32_t sx, int32_t sy,
                             int32_t w, int32_t h) {
    TextureSlot* d = Slot(dst);
    TextureSlot* s = Slot(src);
    if (!d || !s) return false;
    // Cut to both textures, moving the other corner along.
    if (sx < 0) dx -= sx, w += sx, sx = 0;
    if (sy < 0) dy -= sy, h += sy, sy = 0;
    if (dx < 0) sx -= dx, w += dx, dx = 0;
    if (dy < 0) sy -= dy, h += dy, dy = 0;
    w = std::min({w, s->w - sx, d->w - dx});
    h = std::min({h, s->h - sy, d->h - dy});
    if (w <= 0 || h <= 0) return true;
    if (!TextureFramebuffer(*s) || !TextureFramebuffer(*d)) return false;
    Flush();
    GLint drawn = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d->fbo);
    glBlitFramebuffer(sx, sy, sx + w, sy + h, dx, dy, dx + w, dy + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    if (scissor) glEnable(GL_SCISSOR_TEST);
    d->shape = TextureShape{};
    return true;
}

void Platform_GpuSet3D(const Gpu3DStates& s) {
    GlRenderState& r = R();
    if (std::memcmp(&r.s3d, &s, sizeof s) == 0) return;
    Flush();
    r.s3d = s;
}

void Platform_GpuDraw3D(GpuPrimitive kind, const GpuVertex3D* v, int32_t n) {
    if (!v || n <= 0 || !Ready()) return;
    GlRenderState& r = R();
    // Strips and fans become lists, so that each triangle's first vertex is the one flat shading
    // takes: a fan's triangles start at the centre, a strip's every second one swaps its first and
    // third corner to keep the winding.
    std::vector<GpuVertex3D>& out = r.vertices3D;
    out.clear();
    GLenum mode = GL_TRIANGLES;
    switch (kind) {
    case GpuPrimitive::PointList:
        mode = GL_POINTS;
        out.assign(v, v + n);
        break;
    case GpuPrimitive::LineList:
        mode = GL_LINES;
        out.assign(v, v + (n / 2) * 2);
        break;
    case GpuPrimitive::LineStrip:
        mode = GL_LINES;
        for (int32_t i = 0; i + 1 < n; ++i) out.insert(out.end(), {v[i], v[i + 1]});
        break;
    case GpuPrimitive::TriangleList:
        out.assign(v, v + (n / 3) * 3);
        break;
    case GpuPrimitive::TriangleStrip:
        for (int32_t i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0)
                out.insert(out.end(), {v[i], v[i + 1], v[i + 2]});
            else
                out.insert(out.end(), {v[i + 2], v[i + 1], v[i]});
        }
        break;
    case GpuPrimitive::TriangleFan:
        for (int32_t i = 1; i + 1 < n; ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
        break;
    default:
        return;
    }
    if (out.empty()) return;
    Flush();
    const RenderStates& s = r.states;
    BeginDraw();
    if (s.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(s.blendSrc), BlendFactor(s.blendDest));
    } else {
        glDisable(GL_BLEND);
    }
    float m[16];
    CardTransform(m);
    Use3DProgram(m, !s.texture ? 0 : s.modulate ? 1 : 2);
    BindStateTexture();
    glBindVertexArray(r.vao3D);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo3D);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(out.size() * sizeof(GpuVertex3D)), out.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(out.size()));
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    EndDepthAndCulling();
    ++r.drawCalls;
}
