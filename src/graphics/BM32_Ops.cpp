/*
 * Edits 32-bit images whose buffer holds 4 bytes per pixel in B, G, R, A order, addressed through
 * Px as (row * width + column) * 4. Operations that read pixels by coordinates check HasPixels
 * first, and new image sizes go through TBitmap32_SizeOK. Stretch builds one tap table per axis
 * with AxisTaps, filters across into a float buffer, then filters down. Crop is DrawPart into a
 * fresh image. The alpha edits change each pixel in place, and Gradient fills from a table of
 * colours mixed by MergeArgb.
 */
#include "graphics/BM32_Ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// No bounds check: callers keep x in [0, s_w) and y in [0, s_h), and HasPixels guarantees the
// buffer is long enough.
uint8_t* Px(TBitmap32& bm, int32_t x, int32_t y) {
    return &bm.s_data[(size_t(y) * size_t(bm.s_w) + size_t(x)) * 4];
}
const uint8_t* Px(const TBitmap32& bm, int32_t x, int32_t y) {
    return &bm.s_data[(size_t(y) * size_t(bm.s_w) + size_t(x)) * 4];
}
bool HasPixels(const TBitmap32& bm) {
    // True only with both sides positive and at least w x h x 4 bytes of buffer. A 0 x n image, or
    // a buffer shorter than its stated size, fails.
    return bm.s_w > 0 && bm.s_h > 0 && bm.s_data.size() >= size_t(bm.s_w) * size_t(bm.s_h) * 4;
}

// One output sample of a resampled axis: the source pixels it takes and their weights.
struct RTap {
    // Index of the first source pixel. Weight k applies to source pixel first + k.
    int32_t first = 0;
    std::vector<float> weights;
};

std::vector<RTap> AxisTaps(int32_t from, int32_t to) {
    std::vector<RTap> taps(static_cast<size_t>(to));
    double scale = double(from) / double(to);
    for (int32_t i = 0; i < to; ++i) {
        RTap& t = taps[size_t(i)];
        if (scale <= 1) {
            // Growing: the two nearest source centres, held at the borders.
            double c = (i + 0.5) * scale - 0.5;
            int32_t j = int32_t(std::floor(c));
            double f = c - j;
            int32_t a = std::clamp(j, 0, from - 1), b = std::clamp(j + 1, 0, from - 1);
            t.first = a;
            if (a == b) {
                t.weights = {1.0f};
            } else {
                t.weights = {float(1 - f), float(f)};
            }
        } else {
            // Shrinking: every source pixel weighted by how much of it the output pixel covers.
            double lo = i * scale, hi = (i + 1) * scale;
            // Shrinking 3 to 2 gives scale 1.5. Output 0 covers [0, 1.5), so it takes source 0 at
            // 1/1.5 and source 1 at 0.5/1.5. Weights always sum to 1, so a flat colour stays flat.
            int32_t j0 = int32_t(std::floor(lo)), j1 = std::min(int32_t(std::ceil(hi)), from);
            t.first = j0;
            for (int32_t j = j0; j < j1; ++j) {
                double cover = std::min<double>(hi, j + 1) - std::max<double>(lo, j);
                t.weights.push_back(float(std::max(cover, 0.0) / scale));
            }
        }
    }
    return taps;
}

} // namespace

bool TBitmap32_SizeOK(int64_t w, int64_t h) {
    // Both sides are at most INT32_MAX here, so the 64-bit product cannot overflow.
    return w >= 0 && h >= 0 && w <= INT32_MAX && h <= INT32_MAX && w * h <= kMaxImagePixels;
}

void TBitmap32_Clear(TBitmap32& bm) {
    bm = TBitmap32();
}

void TBitmap32_Fill(TBitmap32& bm, uint32_t argb) {
    // Steps in whole 4-byte groups, so a trailing partial group is untouched. The bytes of
    // 0xAARRGGBB are written low first, giving B, G, R, A.
    for (size_t i = 0; i + 4 <= bm.s_data.size(); i += 4) {
        bm.s_data[i] = uint8_t(argb);
        bm.s_data[i + 1] = uint8_t(argb >> 8);
        bm.s_data[i + 2] = uint8_t(argb >> 16);
        bm.s_data[i + 3] = uint8_t(argb >> 24);
    }
}

