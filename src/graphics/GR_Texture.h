// The texture table: every image the game draws lives in one slot, addressed by a texture id.
#pragma once

#include <cstdint>

struct TBitmap32;

// A slot's picture and the texture it sits in: the texture is the picture rounded up to powers of
// two, the padding cleared, so texture coordinates of the picture run to w / tw and h / th.
struct RTextureSlot {
    uint32_t gpu = 0; // the platform's texture; 0 for a free slot
    int32_t w = 0, h = 0;
    int32_t tw = 0, th = 0;
    bool inuse = false;
};

// A texture of the picture; takes the lowest free slot. -1 when the picture is empty or the device
// cannot hold it.
int32_t GR_Texture_Create(const TBitmap32& bm);
int32_t GR_Texture_CreateFromPixels(int32_t w, int32_t h, const uint8_t* bgra);
// A picture of w x h, transparent black (surfaces draw into it).
int32_t GR_Texture_CreateBlank(int32_t w, int32_t h);
// One byte a pixel: each becomes a white pixel with that alpha (font atlases).
int32_t GR_Texture_CreateFromAlpha(int32_t w, int32_t h, const uint8_t* alpha);
void GR_Texture_Free(int32_t id);
bool GR_Texture_Exists(int32_t id);
// The slot of a valid id, else null.
const RTextureSlot* GR_Texture_Get(int32_t id);
// Makes the textures of every background, then every sprite, of the game (start-up).
void GR_MakeGameTextures();
// Frees every texture (game end).
void GR_Texture_FreeAll();
