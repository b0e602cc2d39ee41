// Installed fonts through fontconfig and FreeType: the game names a family and a style, gets the best
// installed match, and reads glyphs with the metrics a glyph atlas is laid out by.
#include "platform/Platform_Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

namespace {

// Fontconfig's configuration is read once and kept until exit: reading it scans every installed font.
struct FontConfig {
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~FontConfig() {
        if (config) FcConfigDestroy(config);
        FcFini();
    }
};

FcConfig* Config() {
    static FontConfig fc;
    return fc.config;
}

// 26.6 fixed point to whole pixels, rounding up (ascent and descent must hold every pixel).
int32_t Ceil26(FT_Pos v) {
    // Rounds up to the next whole pixel, for example 65 (just over one pixel) gives (65 + 63) >> 6
    // = 2. The arithmetic shift floors, so negative values round up too.
    return static_cast<int32_t>((v + 63) >> 6);
}
int32_t Round26(FT_Pos v) {
    // Halves round up: 96 (1.5 px) gives 128 >> 6 = 2, while 95 gives 127 >> 6 = 1.
    return static_cast<int32_t>((v + 32) >> 6);
}

} // namespace

std::string Platform_FindFontFile(const std::string& family, bool bold, bool italic) {
    FcConfig* config = Config();
    if (!config) return "";
    // An empty family adds no family to the pattern, so fontconfig's own default family is
    // matched.
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Asks for outline fonts, so that the point size Open sets can be any size.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configuration's substitutions and then the defaults have to fill the pattern before
    // FcFontMatch can rank fonts against it.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    // The file string belongs to the matched pattern, so it is copied into path before that
    // pattern is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

struct PlatformFont::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    PlatformFontMetrics metrics;
    // Set by Open when the style asked for is one the matched face lacks; Glyph then slants or
    // emboldens the outlines itself.
    bool fakeBold = false, fakeItalic = false;

    ~Impl() { Close(); }
    // The face goes before the library it was made from. Metrics are zeroed so that a closed font
    // reports nothing.
    void Close() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
        face = nullptr;
        lib = nullptr;
        metrics = {};
    }

    // The metrics the system's text metrics give: the Windows ascent and descent of the OS/2 table when
    // the font has one (they bound every glyph, unlike the typographic ones), else the face's own.
    void ReadMetrics() {
        const FT_Size_Metrics& m = face->size->metrics;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // A version of 0xFFFF marks a font with no OS/2 table, and a zero ascent plus descent
        // marks an empty one; both fall back to the face's metrics.
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            // FT_MulFix scales font units by the 16.16 y_scale into 26.6 pixels: ascent 1900 of a
            // 2048-unit em at 16 px gives 950, and Ceil26 makes that 15.
            metrics.ascent = Ceil26(FT_MulFix(os2->usWinAscent, m.y_scale));
            metrics.descent = Ceil26(FT_MulFix(os2->usWinDescent, m.y_scale));
            metrics.avgCharWidth = Round26(FT_MulFix(os2->xAvgCharWidth, m.x_scale));
        } else {
            metrics.ascent = Ceil26(m.ascender);
            metrics.descent = Ceil26(-m.descender);
            // Without an OS/2 average, half the widest advance serves as the average width.
            metrics.avgCharWidth = Round26(m.max_advance) / 2;
        }
        metrics.height = metrics.ascent + metrics.descent;
        metrics.maxCharWidth = Round26(m.max_advance);
    }
};

PlatformFont::PlatformFont() : m_impl(std::make_unique<Impl>()) {}
PlatformFont::~PlatformFont() = default;

bool PlatformFont::Open(const std::string& family, int32_t points, bool bold, bool italic) {
    Impl& im = *m_impl;
    // Closing first means a failed Open leaves nothing open, and IsOpen then reports false.
    im.Close();
    const std::string path = Platform_FindFontFile(family, bold, italic);
    if (path.empty() || FT_Init_FreeType(&im.lib) != 0) {
        im.lib = nullptr;
        return false;
    }
    // Points are clamped and then put into 26.6 fixed point, so 12 points becomes 768. A width of
    // 0 makes FreeType use the height for both axes.
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::clamp(points, 1, kPlatformFontMaxPoints)) * 64;
    if (FT_New_Face(im.lib, path.c_str(), 0, &im.face) != 0) {
        // The face is nulled before Close, so Close frees only the library.
        im.face = nullptr;
        im.Close();
        return false;
    }
    // The pixel size is points × dpi / 72; for example, 12 points at 96 dpi is 16 pixels.
    if (FT_Set_Char_Size(im.face, 0, size, kPlatformFontDpi, kPlatformFontDpi) != 0) {
        im.Close();
        return false;
    }
    im.fakeBold = bold && !(im.face->style_flags & FT_STYLE_FLAG_BOLD);
    im.fakeItalic = italic && !(im.face->style_flags & FT_STYLE_FLAG_ITALIC);
    // Must follow FT_Set_Char_Size, because the metrics are read from the size that call sets.
    im.ReadMetrics();
    return true;
}

bool PlatformFont::IsOpen() const {
    return m_impl->face != nullptr;
}

const PlatformFontMetrics& PlatformFont::Metrics() const {
    return m_impl->metrics;
}

PlatformGlyph PlatformFont::Glyph(char32_t c) {
    PlatformGlyph g;
    FT_Face face = m_impl->face;
    if (!face) return g;
    // A character the font lacks draws nothing rather than the font's placeholder box.
    const FT_UInt index = FT_Get_Char_Index(face, c);
    // Glyph index 0 is the font's missing-glyph box, so it is refused here.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    // Slanting and emboldening work only on outlines. Bitmap glyphs keep the look they were loaded
    // with.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (m_impl->fakeItalic) FT_GlyphSlot_Oblique(slot);
        if (m_impl->fakeBold) FT_GlyphSlot_Embolden(slot);
    }
    // The advance is read after emboldening, which can widen it. It is kept even when no ink
    // follows, as with a space.
    g.advance = Round26(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0) return g;
    // Any other pixel mode returns with the advance only.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;
    g.outline = true;
    g.bx = static_cast<int32_t>(bm.width);
    g.by = static_cast<int32_t>(bm.rows);
    g.ox = slot->bitmap_left;
    g.oy = slot->bitmap_top;
    g.levels.resize(static_cast<size_t>(g.bx) * g.by);
    // full is the highest coverage value: num_grays − 1 for grey bitmaps and 1 for mono ones. The
    // max keeps a division by zero away when num_grays is 0 or 1.
    const uint32_t full = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? std::max<uint32_t>(bm.num_grays - 1, 1) : 1;
    for (int32_t r = 0; r < g.by; ++r) {
        // The signed multiply keeps the row offset right when pitch is negative.
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        for (int32_t x = 0; x < g.bx; ++x) {
            const uint32_t v =
                bm.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : (row[x >> 3] >> (7 - (x & 7))) & 1;
            // Rescales the coverage to 0..kPlatformGlyphLevels, rounding to nearest. With 64
            // levels, a grey of 128 out of 255 gives (8192 + 127) / 255 = 32, and a set mono bit
            // gives the full 64.
            g.levels[static_cast<size_t>(r) * g.bx + x] =
                static_cast<uint8_t>((std::min(v, full) * kPlatformGlyphLevels + full / 2) / full);
        }
    }
    return g;
}