bool TBitmap32_Stretch(const TBitmap32& src, int32_t w, int32_t h, TBitmap32& dst) {
    if (!TBitmap32_SizeOK(w, h)) {
        dst = TBitmap32();
        return false;
    }
    // The same size returns an exact copy without filtering.
    if (w == src.s_w && h == src.s_h) {
        dst = src;
        return true;
    }
    // A side of 0 leaves out empty, and the call still returns true.
    TBitmap32 out(w, h);
    if (w > 0 && h > 0 && HasPixels(src)) {
        std::vector<RTap> tx = AxisTaps(src.s_w, w), ty = AxisTaps(src.s_h, h);
        // Across first, into a float buffer of the source's height, then down.
        std::vector<float> mid(size_t(w) * size_t(src.s_h) * 4);
        for (int32_t y = 0; y < src.s_h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const RTap& t = tx[size_t(x)];
                float acc[4] = {0, 0, 0, 0};
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    const uint8_t* p = Px(src, t.first + int32_t(k), y);
                    for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * p[c];
                }
                std::memcpy(&mid[(size_t(y) * w + x) * 4], acc, sizeof acc);
            }
        for (int32_t y = 0; y < h; ++y) {
            const RTap& t = ty[size_t(y)];
            for (int32_t x = 0; x < w; ++x) {
                float acc[4] = {0, 0, 0, 0};
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    const float* m = &mid[((size_t(t.first) + k) * w + x) * 4];
                    for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * m[c];
                }
                uint8_t* p = Px(out, x, y);
                // Weights sum to 1, so results stay near 0..255; lround and the clamp absorb float
                // rounding.
                for (int c = 0; c < 4; ++c) p[c] = uint8_t(std::clamp(std::lround(acc[c]), 0L, 255L));
            }
        }
    }
    dst = std::move(out);
    return true;
}

bool TBitmap32_Crop(const TBitmap32& src, int32_t x, int32_t y, int32_t w, int32_t h, TBitmap32& dst) {
    if (!TBitmap32_SizeOK(w, h)) {
        dst = TBitmap32();
        return false;
    }
    TBitmap32 out(w, h);
    // Source corner (x, y) lands at (0, 0). Parts outside the source keep what the constructor
    // left in out.
    TBitmap32_DrawPart(out, src, x, y, w, h, 0, 0);
    dst = std::move(out);
    return true;
}

void TBitmap32_DrawPart(TBitmap32& dst, const TBitmap32& src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                        int32_t dx, int32_t dy) {
    if (!HasPixels(src) || !HasPixels(dst)) return;
    // Clip in 64 bits: the arguments come from game code and may be anywhere.
    int64_t x0 = std::max<int64_t>({0, sx, int64_t(sx) - dx}),
            y0 = std::max<int64_t>({0, sy, int64_t(sy) - dy});
    int64_t x1 = std::min<int64_t>({int64_t(sx) + w, src.s_w, int64_t(sx) - dx + dst.s_w});
    int64_t y1 = std::min<int64_t>({int64_t(sy) + h, src.s_h, int64_t(sy) - dy + dst.s_h});
    // A zero or negative w or h, or no overlap, gives an empty range and copies nothing.
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t y = y0; y < y1; ++y)
        std::memcpy(Px(dst, int32_t(x0 - sx + dx), int32_t(y - sy + dy)), Px(src, int32_t(x0), int32_t(y)),
                    size_t(x1 - x0) * 4);
}

bool TBitmap32_AlphaBox(const TBitmap32& bm, int32_t tolerance, RRect& box) {
    if (!HasPixels(bm)) return false;
    // Sentinels: left and top start past the last pixel and right and bottom at -1, so the first
    // hit sets all four. The box bounds are inclusive.
    RRect b{bm.s_w, bm.s_h, -1, -1};
    for (int32_t y = 0; y < bm.s_h; ++y)
        for (int32_t x = 0; x < bm.s_w; ++x)
            if (Px(bm, x, y)[3] > tolerance) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    if (b.right < 0) return false;
    box = b;
    return true;
}

