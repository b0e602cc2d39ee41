// Fonts made at run time: glyphs of an installed font packed into an alpha atlas, and sprite fonts.
#include "graphics/Font_Atlas.h"

#include "graphics/Font_Class.h"
#include "graphics/Font_Text.h"
#include "graphics/Sprite_Class.h"
#include "platform/Platform_Font.h"

#include <algorithm>
#include <climits>

bool Font_AtlasLayout(std::vector<RAtlasCell>& cells, int32_t width, int32_t height) {
    int64_t penX = 0, rowTop = 0, rowHeight = 0;
    bool all = true;
    for (RAtlasCell& c : cells) {
        const bool newRow = penX + c.w >= width;
        const int64_t x = newRow ? 0 : penX;
        const int64_t y = newRow ? rowTop + rowHeight + kFontAtlasGap : rowTop;
        // A cell that does not fit leaves the rows as they were, so smaller ones after it may still fit.
        c.placed = x + c.w <= width && y + c.h <= height;
        if (!c.placed) {
            all = false;
            continue;
        }
        if (newRow) {
            rowTop = y;
            rowHeight = 0;
        }
        c.x = int32_t(x);
        c.y = int32_t(y);
        rowHeight = std::max<int64_t>(rowHeight, c.h);
        penX = x + c.w + kFontAtlasGap;
    }
    return all;
}

void Font_AtlasChooseSize(std::vector<RAtlasCell>& cells, int32_t& width, int32_t& height) {
    width = height = kFontAtlasMaxSize;
    if (!Font_AtlasLayout(cells, width, height)) return;
    for (bool halveHeight = true;; halveHeight = !halveHeight) {
        const int32_t w = halveHeight ? width : width / 2, h = halveHeight ? height / 2 : height;
        if (w < 1 || h < 1 || !Font_AtlasLayout(cells, w, h)) break;
        width = w;
        height = h;
    }
    Font_AtlasLayout(cells, width, height);
}

namespace {

// Alpha of a grey level: four steps a level, the full level fully opaque.
uint8_t LevelAlpha(uint8_t level) {
    return level >= kPlatformGlyphLevels ? 255 : uint8_t(level * 4);
}

void ClearGlyphs(CFont& f) {
    f.s_x.fill(0);
    f.s_y.fill(0);
    f.s_w.fill(0);
    f.s_h.fill(0);
    f.s_shift.fill(0);
    f.s_offset.fill(0);
    f.s_bw = f.s_bh = 0;
    f.s_bytes.clear();
    f.s_FontHeight = 0;
}

} // namespace

namespace {

// Fills the glyphs of bytes first..last from the open font, byte b drawing the character charOf gives
// (none when it gives false), and packs them into the atlas. A glyph reaching left of the pen moves the
// pen on by that much more, as the game's fonts measure, unless the font's own advances are kept.
template <class CharOf> void BuildGlyphs(CFont& f, PlatformFont& font, CharOf charOf, bool ownAdvances) {
    ClearGlyphs(f);
    const PlatformFontMetrics& m = font.Metrics();
    std::vector<PlatformGlyph> glyphs(256);
    int32_t spaceAdvance = 0;
    bool hasSpace = false;
    for (int32_t ch = f.s_first; ch <= f.s_last; ++ch) {
        char32_t c = 0;
        if (!charOf(uint8_t(ch), c)) continue;
        PlatformGlyph& g = glyphs[size_t(ch)];
        g = font.Glyph(c);
        if (ch == 32 && c == U' ') {
            spaceAdvance = g.advance;
            hasSpace = true;
        }
        if (!g.outline) {
            // Without ink only the advance counts (a space, or a character the font lacks).
            f.s_shift[ch] = g.advance;
            continue;
        }
        f.s_w[ch] = g.bx;
        // A glyph reaching above the ascent would give a negative cell; its top rows are cut instead.
        f.s_h[ch] = std::max(m.ascent + g.by - g.oy, 0);
        f.s_shift[ch] = ownAdvances ? g.advance : g.advance - std::min(g.ox, 0);
        f.s_offset[ch] = g.ox;
    }
    if (hasSpace) {
        if (f.s_h[32] == 0) f.s_h[32] = m.height;
        if (f.s_w[32] == 0) f.s_w[32] = f.s_shift[32] = spaceAdvance != 0 ? spaceAdvance : m.avgCharWidth;
    }
    // After the space got its height, so the line height is the tallest cell as a stored font reads it.
    f.ComputeFontHeight();

    std::vector<RAtlasCell> cells;
    for (int32_t ch = f.s_first; ch <= f.s_last; ++ch)
        if (int64_t(f.s_w[ch]) * f.s_h[ch] != 1) cells.push_back(RAtlasCell{ch, f.s_w[ch], f.s_h[ch]});
    std::stable_sort(cells.begin(), cells.end(), [](const RAtlasCell& a, const RAtlasCell& b) {
        return int64_t(a.w) * a.h > int64_t(b.w) * b.h;
    });
    Font_AtlasChooseSize(cells, f.s_bw, f.s_bh);
    f.s_bytes.assign(size_t(f.s_bw) * size_t(f.s_bh), 0);
    for (const RAtlasCell& c : cells) {
        if (!c.placed) {
            // Left out of a full atlas: measured as usual, drawn as nothing.
            f.s_w[c.code] = f.s_h[c.code] = 0;
            continue;
        }
        f.s_x[c.code] = c.x;
        f.s_y[c.code] = c.y;
        const PlatformGlyph& g = glyphs[size_t(c.code)];
        if (!g.outline) continue;
        const int32_t top = c.y + m.ascent - g.oy;
        for (int32_t r = 0; r < g.by; ++r) {
            const int32_t y = top + r;
            if (y < c.y || y >= c.y + c.h) continue;
            for (int32_t x = 0; x < g.bx && x < c.w; ++x)
                f.s_bytes[size_t(y) * size_t(f.s_bw) + size_t(c.x + x)] =
                    LevelAlpha(g.levels[size_t(r) * g.bx + x]);
        }
    }
}

void SetStyle(CFont& f, const std::string& name, int32_t size, bool bold, bool italic) {
    f.s_name = name;
    f.s_size = size;
    f.s_bold = bold;
    f.s_italic = italic;
    f.s_spr = -1;
}

} // namespace

