// The OpenGL device: a context on the main window, the render target and the present step.
#include <epoxy/gl.h>
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"
#include "platform/gl/Gl_Device.h"
#include "platform/sdl/Sdl_Internal.h"

namespace {

// A colour texture with a framebuffer around it; the target also gets depth and stencil.
struct GlSurface {
    GLuint fbo = 0, color = 0, depth = 0;
    int32_t w = 0, h = 0;
};

struct GlDeviceState {
    SDL_GLContext context = nullptr;
    GlSurface target;    // what the game draws
    GlSurface presented; // what was presented last, for read-back and repaint
    // With multisampling the game draws here instead and each present resolves it into the target.
    // It keeps its picture from frame to frame, so it never needs bringing up to date.
    GlSurface msaa;
    int32_t samples = 0;
    // A present hands the target over as the presented picture and draws on in the other surface,
    // whose content is then a frame old: it is brought up to date from the presented one only when
    // something reads it or draws on part of it, so a frame that starts with a full clear copies
    // nothing.
    bool targetStale = false;
    int32_t regionW = 640, regionH = 480;
    double scale = 1.0;
    int32_t windowColor = 0xFFFFFF;
    bool vsync = false;
};

GlDeviceState& Dev() {
    static GlDeviceState dev;
    return dev;
}

// Makes the device's context current again if another window (the loading window, a tool window)
// took over; false when there is no device.
bool MakeCurrent() {
    GlDeviceState& d = Dev();
    if (!d.context) return false;
    if (SDL_GL_GetCurrentContext() != d.context) SDL_GL_MakeCurrent(Platform_State().window, d.context);
    return true;
}

// Keeps the drawing code's bindings across the device's own work: a present, repaint or read-back
// may happen in the middle of drawing (a dialog pumps messages, draw_getpixel reads back).
class GlStateKeeper {
  public:
    GlStateKeeper() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_);
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack_);
        scissor_ = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~GlStateKeeper() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
        glPixelStorei(GL_PACK_ALIGNMENT, pack_);
        if (scissor_)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    }
    GlStateKeeper(const GlStateKeeper&) = delete;
    GlStateKeeper& operator=(const GlStateKeeper&) = delete;

  private:
    GLint draw_ = 0, read_ = 0, viewport_[4] = {}, pack_ = 4;
    GLfloat clear_[4] = {};
    GLboolean scissor_ = GL_FALSE;
};

void FreeSurface(GlSurface& s) {
    if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
    if (s.color) glDeleteTextures(1, &s.color);
    if (s.depth) glDeleteRenderbuffers(1, &s.depth);
    s = GlSurface{};
}

