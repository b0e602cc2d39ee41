// The texture table: textures made and updated from BGRA pixels, read back and copied, behind handles
// that carry their slot's generation. Each texture remembers which of its texels can show under the
// usual alpha blending, so that the batch may cut its quads down to them and draw them keyed.
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "platform/Platform_Gpu.h"
#include "platform/gl/Gl_RenderState.h"

using namespace GlRender;

namespace {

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

} // namespace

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

bool Platform_GpuTextureExists(GpuTexture t) {
    return Slot(t) != nullptr;
}

int32_t Platform_GpuTextureCount() {
    return R().liveTextures;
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
