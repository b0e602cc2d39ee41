// Backgrounds: one image, drawn as room backgrounds and tile sets.
#pragma once

#include "graphics/BM32_Bitmap.h"
#include "core/Resource_Table.h"

#include <cstdint>
#include <memory>
#include <string>

class CStream;

constexpr int32_t kBackgroundSectionVersion = 800;
constexpr int32_t kBackgroundRecordVersion = 710;
// The body of a background exchange file.
constexpr int32_t kBackgroundExchangeVersion = 710;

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

    // Run-time sources of pixels; none makes the texture. False, the background untouched, when
    // the source cannot be read or the size is unacceptable.
    // A picture file, then background removal, smoothing and edge fixing as asked.
    bool LoadFromFile(const std::string& path, bool removeback, bool smooth);
    // An exchange file (magic number, then a compressed body with the image).
    bool LoadFromExchangeFile(const std::string& path);
    bool LoadFromExchange(CStream& s);
    // removeback as for sprites made from a capture.
    void CreateFromCapture(TBitmap32 bm, int32_t removeback, bool smooth);
    bool CreateColour(int32_t w, int32_t h, int32_t colour);
    bool CreateGradient(int32_t w, int32_t h, int32_t col1, int32_t col2, int32_t kind);
    void SetAlphaFrom(const CBackground& other);
};

CResourceTable<CBackground>& Background_Table();
