// Text lines through FreeType: UTF-8 decoded here, glyphs laid out on one baseline with kerning.
#include "platform/ft/Ft_Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

// Layout refuses any em larger than this.
constexpr int32_t kMaxPixelSize = 512;
// A line wider than this is refused rather than allocated.
constexpr int32_t kMaxWidth = 32767;
constexpr char32_t kReplacement = 0xFFFD;

// Malformed sequences, overlong forms, surrogates and values past U+10FFFF each give one U+FFFD
// and resume at the next byte, so no input can stall or skip valid text after it.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    size_t i = 0, n = s.size();
    while (i < n) {
        const uint8_t b = static_cast<uint8_t>(s[i]);
        // Continuation bytes (0x80–0xBF) and bytes 0xF8–0xFF cannot lead a sequence, so they take
        // −1.
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        // A sequence that runs past the end gives one U+FFFD per byte. For example, a trailing E2
        // 82 gives two: the lead byte here, and then the 0x82 as a lone continuation byte.
        if (extra < 0 || i + extra >= n) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
        // For E2 82 AC this gives 0x2, then 0x82, then 0x20AC.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        // The loop stops at the first byte that is not a continuation; ok then discards the
        // partial value.
        for (int k = 1; k <= extra && ok; ++k) {
            const uint8_t cb = static_cast<uint8_t>(s[i + k]);
            ok = (cb & 0xC0) == 0x80;
            c = (c << 6) | (cb & 0x3F);
        }
        // The smallest value that each length may encode: C0 80 decodes to 0, which is below 0x80,
        // so it is rejected as overlong.
        static constexpr char32_t kMinOf[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < kMinOf[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Only the lead byte is consumed, so a valid character that follows a bad continuation
            // byte is still decoded on the next turn.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

// Ink bounds in pixels; left and right are measured from the pen's start.
struct Box {
    int32_t left = 0, right = 0, top = 0, bottom = 0; // top and bottom relative to the baseline, up positive
};

} // namespace

// Holds no size: Layout sets the pixel size on the face at every call, and Walk uses that size.
struct FtFont::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Impl() { Close(); }
    void Close() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
        face = nullptr;
        lib = nullptr;
    }

    // Runs visit(slot, x) for each rendered glyph, x being its pen position in whole pixels; returns
    // the pen's final position. The slot is only valid during the call.
    template <class Visit> int32_t Walk(const std::vector<char32_t>& text, Visit&& visit) {
        // Kerning and advances are summed unrounded and rounded only when handed out, so rounding
        // errors do not add up along the line.
        FT_Pos pen = 0; // 26.6 fixed point
        FT_UInt prev = 0;
        const bool kerning = FT_HAS_KERNING(face);
        for (char32_t c : text) {
            // A missing character maps to glyph 0, which still loads and draws, but takes no
            // kerning.
            FT_UInt glyph = FT_Get_Char_Index(face, c);
            if (kerning && prev && glyph) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, prev, glyph, FT_KERNING_DEFAULT, &delta) == 0) pen += delta.x;
            }
            // A glyph that fails to load adds no advance, yet it still pairs with the next glyph
            // for kerning.
            prev = glyph;
            if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
            // Rounds to the nearest pixel: a pen of 95 gives 1, and 96 gives 2.
            visit(face->glyph, static_cast<int32_t>((pen + 32) >> 6));
            pen += face->glyph->advance.x;
        }
        return static_cast<int32_t>((pen + 32) >> 6);
    }

    bool Layout(const std::vector<char32_t>& text, int32_t pixelSize, Box& box) {
        if (!face || pixelSize < 1 || pixelSize > kMaxPixelSize) return false;
        // Must come before Walk, whose glyphs are loaded at this size.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        const FT_Size_Metrics& m = face->size->metrics;
        // The box starts as the line's height, so an empty line keeps it. An ascender of 950 gives
        // 15, and a descender of −250 floors to −4.
        box = Box{0, 0, static_cast<int32_t>((m.ascender + 63) >> 6), static_cast<int32_t>(m.descender >> 6)};
        int32_t end = Walk(text, [&](FT_GlyphSlot g, int32_t x) {
            // Blank glyphs such as spaces add no ink; they widen the line only through the pen's
            // end.
            if (g->bitmap.width == 0 || g->bitmap.rows == 0) return;
            box.left = std::min(box.left, x + g->bitmap_left);
            box.right = std::max(box.right, x + g->bitmap_left + static_cast<int32_t>(g->bitmap.width));
            box.top = std::max(box.top, g->bitmap_top);
            box.bottom = std::min(box.bottom, g->bitmap_top - static_cast<int32_t>(g->bitmap.rows));
        });
        // Trailing spaces count through the pen's end. The left edge can go below 0 where the
        // first glyph overhangs to the left.
        box.right = std::max(box.right, end);
        return box.right - box.left <= kMaxWidth;
    }
};

