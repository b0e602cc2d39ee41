/*
 * Keeps 32-bit pixels in a flat byte buffer, four bytes each holding an ARGB value low byte first
 * (blue, green, red, alpha), and converts between that buffer and BMP files. The reader accepts
 * core and info headers, indexed, 16, 24 and 32-bit depths and bit-field masks, turning each pixel
 * into ARGB and storing it with SetPixel. The writer always emits an uncompressed 32-bit top-down
 * image straight from the buffer. Pixel access outside the bitmap is ignored on write and returns
 * 0 on read.
 */
#include "graphics/BM32_Bitmap.h"

#include <cstring>

// Negative sizes clamp to 0, and the buffer is refilled with zeros, so earlier pixels are lost.
void TBitmap32::Resize(int32_t w, int32_t h) {
    s_w = w > 0 ? w : 0;
    s_h = h > 0 ? h : 0;
    s_data.assign(size_t(s_w) * size_t(s_h) * 4, 0);
}

uint32_t TBitmap32::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= s_w || y >= s_h) return 0;
    // Row-major: pixel (x, y) starts at byte (y * width + x) * 4, e.g. (2, 1) in a 10-wide bitmap
    // at byte 48.
    const uint8_t* p = &s_data[(size_t(y) * s_w + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void TBitmap32::SetPixel(int32_t x, int32_t y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= s_w || y >= s_h) return;
    uint8_t* p = &s_data[(size_t(y) * s_w + x) * 4];
    p[0] = uint8_t(argb);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb >> 16);
    p[3] = uint8_t(argb >> 24);
}

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

// Extracts a channel through a bit mask and scales it to 8 bits.
uint8_t MaskChannel(uint32_t px, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // Only the unbroken run of set bits from the lowest one is counted; a mask with a gap is cut
    // at the first gap.
    uint32_t m = mask >> shift;
    int bits = 0;
    while (bits < 32 && ((m >> bits) & 1)) ++bits;
    uint32_t v = (px & mask) >> shift;
    uint32_t maxv = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
    // Rounds to nearest: mask 0x7C00 gives 5 bits and maxv 31, so a value of 16 becomes
    // (16*255+15)/31 = 132.
    return uint8_t(maxv ? (uint64_t(v) * 255 + maxv / 2) / maxv : 0);
}

} // namespace

