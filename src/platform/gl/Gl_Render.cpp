// The drawing calls of the device: a texture table with checked handles, one shader program for all
// 2D drawing, and a batch that gathers vertices until the texture, a state or the primitive class
// changes, so that many sprites of one texture reach the card in one draw call.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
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
}
)";

// Mode 0 untextured, 1 texture times vertex colour, 2 the texture alone.
const char* const kFragmentShader = R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform int u_mode;
out vec4 o_color;
void main() {
    if (u_mode == 0) o_color = v_color;
    else if (u_mode == 1) o_color = texture(u_texture, v_uv) * v_color;
    else o_color = texture(u_texture, v_uv);
}
)";

// Handles carry the slot's generation, so a handle kept after its texture was freed is refused even
// when the slot holds a new texture.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;

struct TextureSlot {
    GLuint name = 0;
    uint32_t generation = 0;
    int32_t w = 0, h = 0;
};

enum class BatchClass { None, Triangles, Lines, Points };

struct RenderStates {
    GLuint texture = 0;
    int32_t blendSrc = 5, blendDest = 6;
    bool blend = true;
    bool linear = false, repeat = false, modulate = true;
    int32_t vx = 0, vy = 0, vw = 0, vh = 0; // viewport, top-left origin
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct GlRenderState {
    bool ready = false, failed = false;
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0, sampler = 0;
    GLint uTransform = -1, uMode = -1, uTexture = -1;
    std::vector<TextureSlot> slots;
    std::vector<uint32_t> freeSlots;
    int32_t liveTextures = 0;
    RenderStates states;
    bool batching = true;
    BatchClass batchClass = BatchClass::None;
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    int64_t drawCalls = 0;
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

// Made on first use, after the device's context exists.
bool Ready() {
    GlRenderState& r = R();
    if (r.ready) return true;
    if (r.failed || !Platform_DeviceExists()) return false;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        r.failed = true;
        return false;
    }
    r.program = glCreateProgram();
    glAttachShader(r.program, vs);
    glAttachShader(r.program, fs);
    glLinkProgram(r.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(r.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(r.program);
        r.program = 0;
        r.failed = true;
        return false;
    }
    r.uTransform = glGetUniformLocation(r.program, "u_transform");
    r.uMode = glGetUniformLocation(r.program, "u_mode");
    r.uTexture = glGetUniformLocation(r.program, "u_texture");
    glGenVertexArrays(1, &r.vao);
    glGenBuffers(1, &r.vbo);
    glGenBuffers(1, &r.ebo);
    glBindVertexArray(r.vao);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), nullptr);
    // The colour is 0xAARRGGBB in memory order B, G, R, A: the BGRA size swizzles it into place.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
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

void Flush() {
    GlRenderState& r = R();
    if (r.vertices.empty() || !r.ready) {
        r.vertices.clear();
        r.indices.clear();
        r.batchClass = BatchClass::None;
        return;
    }
    const RenderStates& s = r.states;
    Gl_BindTarget();
    glViewport(s.vx, s.vy, s.vw, s.vh);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (s.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(s.blendSrc), BlendFactor(s.blendDest));
    } else {
        glDisable(GL_BLEND);
    }
    glUseProgram(r.program);
    // The target's rows run top-down, so clip y turns over. Pixel centres sit on whole drawing
    // coordinates: half a pixel right and down, in clip space (scaled by w so that it holds under a
    // perspective projection too).
    float m[16];
    std::memcpy(m, s.transform, sizeof m);
    float hx = s.vw > 0 ? 1.0f / float(s.vw) : 0, hy = s.vh > 0 ? 1.0f / float(s.vh) : 0;
    for (int c = 0; c < 4; ++c) {
        m[c * 4 + 1] = -m[c * 4 + 1];
        m[c * 4 + 0] += hx * m[c * 4 + 3];
        m[c * 4 + 1] += hy * m[c * 4 + 3];
    }
    glUniformMatrix4fv(r.uTransform, 1, GL_FALSE, m);
    glUniform1i(r.uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    if (s.texture) {
        glBindTexture(GL_TEXTURE_2D, s.texture);
        GLint filter = s.linear ? GL_LINEAR : GL_NEAREST, wrap = s.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(r.sampler, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(r.sampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(r.sampler, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(r.sampler, GL_TEXTURE_WRAP_T, wrap);
        glBindSampler(0, r.sampler);
        glUniform1i(r.uMode, s.modulate ? 1 : 2);
    } else {
        glUniform1i(r.uMode, 0);
    }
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
    case BatchClass::None:
        break;
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    ++r.drawCalls;
    r.vertices.clear();
    r.indices.clear();
    r.batchClass = BatchClass::None;
}

// Starts or continues a batch of this class; returns the index of the first new vertex.
uint32_t Begin(BatchClass c, size_t vertices) {
    GlRenderState& r = R();
    // 32-bit indices; the cap only keeps one upload at a sensible size.
    if (r.batchClass != c || r.vertices.size() + vertices > (1u << 20)) Flush();
    r.batchClass = c;
    return uint32_t(r.vertices.size());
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
        for (TextureSlot& s : r.slots)
            if (s.name) glDeleteTextures(1, &s.name);
        glDeleteProgram(r.program);
        glDeleteVertexArrays(1, &r.vao);
        glDeleteBuffers(1, &r.vbo);
        glDeleteBuffers(1, &r.ebo);
        glDeleteSamplers(1, &r.sampler);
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
    glGenTextures(1, &s.name);
    glBindTexture(GL_TEXTURE_2D, s.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    s.w = w;
    s.h = h;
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
    return true;
}

void Platform_GpuTextureFree(GpuTexture t) {
    TextureSlot* s = Slot(t);
    if (!s) return;
    GlRenderState& r = R();
    if (r.states.texture == s->name) {
        Flush();
        r.states.texture = 0;
    }
    glDeleteTextures(1, &s->name);
    s->name = 0;
    r.freeSlots.push_back(t & kSlotMask);
    --r.liveTextures;
}

bool Platform_GpuTextureExists(GpuTexture t) {
    return Slot(t) != nullptr;
}

int32_t Platform_GpuTextureCount() {
    return R().liveTextures;
}

void Platform_GpuSetTexture(GpuTexture t) {
    TextureSlot* s = Slot(t);
    Change(R().states.texture, s ? s->name : 0u);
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
}

void Platform_GpuSetTransform(const float m[16]) {
    RenderStates& s = R().states;
    if (std::memcmp(s.transform, m, sizeof s.transform) == 0) return;
    Flush();
    std::memcpy(s.transform, m, sizeof s.transform);
}

void Platform_GpuDraw(GpuPrimitive kind, const GpuVertex* v, int32_t n) {
    if (!v || n <= 0 || !Ready()) return;
    GlRenderState& r = R();
    switch (kind) {
    case GpuPrimitive::PointList: {
        Begin(BatchClass::Points, size_t(n));
        r.vertices.insert(r.vertices.end(), v, v + n);
        break;
    }
    case GpuPrimitive::LineList:
    case GpuPrimitive::LineStrip: {
        bool strip = kind == GpuPrimitive::LineStrip;
        int32_t lines = strip ? n - 1 : n / 2;
        if (lines <= 0) return;
        Begin(BatchClass::Lines, size_t(lines) * 2);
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
        uint32_t base = Begin(BatchClass::Triangles, size_t(n));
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
    uint32_t base = Begin(BatchClass::Triangles, 4);
    r.vertices.insert(r.vertices.end(), v, v + 4);
    r.indices.insert(r.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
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
    Gl_BindTarget();
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.vx, s.vy, s.vw, s.vh);
    glClearColor((color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, ((color >> 16) & 0xFF) / 255.0f,
                 float(std::clamp(alpha, 0.0, 1.0)));
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}
