// The surface table over the texture table: a surface is a texture the device can draw into.
#include "graphics/GR_Surface.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/GR_3D.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "platform/Platform_Gpu.h"
#include "core/Run_Hooks.h"
#include "core/Run_State.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// tex is a texture-table id; w and h are the surface's size, while its texture may be a larger
// power of two.
struct RSurface {
    int32_t tex = -1;
    int32_t w = 0, h = 0;
    bool inuse = false;
    uint32_t serial = 0;
};

struct SurfaceState {
    std::vector<RSurface> slots;
    // -1 while drawing goes to the drawing area.
    int32_t target = -1;
    uint32_t lastSerial = 0;
    // What the drawing went to before a surface became the target.
    int32_t savedViewport[4] = {};
    GRCamera savedCamera;
};

SurfaceState& S() {
    return g_Run->Get<SurfaceState>();
}

// Null for a negative or out-of-range id and for a free slot; every public call checks ids through
// it.
const RSurface* Get(int32_t id) {
    const SurfaceState& s = S();
    if (id < 0 || size_t(id) >= s.slots.size() || !s.slots[size_t(id)].inuse) return nullptr;
    return &s.slots[size_t(id)];
}

// 0 when the texture slot is no longer valid.
uint32_t GpuOf(const RSurface& s) {
    const RTextureSlot* t = GR_Texture_Get(s.tex);
    return t ? t->gpu : 0;
}

} // namespace

// With slots 0 and 2 in use and 1 free, the new surface gets id 1. The serial is pre-incremented,
// so the first surface gets 1 and 0 stays the invalid-id answer of Surface_Serial.
int32_t Surface_Create(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return -1;
    int32_t tex = GR_Texture_CreateBlank(w, h);
    if (tex < 0) return -1;
    // The card may refuse to draw into it: find out now rather than at the first draw.
    const uint32_t gpu = GR_Texture_Get(tex)->gpu;
    const uint32_t before = Platform_GpuGetTarget();
    if (!Platform_GpuSetTarget(gpu)) {
        GR_Texture_Free(tex);
        return -1;
    }
    Platform_GpuSetTarget(before);
    SurfaceState& s = S();
    size_t i = 0;
    while (i < s.slots.size() && s.slots[i].inuse) ++i;
    if (i == s.slots.size()) s.slots.emplace_back();
    s.slots[i] = RSurface{tex, w, h, true, ++s.lastSerial};
    return int32_t(i);
}

bool Surface_Exists(int32_t id) {
    return Get(id) != nullptr;
}

void Surface_Free(int32_t id) {
    if (!Get(id)) return;
    SurfaceState& s = S();
    // The target is left first, so the viewport and camera come back before its texture is freed.
    if (s.target == id) Surface_ResetTarget();
    RSurface& slot = s.slots[size_t(id)];
    GR_Texture_Free(slot.tex);
    slot = RSurface{};
}

uint32_t Surface_Serial(int32_t id) {
    const RSurface* s = Get(id);
    return s ? s->serial : 0;
}

int32_t Surface_Width(int32_t id) {
    const RSurface* s = Get(id);
    return s ? s->w : -1;
}

int32_t Surface_Height(int32_t id) {
    const RSurface* s = Get(id);
    return s ? s->h : -1;
}

int32_t Surface_Texture(int32_t id) {
    const RSurface* s = Get(id);
    return s ? s->tex : -1;
}

// Asking again for the current target returns true without saving anything. Another surface is
// left first, so the saved viewport and camera are those of the drawing area. They are read before
// the switch but stored only after it succeeds, so a failed switch changes nothing.
bool Surface_SetTarget(int32_t id) {
    const RSurface* surf = Get(id);
    if (!surf) return false;
    SurfaceState& s = S();
    if (s.target == id) return true;
    if (s.target >= 0) Surface_ResetTarget();
    int32_t v[4];
    Platform_GpuGetViewport(v[0], v[1], v[2], v[3]);
    const GRCamera camera = GR_GetCamera();
    if (!Platform_GpuSetTarget(GpuOf(*surf))) return false;
    std::memcpy(s.savedViewport, v, sizeof v);
    s.savedCamera = camera;
    s.target = id;
    GR_SetViewport(0, 0, surf->w, surf->h);
    GR_SetProjection(0, surf->w, surf->h, 0, 0);
    return true;
}

void Surface_ResetTarget() {
    SurfaceState& s = S();
    if (s.target < 0) return;
    s.target = -1;
    Platform_GpuSetTarget(0);
    Platform_GpuSetViewport(s.savedViewport[0], s.savedViewport[1], s.savedViewport[2], s.savedViewport[3]);
    GR_SetCamera(s.savedCamera);
}

int32_t Surface_Target() {
    return S().target;
}

// For a 100x80 surface, x=90, y=10, w=20, h=100 gives w=min(20,10)=10 and h=min(100,70)=70.
bool Surface_Read(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, TBitmap32& out) {
    out = TBitmap32();
    const RSurface* surf = Get(id);
    if (!surf) return false;
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, surf->w - x);
    h = std::min(h, surf->h - y);
    std::vector<uint8_t> bgra;
    if (w <= 0 || h <= 0 || !Platform_GpuTextureRead(GpuOf(*surf), x, y, w, h, bgra)) return false;
    out = TBitmap32(w, h);
    out.s_data = std::move(bgra);
    return true;
}

bool Surface_Write(int32_t id, const TBitmap32& bm) {
    const RSurface* surf = Get(id);
    // The picture needs the surface's exact size and at least 4 bytes a pixel.
    if (!surf || bm.s_w != surf->w || bm.s_h != surf->h ||
        bm.s_data.size() < size_t(bm.s_w) * size_t(bm.s_h) * 4)
        return false;
    return Platform_GpuTextureUpdate(GpuOf(*surf), 0, 0, bm.s_w, bm.s_h, bm.s_data.data());
}

void Surface_CopyPart(int32_t dst, int32_t x, int32_t y, int32_t src, int32_t xs, int32_t ys, int32_t ws,
                      int32_t hs) {
    const RSurface* d = Get(dst);
    const RSurface* s = Get(src);
    if (!d || !s) return;
    // Cut to the source, moving the destination point along, then to the destination.
    if (xs < 0) x -= xs, ws += xs, xs = 0;
    if (ys < 0) y -= ys, hs += ys, ys = 0;
    ws = std::min(ws, s->w - xs);
    hs = std::min(hs, s->h - ys);
    if (x < 0) xs -= x, ws += x, x = 0;
    if (y < 0) ys -= y, hs += y, y = 0;
    ws = std::min(ws, d->w - x);
    hs = std::min(hs, d->h - y);
    if (ws <= 0 || hs <= 0) return;
    Platform_GpuTextureCopy(GpuOf(*d), x, y, GpuOf(*s), xs, ys, ws, hs);
}

void Surface_FreeAll() {
    SurfaceState& s = S();
    Surface_ResetTarget();
    // The target is reset once up front; clearing the vector afterwards makes new ids start again
    // at 0.
    for (size_t i = 0; i < s.slots.size(); ++i) Surface_Free(int32_t(i));
    s.slots.clear();
    Platform_GpuReleaseParkedDepth();
}

void Surface_EndFrame() {
    Platform_GpuAgeParkedDepth();
}
