// The texture table. Pictures sit in power-of-two textures (cleared padding), which every card takes
// with any filtering or addressing; the slot keeps both sizes so texture coordinates stay exact.
#include "graphics/GR_Texture.h"

#include "graphics/BM32_Bitmap.h"
#include "platform/Platform_Gpu.h"
#include "core/Run_State.h"

#include <vector>

namespace {

// Not copyable, since the destructor frees each used slot's GPU texture and a copy would free them
// twice.
struct TextureTableState {
    std::vector<RTextureSlot> slots;
    TextureTableState() = default;
    TextureTableState(const TextureTableState&) = delete;
    TextureTableState& operator=(const TextureTableState&) = delete;
    // The game's textures go with its run state.
    ~TextureTableState() {
        for (RTextureSlot& s : slots)
            if (s.inuse) Platform_GpuTextureFree(s.gpu);
    }
};

TextureTableState& Table() {
    return g_Run->Get<TextureTableState>();
}

// Smallest power of two not below n, capped at 2^30: 100 gives 128, 128 stays 128, and 0 or 1
// gives 1.
int32_t PowerOfTwo(int32_t n) {
    int32_t p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

// Takes the lowest free slot, or appends one.
int32_t Store(uint32_t gpu, int32_t w, int32_t h, int32_t tw, int32_t th) {
    std::vector<RTextureSlot>& slots = Table().slots;
    size_t i = 0;
    while (i < slots.size() && slots[i].inuse) ++i;
    if (i == slots.size()) slots.emplace_back();
    slots[i] = RTextureSlot{gpu, w, h, tw, th, true};
    return int32_t(i);
}

} // namespace

int32_t GR_Texture_CreateFromPixels(int32_t w, int32_t h, const uint8_t* bgra) {
    // The product is taken in 64 bits so a large w times h cannot overflow before the limit check.
    if (w <= 0 || h <= 0 || !bgra || int64_t(w) * h > kMaxImagePixels) return -1;
    int32_t tw = PowerOfTwo(w), th = PowerOfTwo(h);
    // A 100x60 picture gets a 128x64 texture; only its top-left 100x60 is uploaded.
    uint32_t gpu = Platform_GpuTextureCreate(tw, th, nullptr);
    if (!gpu) return -1;
    Platform_GpuTextureUpdate(gpu, 0, 0, w, h, bgra);
    return Store(gpu, w, h, tw, th);
}

int32_t GR_Texture_CreateBlank(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxImagePixels) return -1;
    int32_t tw = PowerOfTwo(w), th = PowerOfTwo(h);
    uint32_t gpu = Platform_GpuTextureCreate(tw, th, nullptr);
    if (!gpu) return -1;
    return Store(gpu, w, h, tw, th);
}

int32_t GR_Texture_Create(const TBitmap32& bm) {
    if (bm.s_w <= 0 || bm.s_h <= 0 || bm.s_data.size() < size_t(bm.s_w) * size_t(bm.s_h) * 4) return -1;
    return GR_Texture_CreateFromPixels(bm.s_w, bm.s_h, bm.s_data.data());
}

int32_t GR_Texture_CreateFromAlpha(int32_t w, int32_t h, const uint8_t* alpha) {
    if (w <= 0 || h <= 0 || !alpha || int64_t(w) * h > kMaxImagePixels) return -1;
    std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4, 255);
    // Each alpha byte becomes the BGRA pixel 255, 255, 255, a.
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) bgra[i * 4 + 3] = alpha[i];
    return GR_Texture_CreateFromPixels(w, h, bgra.data());
}

void GR_Texture_Free(int32_t id) {
    if (!GR_Texture_Exists(id)) return;
    RTextureSlot& s = Table().slots[size_t(id)];
    Platform_GpuTextureFree(s.gpu);
    // The default slot has inuse false, so Store reuses it.
    s = RTextureSlot{};
}

bool GR_Texture_Exists(int32_t id) {
    const std::vector<RTextureSlot>& slots = Table().slots;
    return id >= 0 && size_t(id) < slots.size() && slots[size_t(id)].inuse;
}

const RTextureSlot* GR_Texture_Get(int32_t id) {
    return GR_Texture_Exists(id) ? &Table().slots[size_t(id)] : nullptr;
}

void GR_Texture_FreeAll() {
    for (RTextureSlot& s : Table().slots)
        if (s.inuse) {
            Platform_GpuTextureFree(s.gpu);
            s = RTextureSlot{};
        }
    // Clearing the vector makes later ids start again from 0.
    Table().slots.clear();
}
