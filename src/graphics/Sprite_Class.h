// Sprites: equally sized subimages with an origin and collision masks.
#pragma once

#include "graphics/BM32_Bitmap.h"
#include "core/Resource_Table.h"
#include "graphics/Sprite_Mask.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStream;

constexpr int32_t kSpriteSectionVersion = 800;
constexpr int32_t kSpriteRecordVersion = 800;
// The later record form, which carries one extra integer after the subimages.
constexpr int32_t kSpriteRecordVersion810 = 810;
// The body of a sprite exchange file.
constexpr int32_t kSpriteExchangeVersion = 800;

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

    // Run-time sources of pixels. None of them makes textures: the caller does once the sprite is
    // in its place. Each returns false, the sprite untouched, when the source cannot be read.
    // A picture file: by a ".gif" name every frame of the animation, else a strip of imgnumb (at least
    // 1) subimages; then background removal, smoothing and edge fixing as asked, and default masks.
    bool LoadFromFile(const std::string& path, int32_t imgnumb, bool removeback, bool smooth, int32_t xorig,
                      int32_t yorig);
    // An exchange file (magic number, then a compressed body with subimages and mask settings).
    bool LoadFromExchangeFile(const std::string& path);
    bool LoadFromExchange(CStream& s);
    // One captured image as the only subimage. removeback: 1 removes the background, -1 makes every
    // pixel opaque, 2 keeps the captured alpha, anything else applies the opaque test.
    void CreateFromCapture(TBitmap32 bm, int32_t removeback, bool smooth, int32_t xorig, int32_t yorig);
    // Appends an image (its alpha as it is), stretched to the sprite's size, and remakes the masks.
    void AddSubimage(TBitmap32 bm, bool removeback, bool smooth);
    // Appends the subimages of another sprite (which may be this one), stretched to this one's size.
    void AppendSprite(const CSprite& other);
    // Alpha of subimage i from the brightness of the other's subimage i modulo its count.
    void SetAlphaFrom(const CSprite& other);
};

CResourceTable<CSprite>& Sprite_Table();

class CInstance;
// The texture of a subimage as game code asks for it: below 0 the calling instance's own image.
int32_t Sprite_TextureOf(const CSprite& s, CInstance* self, double subimg);
