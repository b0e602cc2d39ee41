// The textures of sprites and backgrounds: one per subimage, one per background.
#include "graphics/Background_Class.h"
#include "graphics/GR_Texture.h"
#include "graphics/Sprite_Class.h"

#include <cmath>

// Textures from an earlier call are freed first, then one is created per bitmap, so i_tex stays
// parallel to i_bitmap.
void CSprite::MakeTextures() {
    FreeTextures();
    i_tex.assign(i_bitmap.size(), -1);
    for (size_t i = 0; i < i_bitmap.size(); ++i) i_tex[i] = GR_Texture_Create(i_bitmap[i]);
}

void CSprite::FreeTextures() {
    for (int32_t t : i_tex) GR_Texture_Free(t);
    i_tex.assign(i_bitmap.size(), -1);
}

// NaN or an empty list gives -1. Otherwise the index is floored and wrapped, so with 4 textures
// -1.5 gives 2. Magnitudes beyond 9e15 become 0 so the int64 cast stays in range.
int32_t CSprite::Texture(double subimg) const {
    int64_t n = int64_t(i_tex.size());
    if (n == 0 || !(subimg == subimg)) return -1;
    double f = std::floor(subimg);
    if (std::fabs(f) > 9e15) f = 0;
    int64_t i = int64_t(f) % n;
    if (i < 0) i += n;
    return i_tex[size_t(i)];
}

void CBackground::MakeTexture() {
    FreeTexture();
    i_tex = GR_Texture_Create(i_bitmap);
}

void CBackground::FreeTexture() {
    GR_Texture_Free(i_tex);
    i_tex = -1;
}

void GR_MakeGameTextures() {
    for (auto& b : Background_Table().items)
        if (b) b->MakeTexture();
    for (auto& s : Sprite_Table().items)
        if (s) s->MakeTextures();
}