std::unique_ptr<TBitmap32> TBitmap32_FromBMP(const uint8_t* data, size_t size) {
    // 26 bytes cover the 14-byte file header plus the 12-byte core header, the smallest accepted.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return nullptr;
    uint32_t pixOffset = Le32(data + 10);
    uint32_t hdrSize = Le32(data + 14);
    // The whole declared header must lie inside the data.
    if (hdrSize < 12 || 14 + uint64_t(hdrSize) > size) return nullptr;
    int64_t w, h;
    int bpp;
    uint32_t compression = 0, colorsUsed = 0;
    uint32_t rmask = 0, gmask = 0, bmask = 0, amask = 0;
    if (hdrSize == 12) { // OS/2 core header
        w = Le16(data + 18);
        // The core height is read as signed 16-bit, so a negative height marks top-down rows as in
        // the info header.
        h = int16_t(Le16(data + 20));
        bpp = Le16(data + 24);
    } else {
        if (hdrSize < 40) return nullptr;
        w = int32_t(Le32(data + 18));
        h = int32_t(Le32(data + 22));
        bpp = Le16(data + 28);
        compression = Le32(data + 30);
        colorsUsed = Le32(data + 46);
        if (compression == 3 || compression == 6) {
            // Masks follow the 40-byte header (or sit inside a larger one).
            if (14 + 40 + 12 > size) return nullptr;
            rmask = Le32(data + 54);
            gmask = Le32(data + 58);
            bmask = Le32(data + 62);
            // The alpha mask is read only when the header is large enough or compression 6 carries
            // one, and only if those bytes exist.
            if ((hdrSize >= 56 || compression == 6) && 14 + 56 <= size) amask = Le32(data + 66);
        }
    }
    bool topDown = h < 0;
    if (topDown) h = -h;
    // The pixel cap keeps large declared dimensions from allocating a huge bitmap.
    if (w <= 0 || h <= 0 || w * h > kMaxImagePixels) return nullptr;
    if (compression != 0 && compression != 3 && compression != 6)
        return nullptr; // RLE is not used by our writers
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;

    // Palette for indexed images.
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        size_t entry = hdrSize == 12 ? 3 : 4;
        // Zero colours used means a full 2^bpp table; counts above 256 are capped and reading
        // stops at the data end, so indexes past a short palette become opaque black.
        size_t count = colorsUsed ? colorsUsed : (size_t(1) << bpp);
        if (count > 256) count = 256;
        size_t palStart = 14 + hdrSize;
        for (size_t i = 0; i < count; ++i) {
            size_t o = palStart + i * entry;
            if (o + 3 > size) break;
            palette.push_back(0xFF000000u | uint32_t(data[o + 2]) << 16 | uint32_t(data[o + 1]) << 8 |
                              data[o]);
        }
    }
    if (bpp == 16 && compression == 0) {
        // Uncompressed 16-bit is 5-5-5: red in bits 10-14, green in 5-9, blue in 0-4.
        rmask = 0x7C00;
        gmask = 0x03E0;
        bmask = 0x001F;
    }
    // Rows pad to 4 bytes: width 3 at 24 bpp is 72 bits, rounded up to 96, so 12 bytes per row.
    uint64_t stride = ((uint64_t(w) * bpp + 31) / 32) * 4;
    // Subtracting pixOffset only after checking it is not past size keeps the comparison from
    // wrapping.
    if (pixOffset > size || stride * uint64_t(h) > size - pixOffset) return nullptr;

    auto bm = std::make_unique<TBitmap32>(int32_t(w), int32_t(h));
    bool anyAlpha = false;
    for (int64_t row = 0; row < h; ++row) {
        const uint8_t* src = data + pixOffset + stride * uint64_t(row);
        // Bottom-up files store the last row first, so row 0 lands at y = h - 1 unless the height
        // was negative.
        int64_t y = topDown ? row : h - 1 - row;
        for (int64_t x = 0; x < w; ++x) {
            uint32_t argb = 0xFF000000u;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                int64_t bit = x * bpp;
                // Pixels pack from the high bit: at 4 bpp, x = 1 is bit 4 with shift 8 - 4 - 4 =
                // 0, the low nibble of byte 0.
                int idx = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
                argb = size_t(idx) < palette.size() ? palette[idx] : 0xFF000000u;
                break;
            }
            case 16:
            case 32: {
                uint32_t px = bpp == 16 ? Le16(src + x * 2) : Le32(src + x * 4);
                if (bpp == 32 && compression == 0) {
                    // Uncompressed 32-bit is taken as ARGB directly; its top byte only decides
                    // anyAlpha here.
                    argb = px;
                    if (px >> 24) anyAlpha = true;
                } else {
                    uint8_t a = amask ? MaskChannel(px, amask) : 255;
                    argb = uint32_t(a) << 24 | uint32_t(MaskChannel(px, rmask)) << 16 |
                           uint32_t(MaskChannel(px, gmask)) << 8 | MaskChannel(px, bmask);
                }
                break;
            }
            case 24:
                argb =
                    0xFF000000u | uint32_t(src[x * 3 + 2]) << 16 | uint32_t(src[x * 3 + 1]) << 8 | src[x * 3];
                break;
            }
            bm->SetPixel(int32_t(x), int32_t(y), argb);
        }
    }
    // A plain 32-bit bitmap whose fourth byte is never set has no alpha: it is opaque.
    if (bpp == 32 && compression == 0 && !anyAlpha)
        for (size_t i = 3; i < bm->s_data.size(); i += 4) bm->s_data[i] = 255;
    return bm;
}

// A 54-byte header (14 file plus 40 info) is followed by the buffer unchanged, since its byte
// order already matches 32-bit BMP pixels.
std::vector<uint8_t> TBitmap32_ToBMP(const TBitmap32& bm) {
    // 32 bits with alpha: the reader above and every other reader of ours keep the fourth byte.
    std::vector<uint8_t> out;
    // E.g. a 100 by 50 bitmap gives 20000 pixel bytes and a file size of 20054.
    uint32_t pixBytes = uint32_t(bm.s_w) * uint32_t(bm.s_h) * 4;
    out.reserve(54 + pixBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + pixBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, uint32_t(bm.s_w));
    Put32(out, uint32_t(-bm.s_h)); // top-down rows
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, pixBytes);
    // 2835 pixels per metre, about 72 dpi, on both axes.
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    out.insert(out.end(), bm.s_data.begin(), bm.s_data.end());
    return out;
}
