// Backgrounds: one image, drawn as room backgrounds and tile sets.
#pragma once

#include "graphics/BM32_Bitmap.h"
#include "runner/Resource_Table.h"

#include <cstdint>

class CStream;

constexpr int32_t kBackgroundSectionVersion = 800;
constexpr int32_t kBackgroundRecordVersion = 710;

class CBackground {
  public:
    TBitmap32 i_bitmap;
    int32_t i_tex = -1;

    void Clear() { *this = CBackground(); }
    // A deep copy; the texture stays with the original (the copy makes its own).
    void Assign(const CBackground& other) {
        *this = other;
        i_tex = -1;
    }
    // False for a wrong record version or a bad image record; throws EStreamError on truncation.
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;
    int32_t Width() const { return i_bitmap.s_w; }
    int32_t Height() const { return i_bitmap.s_h; }
    // The texture of the image; making it frees the old one first.
    void MakeTexture();
    void FreeTexture();
};

CResourceTable<CBackground>& Background_Table();
