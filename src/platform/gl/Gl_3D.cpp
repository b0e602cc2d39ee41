// 3D drawing: the states of depth, culling, lights and fog, and primitives drawn at once (never
// batched) through the program that lights and fogs them. 2D drawing takes the same program while
// lights, fog or the alpha test are on.
#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "platform/Platform_Gpu.h"
#include "platform/gl/Gl_RenderState.h"

using namespace GlRender;

namespace GlRender {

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

} // namespace GlRender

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