void TBitmap32_OpaqueTest(TBitmap32& bm) {
    // Any nonzero alpha keeps the image as it is. An all-zero image, or an empty one, goes to
    // MakeOpaque.
    for (size_t i = 3; i < bm.s_data.size(); i += 4)
        if (bm.s_data[i] != 0) return;
    TBitmap32_MakeOpaque(bm);
}

void TBitmap32_MakeOpaque(TBitmap32& bm) {
    for (size_t i = 3; i < bm.s_data.size(); i += 4) bm.s_data[i] = 255;
}

void TBitmap32_RemoveBackground(TBitmap32& bm) {
    if (!HasPixels(bm)) return;
    uint8_t key[3];
    // The key is the B, G, R of row s_h - 1, column 0. Alpha is not compared. Matches keep their
    // colour but get alpha 0, the bottom-left pixel included.
    std::memcpy(key, Px(bm, 0, bm.s_h - 1), 3);
    for (size_t i = 0; i + 4 <= bm.s_data.size(); i += 4)
        if (std::memcmp(&bm.s_data[i], key, 3) == 0) bm.s_data[i + 3] = 0;
}

void TBitmap32_SmoothEdges(TBitmap32& bm) {
    if (!HasPixels(bm)) return;
    // In place and in scan order: a neighbour worn down to 0 is itself an edge when the scan gets to it.
    for (int32_t y = 0; y < bm.s_h; ++y)
        for (int32_t x = 0; x < bm.s_w; ++x) {
            // Only fully transparent pixels wear down their neighbours; the centre itself is
            // already 0.
            if (Px(bm, x, y)[3] != 0) continue;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, bm.s_h - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, bm.s_w - 1); ++nx) {
                    uint8_t& a = Px(bm, nx, ny)[3];
                    // Each transparent neighbour takes off 32 again, so 255 next to three
                    // transparent pixels ends at 159. Alphas below 32 are left alone.
                    if (a >= 32) a = uint8_t(a - 32);
                }
        }
}

void TBitmap32_FixEdgeColours(TBitmap32& bm) {
    if (!HasPixels(bm)) return;
    // A filled pixel keeps alpha 0, so it never serves as a neighbour: the order of the scan does not matter.
    const int32_t dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (int32_t y = 0; y < bm.s_h; ++y)
        for (int32_t x = 0; x < bm.s_w; ++x) {
            uint8_t* p = Px(bm, x, y);
            if (p[3] != 0) continue;
            // Neighbours are tried left, right, up, then down. The first with nonzero alpha gives
            // its B, G, R; alpha stays 0. Without such a neighbour the pixel keeps its colour.
            for (int k = 0; k < 4; ++k) {
                int32_t nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= bm.s_w || ny >= bm.s_h) continue;
                const uint8_t* n = Px(bm, nx, ny);
                if (n[3] == 0) continue;
                std::memcpy(p, n, 3);
                break;
            }
        }
}

void TBitmap32_SetAlphaFrom(TBitmap32& bm, const TBitmap32& other) {
    if (!HasPixels(bm) || !HasPixels(other)) return;
    int32_t w = std::min(bm.s_w, other.s_w), h = std::min(bm.s_h, other.s_h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* o = Px(other, x, y);
            // The integer mean of B, G, R: white gives 255 and (255, 0, 0) gives 85. Only the
            // overlap of the two images changes.
            Px(bm, x, y)[3] = uint8_t((o[0] + o[1] + o[2]) / 3);
        }
}

