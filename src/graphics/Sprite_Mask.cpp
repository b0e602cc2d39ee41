/*
 * Builds per-pixel collision masks from 4-byte-per-pixel bitmaps and stores them as stream
 * records. The constructor sizes the grid to the image, FindBox picks the box by its mode, and
 * DrawShape fills the cells inside that box with the chosen shape. Merge widens the box with a
 * second image's box and adds that image's cells. A pixel counts as set when its alpha byte is
 * strictly above the tolerance. Cells sit column by column in memory but row by row in the stream,
 * so load and save transpose them.
 */
#include "graphics/Sprite_Mask.h"

#include "graphics/BM32_Bitmap.h"
#include "core/Support_Stream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Fourth byte of a 4-byte pixel in rows of s_w pixels; there is no bounds check, so callers keep x
// and y inside the image.
uint8_t Alpha(const TBitmap32& bm, int32_t x, int32_t y) {
    return bm.s_data[(size_t(y) * bm.s_w + x) * 4 + 3];
}

// Gives the whole image, the manual box clipped to the image, or the tightest box around pixels
// above tolerance; a 4×3 image whose only such pixel is (2, 1) gives {2, 1, 2, 1}.
RRect FindBox(const TBitmap32& bm, int32_t bbmode, RRect manual, int32_t tolerance) {
    int32_t w = bm.s_w, h = bm.s_h;
    if (bbmode == kBoxFullImage) return {0, 0, w - 1, h - 1};
    if (bbmode == kBoxManual)
        return {std::max(manual.left, 0), std::max(manual.top, 0), std::min(manual.right, w - 1),
                std::min(manual.bottom, h - 1)};
    // Starts inverted, so an image without a pixel above the tolerance keeps a box that marks nothing.
    RRect b{w - 1, h - 1, 0, 0};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (Alpha(bm, x, y) > tolerance) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

} // namespace

// Negative sizes become 0, and every cell is cleared, so no old contents survive a resize.
void TMask::Resize(int32_t w, int32_t h) {
    i_w = std::max(w, 0);
    i_h = std::max(h, 0);
    i_mask.assign(size_t(i_w) * size_t(i_h), 0);
}

void TMask::DrawShape(const TBitmap32& bm, RRect b, int32_t kind, int32_t tolerance) {
    // Pixel centres sit on whole coordinates, so the radii reach half a pixel past the box edges:
    // box {0, 0, 9, 3} gives centre (4.5, 1.5) and radii 5 and 2.
    double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
    double rx = cx - b.left + 0.5, ry = cy - b.top + 0.5;
    // For an inverted box the radii are not positive, and round then keeps ellipse and diamond
    // cells false.
    bool round = rx > 0 && ry > 0;
    int32_t x0 = std::max(b.left, 0), y0 = std::max(b.top, 0);
    int32_t x1 = std::min(b.right, i_w - 1), y1 = std::min(b.bottom, i_h - 1);
    // Only cells inside both the box and the grid are written, each to true or false; cells
    // outside the box keep their values. x runs outermost to match the column layout.
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y) {
            bool cell = false;
            switch (kind) {
            case kMaskPrecise:
                cell = x < bm.s_w && y < bm.s_h && Alpha(bm, x, y) > tolerance;
                break;
            case kMaskRectangle:
                cell = true;
                break;
            case kMaskEllipse: {
                double dx = (x - cx) / rx, dy = (y - cy) / ry;
                cell = round && dx * dx + dy * dy < 1;
                break;
            }
            case kMaskDiamond:
                cell = round && std::abs(x - cx) / rx + std::abs(y - cy) / ry < 1;
                break;
            }
            Set(x, y, cell);
        }
}

TMask::TMask(const TBitmap32& bm, int32_t bbmode, RRect bbox, int32_t kind, int32_t tolerance) {
    Resize(bm.s_w, bm.s_h);
    i_bbox = FindBox(bm, bbmode, bbox, tolerance);
    DrawShape(bm, i_bbox, kind, tolerance);
}

void TMask::Merge(const TBitmap32& bm, int32_t bbmode, RRect bbox, int32_t kind, int32_t tolerance) {
    RRect other = FindBox(bm, bbmode, bbox, tolerance);
    i_bbox = {std::min(i_bbox.left, other.left), std::min(i_bbox.top, other.top),
              std::max(i_bbox.right, other.right), std::max(i_bbox.bottom, other.bottom)};
    // Precise shapes only add cells over the overlap of grid and image. Other shapes redraw the
    // whole widened box, so cells set earlier inside it but outside the new shape turn false.
    if (kind == kMaskPrecise) {
        int32_t w = std::min(i_w, bm.s_w), h = std::min(i_h, bm.s_h);
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = 0; y < h; ++y)
                if (Alpha(bm, x, y) > tolerance) Set(x, y, true);
    } else {
        DrawShape(bm, i_bbox, kind, tolerance);
    }
}

bool TMask::LoadFromStream(CStream& s) {
    *this = TMask();
    if (s.ReadInteger() != kMaskRecordVersion) return false;
    int32_t w = s.ReadInteger();
    int32_t h = s.ReadInteger();
    RRect b;
    b.left = s.ReadInteger();
    b.right = s.ReadInteger();
    b.bottom = s.ReadInteger();
    b.top = s.ReadInteger();
    if (w < 0 || h < 0) return false;
    // Each cell is a 4-byte boolean; check the size before allocating the grid.
    uint64_t cells = uint64_t(w) * uint64_t(h);
    // Dividing Remaining by 4 keeps the check itself from overflowing; 1000 × 1000 cells need
    // 4,000,000 bytes left.
    if (cells > s.Remaining() / 4) throw EStreamError("mask grid past the end");
    std::vector<uint8_t> raw(cells * 4);
    s.ReadBytes(raw.data(), raw.size());
    Resize(w, h);
    i_bbox = b;
    // Stored row by row; a boolean is true when its int32 is positive.
    size_t k = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x, k += 4) {
            // Bytes are joined low byte first, and the row order of the stream becomes column
            // order: with w = 3 and h = 2, cell (1, 0) comes at k = 4 and lands in i_mask[2].
            int32_t v = int32_t(uint32_t(raw[k]) | uint32_t(raw[k + 1]) << 8 | uint32_t(raw[k + 2]) << 16 |
                                uint32_t(raw[k + 3]) << 24);
            i_mask[size_t(x) * h + y] = v > 0 ? 1 : 0;
        }
    return true;
}

void TMask::SaveToStream(CStream& s) const {
    s.WriteInteger(kMaskRecordVersion);
    s.WriteInteger(i_w);
    s.WriteInteger(i_h);
    s.WriteInteger(i_bbox.left);
    s.WriteInteger(i_bbox.right);
    s.WriteInteger(i_bbox.bottom);
    s.WriteInteger(i_bbox.top);
    // Each cell goes out as the int32 1 or 0, low byte first, which LoadFromStream reads back as
    // true or false. The box is written in the same left, right, bottom, top order it is read.
    std::vector<uint8_t> raw(size_t(i_w) * size_t(i_h) * 4, 0);
    size_t k = 0;
    for (int32_t y = 0; y < i_h; ++y)
        for (int32_t x = 0; x < i_w; ++x, k += 4) raw[k] = Get(x, y) ? 1 : 0;
    s.WriteBytes(raw.data(), raw.size());
}
