// Sprites: equally sized subimages with an origin and collision masks.
#pragma once

#include "graphics/BM32_Bitmap.h"
#include "runner/Resource_Table.h"
#include "world/Sprite_Mask.h"

#include <cstdint>
#include <vector>

class CStream;

constexpr int32_t kSpriteSectionVersion = 800;
constexpr int32_t kSpriteRecordVersion = 800;
// The later record form, which carries one extra integer after the subimages.
constexpr int32_t kSpriteRecordVersion810 = 810;

class CSprite {
  public:
    int32_t i_numb = 0;
    std::vector<TBitmap32> i_bitmap;
    int32_t i_xorig = 0;
    int32_t i_yorig = 0;
    RRect i_bbox;
    std::vector<TMask> i_mask;
    bool i_sepmasks = false;
    std::vector<int32_t> i_tex;
    // Kept only so the packaging tool writes back the record it read.
    int32_t i_recversion = kSpriteRecordVersion;
    int32_t i_reserved = 0;

    void Clear();
    // A deep copy; the textures stay with the original (the copy makes its own).
    void Assign(const CSprite& other) {
        *this = other;
        i_tex.assign(i_bitmap.size(), -1);
    }
    // False for a wrong record version or a bad image or mask record; throws EStreamError on truncation.
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;

    int32_t Width() const { return i_bitmap.empty() ? 1 : i_bitmap[0].s_w; }
    int32_t Height() const { return i_bitmap.empty() ? 1 : i_bitmap[0].s_h; }
    bool SeparateMasks() const { return i_sepmasks; }
    // The box of the masks: the union with separate masks, the single mask's box, else (0, 0, 0, 0).
    void ComputeBoundingBox();
    // Rebuilds the masks from the subimages and then the box.
    void ComputeMask(bool sepmasks, int32_t bbmode, RRect bbox, int32_t kind, int32_t tolerance);
    void FreeMask();

    // Textures: one per subimage; making them frees the old ones first.
    void MakeTextures();
    void FreeTextures();
    // The texture of a subimage, taken modulo the count (negative ones counted from the end); -1
    // for a sprite without subimages.
    int32_t Texture(double subimg) const;
};

CResourceTable<CSprite>& Sprite_Table();
