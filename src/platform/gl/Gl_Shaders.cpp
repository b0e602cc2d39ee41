// The shader programs of the drawing calls: their sources, compiling and linking them, and their
// uniform locations. They are made on first use together with the vertex arrays and the sampler the
// draw calls use, since none of it can exist before the device's context does; everything the drawing
// calls made goes with the context.
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform_Device.h"
#include "platform/Platform_Gpu.h"
#include "platform/gl/Gl_Device.h"
#include "platform/gl/Gl_RenderState.h"

using namespace GlRender;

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

// One for each Mode, in its order.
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

} // namespace

namespace GlRender {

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

} // namespace GlRender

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