void Font_BuildFromSystem(CFont& f, const std::string& name, int32_t size, bool bold, bool italic,
                          int32_t first, int32_t last) {
    SetStyle(f, name, size, bold, italic);
    f.s_first = std::clamp(first, 0, 255);
    f.s_last = std::clamp(last, 0, 255);
    PlatformFont font;
    font.Open(name, size, bold, italic);
    const int32_t codePage = Font_CodePage(f.s_charset);
    auto charOf = [codePage](uint8_t b, char32_t& c) { return Platform_CodePageChar(b, codePage, c); };
    BuildGlyphs(f, font, charOf, false);
}

RFontMetrics Font_BuildUnicodeBlock(CFont& f, const std::string& name, int32_t size, bool bold, bool italic,
                                    int32_t block) {
    SetStyle(f, name, size, bold, italic);
    f.s_first = 0;
    f.s_last = 255;
    PlatformFont font;
    font.Open(name, size, bold, italic);
    const char32_t base = char32_t(std::clamp(block, 0, kFontUnicodeBlocks - 1)) << 8;
    auto charOf = [base](uint8_t b, char32_t& c) {
        c = base | b;
        // Control characters and surrogates have no glyph.
        return !(c < 32 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF));
    };
    BuildGlyphs(f, font, charOf, true);
    const PlatformFontMetrics& m = font.Metrics();
    return RFontMetrics{m.ascent, m.descent};
}

bool Font_NeedsBuild(const CFont& f) {
    if (f.s_name.empty() || f.s_spr >= 0 || int64_t(f.s_bw) * f.s_bh != 0) return false;
    return std::all_of(f.s_w.begin(), f.s_w.end(), [](int32_t w) { return w == 0; });
}

void Font_BuildNamed(CFont& f) {
    Font_BuildFromSystem(f, f.s_name, f.s_size, f.s_bold, f.s_italic, f.s_first, f.s_last);
}

void Font_BuildFromSprite(CFont& f, const CSprite& spr, int32_t sprite, int32_t first, bool prop,
                          int32_t sep) {
    f.s_name.clear();
    f.s_spr = sprite;
    ClearGlyphs(f);
    const int32_t count = int32_t(spr.i_bitmap.size());
    f.s_first = std::clamp(first, 0, 255);
    f.s_last = std::min(f.s_first + count - 1, 255);
    const int32_t sw = spr.Width(), sh = spr.Height();
    for (int32_t ch = f.s_first; ch <= f.s_last; ++ch) {
        const TBitmap32& bm = spr.i_bitmap[size_t(ch - f.s_first)];
        int32_t left = 0, right = sw;
        if (prop) {
            // The columns holding a visible pixel; a blank subimage keeps its full width, so a space
            // drawn as an empty picture still spaces the text.
            int32_t lo = bm.s_w, hi = -1;
            for (int32_t y = 0; y < bm.s_h; ++y)
                for (int32_t x = 0; x < bm.s_w; ++x)
                    if (bm.s_data[(size_t(y) * bm.s_w + x) * 4 + 3] != 0) {
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                    }
            if (hi >= lo) {
                left = lo;
                right = hi + 1;
            }
        }
        f.s_x[ch] = left;
        f.s_w[ch] = right - left;
        f.s_h[ch] = sh;
        // Game code may pass any separation; the advance saturates instead of wrapping.
        f.s_shift[ch] = int32_t(std::clamp<int64_t>(int64_t(right) + sep - left, INT32_MIN, INT32_MAX));
        f.s_offset[ch] = -left;
    }
    f.s_FontHeight = sh;
}