// The drawing area acts as a window's back buffer without alpha: its alpha is 1 from every clear and
// drawing never writes it (the colour mask), so blend factors that read the destination alpha see 1
// and what is read back is opaque. Stored with alpha all the same, and in the window's byte order: the
// unsized format with BGRA data lets the driver choose that, so presenting is a plain copy. With a
// sized RGBA8 the software renderer converted every pixel through a shader, a third of a small frame.
bool MakeSurface(GlSurface& s, int32_t w, int32_t h, bool withDepth) {
    s.w = w;
    s.h = h;
    glGenTextures(1, &s.color);
    glBindTexture(GL_TEXTURE_2D, s.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &s.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &s.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return ok;
}

// A multisampled surface of w x h: colour and depth in renderbuffers, cleared black.
bool MakeMultisampled(GlSurface& s, int32_t w, int32_t h, int32_t samples) {
    s.w = w;
    s.h = h;
    glGenRenderbuffers(1, &s.color);
    glBindRenderbuffer(GL_RENDERBUFFER, s.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &s.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return ok;
}

void FreeMultisampled(GlSurface& s) {
    if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
    if (s.color) glDeleteRenderbuffers(1, &s.color);
    if (s.depth) glDeleteRenderbuffers(1, &s.depth);
    s = GlSurface{};
}

// The multisampled surface for the current drawing area and sample count (none at 0).
bool UpdateMultisampled(int32_t samples) {
    GlDeviceState& d = Dev();
    FreeMultisampled(d.msaa);
    d.samples = 0;
    if (samples <= 0) return true;
    if (!MakeMultisampled(d.msaa, d.target.w, d.target.h, samples)) {
        FreeMultisampled(d.msaa);
        return false;
    }
    d.samples = samples;
    return true;
}

// Brings the target up to date with the multisampled picture.
void ResolveMultisampled() {
    GlDeviceState& d = Dev();
    if (!d.samples) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msaa.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.target.fbo);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, d.msaa.w, d.msaa.h, 0, 0, d.target.w, d.target.h, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    d.targetStale = false;
}

// The framebuffer the game draws into.
GLuint DrawFramebuffer() {
    const GlDeviceState& d = Dev();
    return d.samples ? d.msaa.fbo : d.target.fbo;
}

// A new surface of w x h that keeps the top-left part of the old picture.
bool ResizeSurface(GlSurface& s, int32_t w, int32_t h, bool withDepth) {
    GlSurface next;
    if (!MakeSurface(next, w, h, withDepth)) {
        FreeSurface(next);
        return false;
    }
    if (s.fbo) {
        int32_t cw = std::min(w, s.w), ch = std::min(h, s.h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, next.fbo);
        glBlitFramebuffer(0, 0, cw, ch, 0, 0, cw, ch, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        FreeSurface(s);
    }
    s = next;
    return true;
}

void SetClearColor(int32_t color, double alpha) {
    glClearColor((color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, ((color >> 16) & 0xFF) / 255.0f,
                 static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

bool ReadSurface(const GlSurface& s, int32_t x, int32_t y, int32_t& w, int32_t& h,
                 std::vector<uint8_t>& bgra) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, s.w - x);
    h = std::min(h, s.h - y);
    if (!s.fbo || w <= 0 || h <= 0) {
        w = h = 0;
        bgra.clear();
        return false;
    }
    bgra.resize(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    return true;
}

// Where the picture lands in the window now; full screen keeps the aspect where the scale would not.
PlatformRect CurrentRect(int32_t& cw, int32_t& ch) {
    GlDeviceState& d = Dev();
    cw = ch = 0;
    if (SDL_Window* win = Platform_State().window) SDL_GL_GetDrawableSize(win, &cw, &ch);
    double scale = d.scale;
    if (scale == 0 && Platform_WindowGetFullScreen()) scale = -1;
    return Platform_PresentRect(cw, ch, d.regionW, d.regionH, scale);
}

// Draws the presented picture into the window's back buffer: the bands in the window colour, the
// picture scaled. Returns false when there is nothing to draw on.
bool ComposeWindow() {
    GlDeviceState& d = Dev();
    SDL_Window* win = Platform_State().window;
    if (!win || !MakeCurrent()) return false;
    int32_t cw = 0, ch = 0;
    PlatformRect r = CurrentRect(cw, ch);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, cw, ch);
    glDisable(GL_SCISSOR_TEST);
    // The bands around the picture; none when the picture fills the window.
    if (r.x > 0 || r.y > 0 || r.x + r.w < cw || r.y + r.h < ch) {
        SetClearColor(d.windowColor, 1.0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (r.w > 0 && r.h > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.presented.fbo);
        // Whole multiples stay sharp; other factors are smoothed.
        bool whole = r.w % std::max(d.presented.w, 1) == 0 && r.h % std::max(d.presented.h, 1) == 0;
        // The surfaces keep the picture's top row first; the window's rows run bottom-up.
        glBlitFramebuffer(0, 0, d.presented.w, d.presented.h, r.x, ch - r.y, r.x + r.w, ch - r.y - r.h,
                          GL_COLOR_BUFFER_BIT, whole ? GL_NEAREST : GL_LINEAR);
    }
    return true;
}

void ShowPresented() {
    if (!MakeCurrent()) return;
    GlStateKeeper keep;
    if (ComposeWindow()) SDL_GL_SwapWindow(Platform_State().window);
}

} // namespace

bool Gl_ReadWindowPixels(std::vector<uint8_t>& bgra, int32_t& w, int32_t& h) {
    bgra.clear();
    w = h = 0;
    if (!MakeCurrent()) return false;
    GlStateKeeper keep;
    if (!ComposeWindow()) return false;
    SDL_GL_GetDrawableSize(Platform_State().window, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    bgra.resize(rows.size());
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int32_t r = 0; r < h; ++r)
        std::copy_n(rows.data() + static_cast<size_t>(h - 1 - r) * stride, stride, bgra.data() + r * stride);
    return true;
}

// Gives the target the presented picture's content again when it lags behind.
void RestoreTarget() {
    GlDeviceState& d = Dev();
    if (!d.targetStale || d.samples) return;
    d.targetStale = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.presented.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.target.fbo);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, d.presented.w, d.presented.h, 0, 0, d.target.w, d.target.h, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

uint32_t Gl_TargetFramebuffer() {
    return DrawFramebuffer();
}

void Gl_BindTarget() {
    GlDeviceState& d = Dev();
    if (!MakeCurrent()) return;
    RestoreTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
    glViewport(0, 0, d.target.w, d.target.h);
}

void Gl_BindTargetToReplace() {
    GlDeviceState& d = Dev();
    if (!MakeCurrent()) return;
    if (!d.samples) d.targetStale = false;
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
    glViewport(0, 0, d.target.w, d.target.h);
}

bool Platform_DeviceCreate(int32_t w, int32_t h, bool vsync) {
    GlDeviceState& d = Dev();
    SDL_Window* win = Platform_State().window;
    if (d.context) return true;
    if (!win) {
        Platform_SetError("The game window must exist before its device.");
        return false;
    }
    d.context = SDL_GL_CreateContext(win);
    if (!d.context) {
        Platform_SetError(std::string("Cannot create an OpenGL 3.3 context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(win, d.context);
    if (epoxy_gl_version() < 33) {
        Platform_SetError("OpenGL 3.3 or later is needed.");
        Platform_DeviceDestroy();
        return false;
    }
    Platform_DeviceSetVSync(vsync);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!ResizeSurface(d.target, w, h, true) || !ResizeSurface(d.presented, w, h, true)) {
        Platform_SetError("Cannot create the drawing area.");
        Platform_DeviceDestroy();
        return false;
    }
    d.regionW = w;
    d.regionH = h;
    Gl_BindTarget();
    return true;
}

void Platform_DeviceDestroy() {
    GlDeviceState& d = Dev();
    if (!d.context) return;
    SDL_GL_MakeCurrent(Platform_State().window, d.context);
    Gl_RenderDestroy();
    FreeMultisampled(d.msaa);
    FreeSurface(d.target);
    FreeSurface(d.presented);
    SDL_GL_MakeCurrent(Platform_State().window, nullptr);
    SDL_GL_DeleteContext(d.context);
    d = GlDeviceState{};
}

bool Platform_DeviceExists() {
    return Dev().context != nullptr;
}

void Platform_DeviceSetDrawingArea(int32_t w, int32_t h) {
    GlDeviceState& d = Dev();
    if (!MakeCurrent() || w <= 0 || h <= 0 || (w == d.target.w && h == d.target.h)) return;
    Gl_RenderFlush();
    RestoreTarget();
    ResizeSurface(d.target, w, h, true);
    ResizeSurface(d.presented, w, h, true);
    if (d.samples && !UpdateMultisampled(d.samples)) UpdateMultisampled(0);
    Gl_BindTarget();
}

void Platform_DeviceGetDrawingArea(int32_t& w, int32_t& h) {
    w = Dev().target.w;
    h = Dev().target.h;
}

void Platform_DeviceSetRegion(int32_t w, int32_t h, double scale) {
    GlDeviceState& d = Dev();
    if (w > 0) d.regionW = w;
    if (h > 0) d.regionH = h;
    d.scale = scale;
}

void Platform_DeviceGetRegion(int32_t& w, int32_t& h, double& scale) {
    const GlDeviceState& d = Dev();
    w = d.regionW;
    h = d.regionH;
    scale = d.scale;
}

void Platform_DeviceSetWindowColor(int32_t color) {
    Dev().windowColor = color;
}

void Platform_DeviceSetVSync(bool on) {
    GlDeviceState& d = Dev();
    d.vsync = on;
    // Some drivers refuse; the game then simply runs unsynchronised.
    if (MakeCurrent()) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// Binds the target without bringing it up to date: the frame's first drawing does that when it
// needs it (a frame that starts with a full clear never does).
void Platform_DeviceBeginFrame() {
    GlDeviceState& d = Dev();
    if (!MakeCurrent()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
    glViewport(0, 0, d.target.w, d.target.h);
}

void Platform_DeviceClear(int32_t color, double alpha) {
    if (!MakeCurrent()) return;
    Gl_RenderFlush();
    GlStateKeeper keep;
    Gl_BindTargetToReplace();
    glDisable(GL_SCISSOR_TEST);
    SetClearColor(color, 1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Platform_DevicePresent() {
    GlDeviceState& d = Dev();
    if (!MakeCurrent()) return;
    Gl_RenderFlush();
    GlStateKeeper keep;
    ResolveMultisampled();
    // Nothing drawn since the last present leaves the presented picture as it is.
    if (!d.targetStale) {
        std::swap(d.target, d.presented);
        d.targetStale = true;
    }
    ShowPresented();
}

void Platform_DeviceRepaint() {
    ShowPresented();
}

bool Platform_DeviceReadPresented(std::vector<uint8_t>& bgra, int32_t& w, int32_t& h) {
    const GlSurface& s = Dev().presented;
    w = s.w;
    h = s.h;
    if (!MakeCurrent()) {
        w = h = 0;
        return false;
    }
    GlStateKeeper keep;
    return ReadSurface(s, 0, 0, w, h, bgra);
}

bool Platform_DeviceReadPixels(int32_t x, int32_t y, int32_t& w, int32_t& h, std::vector<uint8_t>& bgra) {
    if (!MakeCurrent()) {
        w = h = 0;
        return false;
    }
    Gl_RenderFlush();
    GlStateKeeper keep;
    ResolveMultisampled();
    RestoreTarget();
    return ReadSurface(Dev().target, x, y, w, h, bgra);
}

int32_t Platform_DeviceSetMultisample(int32_t samples) {
    GlDeviceState& d = Dev();
    if (!MakeCurrent()) return 0;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (samples > most) samples = 0;
    if (samples == d.samples) return samples;
    Gl_RenderFlush();
    GlStateKeeper keep;
    if (!UpdateMultisampled(samples)) {
        UpdateMultisampled(0);
        return 0;
    }
    return d.samples;
}

int32_t Platform_DeviceMultisampleLevels() {
    if (!MakeCurrent()) return 0;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    int32_t levels = 0;
    for (int32_t n : {2, 4, 8})
        if (n <= most) levels |= n;
    return levels;
}

PlatformRect Platform_DeviceCurrentPresentRect() {
    int32_t cw = 0, ch = 0;
    return CurrentRect(cw, ch);
}

PlatformRect Platform_PresentRect(int32_t cw, int32_t ch, int32_t rw, int32_t rh, double scale) {
    PlatformRect r;
    if (scale == 0 || rw <= 0 || rh <= 0) {
        r.w = cw;
        r.h = ch;
        return r;
    }
    double s = scale > 0 ? scale : std::min(static_cast<double>(cw) / rw, static_cast<double>(ch) / rh);
    // Halves round to even, as everywhere in the drawing code.
    r.w = static_cast<int32_t>(std::nearbyint(rw * s));
    r.h = static_cast<int32_t>(std::nearbyint(rh * s));
    r.x = (cw - r.w) / 2;
    r.y = (ch - r.h) / 2;
    return r;
}

void Platform_PinGLDriver() {
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    // The video system loads EGL and through it Mesa's driver, and unloads them when it closes;
    // memory they keep for the process would then look leaked.
    static const char* const kLibraries[] = {"libEGL.so.1", "libEGL_mesa.so.0", "libglapi.so.0",
                                             "libgbm.so.1"};
    for (const char* lib : kLibraries) dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    static const char* const kDrivers[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                           "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                                           "/usr/lib/dri/swrast_dri.so", "swrast_dri.so"};
    for (const char* path : kDrivers)
        if (dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) return;
}
