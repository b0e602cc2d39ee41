// What the game draws into: the drawing area or a texture made a target, which gets a framebuffer
// with depth and stencil of its own on first need. Freed targets park their depth buffers a while for
// a new target of the same size, and a clear remembers whether a target's depth is already settled so
// that clearing it again clears only the colour.
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "platform/Platform_Device.h"
#include "platform/Platform_Gpu.h"
#include "platform/gl/Gl_Device.h"
#include "platform/gl/Gl_RenderState.h"

using namespace GlRender;

namespace GlRender {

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

} // namespace GlRender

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
