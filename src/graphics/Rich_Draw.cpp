// Rich text's fonts and drawing. A font is made per family, size, weight, slant and block of 256
// characters, with the machinery that makes the game's run-time fonts, and kept in a small cache of
// the running game; glyphs are drawn as parts of the atlas texture through the quad family.
#include "graphics/Font_Atlas.h"
#include "graphics/Font_Class.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "graphics/Rich_Text.h"
#include "platform/Platform_Font.h"
#include "platform/Platform_Utf8.h"
#include "core/Run_State.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Fonts kept at once; a document that needs more makes the least recently used ones again.
constexpr size_t kMaxFonts = 48;
// Where a character missing from the document's font is looked for.
constexpr const char* kFallbackFont = "DejaVu Sans";

struct RRichFontKey {
    std::string name;
    int32_t points = 0;
    bool bold = false, italic = false;
    int32_t block = 0;
    auto operator<=>(const RRichFontKey&) const = default;
};

struct RRichFont {
    CFont font;
    RFontMetrics metrics;
    uint64_t used = 0;
};

struct RichTextState {
    std::map<RRichFontKey, std::unique_ptr<RRichFont>> fonts;
    uint64_t clock = 0;
};

RichTextState& State() {
    return g_Run->Get<RichTextState>();
}

void FreeTexture(RRichFont& f) {
    if (f.font.s_tex >= 0) GR_Texture_Free(f.font.s_tex);
    f.font.s_tex = -1;
}

int32_t Points(double size) {
    if (!(size == size)) return 1;
    return int32_t(std::clamp(std::nearbyint(size), 1.0, double(kPlatformFontMaxPoints)));
}

RRichFont& FontOf(const std::string& name, const RRichStyle& style, int32_t block) {
    RichTextState& st = State();
    RRichFontKey key{name, Points(style.size), style.bold, style.italic, block};
    auto it = st.fonts.find(key);
    if (it == st.fonts.end()) {
        if (st.fonts.size() >= kMaxFonts) {
            auto oldest =
                std::min_element(st.fonts.begin(), st.fonts.end(), [](const auto& a, const auto& b) {
                    return a.second->used < b.second->used;
                });
            FreeTexture(*oldest->second);
            st.fonts.erase(oldest);
        }
        auto f = std::make_unique<RRichFont>();
        f->metrics = Font_BuildUnicodeBlock(f->font, name, key.points, key.bold, key.italic, block);
        it = st.fonts.emplace(std::move(key), std::move(f)).first;
    }
    it->second->used = ++st.clock;
    return *it->second;
}

bool HasGlyph(const CFont& f, uint8_t b) {
    return f.s_w[b] > 0 || f.s_shift[b] > 0;
}

// The font that draws the character: the style's own, or the fallback when only that one has it.
RRichFont& FontFor(const RRichStyle& style, char32_t c) {
    const int32_t block = int32_t(std::min<char32_t>(c >> 8, kFontUnicodeBlocks - 1));
    RRichFont& own = FontOf(style.font, style, block);
    if (HasGlyph(own.font, uint8_t(c)) || style.font == kFallbackFont) return own;
    RRichFont& other = FontOf(kFallbackFont, style, block);
    return HasGlyph(other.font, uint8_t(c)) ? other : FontOf(style.font, style, block);
}

class CFontMeasure : public IRichMeasure {
  public:
    Metrics FontMetrics(const RRichStyle& style) override {
        const RFontMetrics& m = FontOf(style.font, style, 0).metrics;
        return Metrics{m.ascent, m.descent};
    }
    int32_t Advance(const RRichStyle& style, char32_t c) override {
        return FontFor(style, c).font.s_shift[uint8_t(c)];
    }
};

// A rule across the piece: thickness grows with the font, one pixel at least.
void Rule(double x1, double x2, double top, int32_t ascent, int32_t color) {
    const double thick = std::max(1.0, std::round(ascent / 14.0));
    GR_FillRectangle(x1, top, x2, top + thick, color);
}

void DrawPiece(const RRichPiece& piece, double x, double lineTop, double lineHeight, double baseline,
               int32_t autoColor) {
    const RRichStyle& s = piece.style;
    const int32_t color = s.autoColor ? autoColor : s.color;
    const double left = x + piece.x;
    if (s.highlight >= 0)
        GR_FillRectangle(left, lineTop, left + piece.width, lineTop + lineHeight, s.highlight);
    double pen = left;
    for (size_t i = 0; i < piece.text.size();) {
        const char32_t c = Utf8_Next(piece.text, i);
        RRichFont& f = FontFor(s, c);
        const CFont& cf = f.font;
        const uint8_t b = uint8_t(c);
        const int32_t tex = Font_Texture(f.font);
        if (cf.s_w[b] > 0 && cf.s_h[b] > 0 && tex >= 0)
            GR_Draw_Part(tex, color, 1, 0, cf.s_x[b], cf.s_y[b], cf.s_w[b], cf.s_h[b], pen + cf.s_offset[b],
                         baseline - f.metrics.ascent, 1, 1);
        pen += cf.s_shift[b];
    }
    if (s.underline)
        Rule(left, left + piece.width, baseline + std::max(1, piece.descent / 4), piece.ascent, color);
    if (s.strike)
        Rule(left, left + piece.width, baseline - std::round(piece.ascent * 0.3), piece.ascent, color);
}

} // namespace

RRichLayout RichText_Layout(const RRichDocument& doc, int32_t width) {
    CFontMeasure measure;
    return RichText_Layout(doc, width, measure);
}

void RichText_SetPixelArea(int32_t x, int32_t y, int32_t w, int32_t h) {
    GR_SetViewport(x, y, w, h);
    GR_SetProjection(0, std::max(w, 1), std::max(h, 1), 0, 0);
}

void RichText_Draw(const RRichLayout& layout, int32_t x, int32_t y, int32_t clipTop, int32_t clipHeight,
                   int32_t scrollY, int32_t autoColor) {
    // The window's text is opaque whatever alpha the game draws with.
    DrawState& ds = Draw_State();
    const double alpha = ds.alpha;
    ds.alpha = 1;
    const int64_t top = int64_t(y) - scrollY, clipBottom = int64_t(clipTop) + std::max(clipHeight, 0);
    // Lines lie top to bottom: start at the first that reaches the band.
    auto first = std::lower_bound(layout.lines.begin(), layout.lines.end(), clipTop,
                                  [top](const RRichLine& l, int64_t c) { return top + l.y + l.height <= c; });
    for (auto it = first; it != layout.lines.end() && top + it->y < clipBottom; ++it) {
        const double lineTop = double(top + it->y);
        for (const RRichPiece& piece : it->pieces)
            DrawPiece(piece, x, lineTop, it->height, lineTop + it->baseline, autoColor);
    }
    ds.alpha = alpha;
}

void RichText_FreeFonts() {
    // A window may close after the game's state is gone; its fonts went with it.
    if (!g_Run) return;
    RichTextState& st = State();
    for (auto& [key, f] : st.fonts) FreeTexture(*f);
    st.fonts.clear();
}