uint32_t TBitmap32_ColourToArgb(int32_t colour, uint8_t alpha) {
    uint32_t c = uint32_t(colour);
    // Swaps the low and third bytes. Script colour 0x0000FF gives 0xFFFF0000 at the default alpha,
    // and the colour's top byte is dropped.
    return uint32_t(alpha) << 24 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

namespace {

// The merge_color rule: per channel round((1 - t) * a + t * b), halves to even.
uint32_t MergeArgb(int32_t col1, int32_t col2, double t) {
    uint32_t a = TBitmap32_ColourToArgb(col1), b = TBitmap32_ColourToArgb(col2);
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        double v = (1 - t) * double(a >> shift & 0xFF) + t * double(b >> shift & 0xFF);
        // nearbyint rounds in the default mode. Black to white at t=0.5 gives 127.5, which becomes
        // 128.
        out |= uint32_t(std::nearbyint(v)) << shift;
    }
    return out;
}

// The innermost of the concentric ellipses (inset 0 .. n) that holds the pixel's centre, or 0.
// The ellipses are nested, so the insets that hold it form a prefix and a bisection finds its end.
int32_t EllipseStep(int32_t x, int32_t y, int32_t w, int32_t h, int32_t n) {
    // Offset of the pixel centre from the image centre, in pixels.
    double px = x + 0.5 - w / 2.0, py = y + 0.5 - h / 2.0;
    auto inside = [&](int32_t i) {
        double rx = w / 2.0 - i, ry = h / 2.0 - i;
        if (rx <= 0 || ry <= 0) return false;
        return (px / rx) * (px / rx) + (py / ry) * (py / ry) <= 1;
    };
    if (!inside(0)) return 0;
    int32_t lo = 0, hi = n; // inside(lo) holds
    while (lo < hi) {
        // The upper midpoint makes every step shrink the range. Example: 10 x 10 with n=5 at pixel
        // (4, 4) tests 3 (inside), 4 (inside), then 5 (radius 0, outside) and returns 4.
        int32_t mid = lo + (hi - lo + 1) / 2;
        if (inside(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

} // namespace

bool TBitmap32_Gradient(TBitmap32& bm, int32_t w, int32_t h, int32_t col1, int32_t col2, int32_t kind) {
    // A zero or negative side becomes 1.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!TBitmap32_SizeOK(w, h)) return false;
    bm = TBitmap32(w, h);
    TBitmap32_Fill(bm, TBitmap32_ColourToArgb(col1));
    // Each kind gives every pixel a step i of n; colours come from one table of the n + 1 steps.
    int32_t n = 0;
    switch (kind) {
    case 0:
        n = w;
        break;
    case 1:
        n = h;
        break;
    case 2:
    case 3:
        n = std::min(w, h) / 2;
        break;
    case 4:
        n = w / 2;
        break;
    case 5:
        n = h / 2;
        break;
    case 6:
    case 7:
        n = w + h - 1;
        break;
    // Unknown kinds keep the plain col1 fill.
    default:
        return true;
    }
    std::vector<uint32_t> steps(size_t(n) + 1);
    // Step i takes t = i / n. For n=4, black to white gives 0, 64, 128, 191, 255. When n is 0 the
    // table holds only col1.
    for (int32_t i = 0; i <= n; ++i) steps[size_t(i)] = MergeArgb(col1, col2, n > 0 ? double(i) / n : 0.0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int32_t i = 0;
            switch (kind) {
            case 0:
                i = x;
                break;
            case 1:
                i = y;
                break;
            case 2:
                // Distance to the nearest edge, so rings step inward.
                i = std::min({x, y, w - 1 - x, h - 1 - y});
                break;
            case 3:
                i = EllipseStep(x, y, w, h, n);
                break;
            case 4:
                i = std::min(x, w - 1 - x);
                break;
            case 5:
                i = std::min(y, h - 1 - y);
                break;
            case 6:
                // Kind 6 counts from the top-left corner and kind 7 from the top-right; both reach
                // w + h - 2 at most.
                i = x + y;
                break;
            case 7:
                i = (w - 1 - x) + y;
                break;
            }
            // The min keeps steps past n, such as the centre of a rectangle, on the last colour.
            bm.SetPixel(x, y, steps[size_t(std::min(i, n))]);
        }
    return true;
}