FtFont::FtFont() : m_impl(std::make_unique<Impl>()) {}
FtFont::~FtFont() = default;

bool FtFont::Open(const std::string& path) {
    m_impl->Close();
    if (FT_Init_FreeType(&m_impl->lib) != 0) {
        m_impl->lib = nullptr;
        return false;
    }
    if (FT_New_Face(m_impl->lib, path.c_str(), 0, &m_impl->face) != 0) {
        // The face is nulled before Close, so only the library is freed.
        m_impl->face = nullptr;
        m_impl->Close();
        return false;
    }
    return true;
}

bool FtFont::OpenDefault() {
    // Each failed Open leaves nothing open, so a false result means no font is open.
    for (const std::string& p : Ft_DefaultFontPaths())
        if (Open(p)) return true;
    return false;
}

bool FtFont::IsOpen() const {
    return m_impl->face != nullptr;
}

bool FtFont::Measure(const std::string& utf8, int32_t pixelSize, int32_t& w, int32_t& h) {
    Box box;
    if (!m_impl->Layout(DecodeUtf8(utf8), pixelSize, box)) return false;
    w = box.right - box.left;
    // The box runs from top to bottom; a top of 15 and a bottom of −4 give 19 rows.
    h = box.top - box.bottom;
    return true;
}

bool FtFont::Render(const std::string& utf8, int32_t pixelSize, uint32_t argb, FtTextPicture& out) {
    // Decoded once and shared by Layout and the drawing Walk, so both see the same glyphs.
    const std::vector<char32_t> text = DecodeUtf8(utf8);
    Box box;
    if (!m_impl->Layout(text, pixelSize, box)) return false;
    out.w = box.right - box.left;
    out.h = box.top - box.bottom;
    out.baseline = box.top;
    // Every pixel takes the colour, with the blue from the low byte of argb. Its alpha stays 0
    // until glyph coverage raises it. An empty line gives an empty buffer.
    out.bgra.assign(static_cast<size_t>(out.w) * out.h * 4, 0);
    for (size_t i = 0; i < out.bgra.size(); i += 4) {
        out.bgra[i] = static_cast<uint8_t>(argb);
        out.bgra[i + 1] = static_cast<uint8_t>(argb >> 8);
        out.bgra[i + 2] = static_cast<uint8_t>(argb >> 16);
    }
    const uint32_t alpha = argb >> 24;
    // Walks again at the pixel size that Layout left on the face, so each glyph lands where it was
    // measured.
    m_impl->Walk(text, [&](FT_GlyphSlot g, int32_t x) {
        const FT_Bitmap& bm = g->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return;
        // The shift by box.left puts the leftmost ink at column 0. The row is counted down from
        // the picture's top to the glyph's top.
        const int32_t ox = x + g->bitmap_left - box.left, oy = box.top - g->bitmap_top;
        for (int32_t r = 0; r < static_cast<int32_t>(bm.rows); ++r) {
            const int32_t py = oy + r;
            if (py < 0 || py >= out.h) continue;
            const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
            for (int32_t c = 0; c < static_cast<int32_t>(bm.width); ++c) {
                const int32_t px = ox + c;
                if (px < 0 || px >= out.w) continue;
                // Converts coverage to 0..255: a grey value is scaled by the maximum grey, and a
                // mono bit becomes 0 or 255.
                uint32_t cover = bm.pixel_mode == FT_PIXEL_MODE_GRAY
                                     ? row[c] * 255u / std::max<uint32_t>(bm.num_grays - 1, 1)
                                     : ((row[c >> 3] >> (7 - (c & 7))) & 1) * 255u;
                uint8_t& a = out.bgra[(static_cast<size_t>(py) * out.w + px) * 4 + 3];
                // Glyphs that overlap (tight kerning, combining marks) keep the stronger coverage.
                a = static_cast<uint8_t>(std::max<uint32_t>(a, std::min<uint32_t>(cover, 255) * alpha / 255));
            }
        }
    });
    return true;
}

const std::vector<std::string>& Ft_DefaultFontPaths() {
    // Built on the first call and kept, in the order OpenDefault tries the paths.
    static const std::vector<std::string> paths = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/liberation-sans/LiberationSans-Regular.ttf",
    };
    return paths;
}
