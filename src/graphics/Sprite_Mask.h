// Collision masks: per-pixel grids built from sprite images, with the box of their set cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;
struct TBitmap32;

// An inclusive integer rectangle; an empty box has left > right or top > bottom.
struct RRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RRect&) const = default;
};

constexpr int32_t kMaskRecordVersion = 800;

// How a mask's box is found and which shape fills it.
enum : int32_t { kBoxAutomatic = 0, kBoxFullImage = 1, kBoxManual = 2 };
enum : int32_t { kMaskPrecise = 0, kMaskRectangle = 1, kMaskEllipse = 2, kMaskDiamond = 3 };

class TMask {
  public:
    int32_t i_w = 0;
    int32_t i_h = 0;
    // Cells by column, so cell [x][y] is i_mask[x * i_h + y].
    std::vector<uint8_t> i_mask;
    RRect i_bbox;

    TMask() = default;
    // From an image: the box by bbmode, then the cells of the shape kind inside it.
    TMask(const TBitmap32& bm, int32_t bbmode, RRect bbox, int32_t kind, int32_t tolerance);

    int32_t Width() const { return i_w; }
    int32_t Height() const { return i_h; }
    const RRect& BoundingBox() const { return i_bbox; }
    bool Get(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < i_w && y < i_h && i_mask[size_t(x) * i_h + y] != 0;
    }
    void Set(int32_t x, int32_t y, bool v) {
        if (x >= 0 && y >= 0 && x < i_w && y < i_h) i_mask[size_t(x) * i_h + y] = v ? 1 : 0;
    }
    void Resize(int32_t w, int32_t h);
    // Folds the mask of another image into this one (a sprite without separate masks).
    void Merge(const TBitmap32& bm, int32_t bbmode, RRect bbox, int32_t kind, int32_t tolerance);

    // False for a wrong version or a negative size; throws EStreamError on truncation.
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;
    bool operator==(const TMask&) const = default;

  private:
    void DrawShape(const TBitmap32& bm, RRect box, int32_t kind, int32_t tolerance);
};
