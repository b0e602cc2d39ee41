// Drawing text through the quad family: glyph parts of the atlas texture, or a sprite font's
// subimages, placed line by line with the text state's alignment.
#include "graphics/Font_Atlas.h"
#include "graphics/Font_Class.h"
#include "graphics/Font_Text.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "graphics/Graphics_State.h"
#include "graphics/Rich_Text.h"
#include "graphics/Sprite_Class.h"

#include <cmath>
#include <numbers>

int32_t Font_Texture(CFont& f) {
    // A texture is made only for an atlas font whose buffer holds the whole atlas. Once made, it
    // is returned as is; otherwise the result is -1.
    if (f.s_tex < 0 && f.s_spr < 0 && f.s_bw > 0 && f.s_bh > 0 &&
        f.s_bytes.size() >= size_t(f.s_bw) * size_t(f.s_bh))
        f.s_tex = GR_Texture_CreateFromAlpha(f.s_bw, f.s_bh, f.s_bytes.data());
    return f.s_tex;
}

void Font_MakeAllTextures() {
    CResourceTable<CFont>& table = Font_Table();
    for (int i = 0; i < table.Count(); ++i) {
        CFont* f = table.Get(i);
        if (!f || f->s_name.empty()) continue;
        // Any old texture is freed so the atlas, possibly rebuilt below, gets a fresh one. Fonts
        // with no name are skipped.
        if (f->s_tex >= 0) GR_Texture_Free(f->s_tex);
        f->s_tex = -1;
        // The build must come first: a font without an atlas has zero size, and Font_Texture would
        // give -1.
        if (Font_NeedsBuild(*f)) Font_BuildNamed(*f);
        Font_Texture(*f);
    }
}

void Font_FreeAllTextures() {
    GraphicsState& gs = g_Run->Get<GraphicsState>();
    auto drop = [](CFont* f) {
        if (!f || f->s_tex < 0) return;
        GR_Texture_Free(f->s_tex);
        f->s_tex = -1;
    };
    for (int i = 0; i < gs.fonts.Count(); ++i) drop(gs.fonts.Get(i));
    // The default font lives outside the table, so it is dropped separately.
    drop(gs.text.defaultFont.get());
    RichText_FreeFonts();
}

namespace {

// Where and how the lines go: the transformed forms round their alignment and turn every offset by
// the angle; the plain forms truncate and never turn.
struct RTextPlace {
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0; // degrees
    bool transformed = false;
};

// The colours of a gradient, or none (the drawing colour).
struct RTextColors {
    bool gradient = false;
    int32_t c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    int32_t color = 0;
    double alpha = 1;
};

class CTextDrawer {
  public:
    CTextDrawer(CFont& f, const RTextPlace& place, const RTextColors& colors)
        : m_font(f), m_place(place), m_colors(colors) {
        // The radians go to every draw call. The turn of the pen offsets uses cos and sin only in
        // the transformed forms; the plain forms keep 1 and 0.
        m_radians = place.angle * std::numbers::pi / 180;
        m_cos = place.transformed ? std::cos(m_radians) : 1;
        m_sin = place.transformed ? std::sin(m_radians) : 0;
        // Sprite fonts draw with subimages. Atlas fonts need the texture, which is made here on
        // first use.
        if (f.s_spr >= 0) {
            m_sprite = Sprite_Table().Get(f.s_spr);
        } else {
            m_tex = Font_Texture(f);
        }
    }

    // A font without anything to draw with (its sprite deleted, no atlas texture) still measures.
    bool CanDraw() const { return m_font.s_spr >= 0 ? m_sprite != nullptr : m_tex >= 0; }

    // One line from its start (lx, ly), the pen moving along the angle.
    void DrawLine(const RTextLine& line, double lx, double ly) {
        // The pen's step per unit along the baseline, scaled by xscale. A positive angle moves the
        // pen to smaller y.
        const double ux = m_cos * m_place.xscale, uy = -m_sin * m_place.xscale;
        // 64-bit because sprite-font advances may be saturated to the int32 limits, and their sum
        // would overflow.
        int64_t pen = 0;
        for (char ch : line.bytes) {
            const uint8_t b = uint8_t(ch);
            const int32_t advance = Font_Advance(m_font, b);
            // Bytes outside the font's range still advance the pen, by Font_Advance's fallback,
            // but draw nothing.
            if (m_font.s_first <= b && b <= m_font.s_last) {
                // The glyph's offset moves it along the baseline from the pen: pen 10 and offset
                // -2 place it 8 units along, then scaled.
                const double along = double(pen) + m_font.s_offset[b];
                DrawGlyph(b, lx + along * ux, ly + along * uy, double(pen), advance, double(line.width));
            }
            pen += advance;
        }
    }

  private:
    void DrawGlyph(uint8_t b, double gx, double gy, double p, int32_t s, double width) {
        const RTextColors& c = m_colors;
        int32_t tl = c.color, tr = c.color, br = c.color, bl = c.color;
        if (c.gradient) {
            const double from = width != 0 ? p / width : 0, to = width != 0 ? (p + s) / width : 0;
            // c1 runs to c2 along the top edge and c4 to c3 along the bottom, so across the line
            // c1 is top-left, c2 top-right, c3 bottom-right and c4 bottom-left.
            tl = GR_MergeColor(c.c1, c.c2, from);
            tr = GR_MergeColor(c.c1, c.c2, to);
            br = GR_MergeColor(c.c4, c.c3, to);
            bl = GR_MergeColor(c.c4, c.c3, from);
        }
        const double xs = m_place.xscale, ys = m_place.yscale;
        if (m_font.s_spr < 0) {
            // The glyph's atlas cell is the source rectangle.
            const double left = m_font.s_x[b], top = m_font.s_y[b], w = m_font.s_w[b], h = m_font.s_h[b];
            if (c.gradient)
                GR_Draw_General(m_tex, tl, tr, br, bl, c.alpha, m_radians, left, top, w, h, gx, gy, xs, ys);
            else
                GR_Draw_Part(m_tex, c.color, c.alpha, m_radians, left, top, w, h, gx, gy, xs, ys);
            return;
        }
        const size_t sub = size_t(b - m_font.s_first);
        // The subimage comes from the byte minus first. A sprite with fewer subimages than the
        // font's range draws nothing for the bytes past its end.
        if (!m_sprite || sub >= m_sprite->i_tex.size() || sub >= m_sprite->i_bitmap.size()) return;
        const int32_t tex = m_sprite->i_tex[sub];
        // The gradient form draws the whole subimage from its corner; the plain form draws it
        // about the sprite's origin.
        if (c.gradient)
            GR_Draw_General(tex, tl, tr, br, bl, c.alpha, m_radians, 0, 0, m_sprite->Width(),
                            m_sprite->Height(), gx, gy, xs, ys);
        else
            GR_Draw_Transformed(tex, c.color, c.alpha, m_radians, xs, ys, gx, gy, m_sprite->i_xorig,
                                m_sprite->i_yorig);
    }

    CFont& m_font;
    RTextPlace m_place;
    RTextColors m_colors;
    double m_radians = 0, m_cos = 1, m_sin = 0;
    const CSprite* m_sprite = nullptr;
    int32_t m_tex = -1;
};

void DrawText(const RTextPlace& place, const RTextColors& colors, std::string_view utf8, double sep,
              double w) {
    // May build the current font, or the default font, on this first use.
    CFont& f = Font_Current();
    CTextDrawer drawer(f, place, colors);
    // Without a sprite or texture nothing is laid out or drawn.
    if (!drawer.CanDraw()) return;
    const RTextState& ts = g_Run->Get<GraphicsState>().text;
    const std::vector<RTextLine> lines = Font_LayoutText(f, utf8, w);
    // A negative separation means the font's line height.
    if (sep < 0) sep = f.s_FontHeight;
    const double n = double(lines.size());
    if (!place.transformed) {
        double y = place.y;
        // Plain forms truncate: 3 lines with sep 15 move up by 22, not 22.5. Bottom alignment
        // moves up by the full 45.
        if (ts.valign == kAlignMiddle) y -= std::trunc(n * sep / 2);
        if (ts.valign == kAlignBottom) y -= n * sep;
        for (const RTextLine& line : lines) {
            // Each line is aligned by its own width.
            drawer.DrawLine(line, place.x + Text_AlignOffset(ts.halign, double(line.width), false), y);
            y += sep;
        }
        return;
    }
    const double a = place.angle * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
    // The step from one line to the next runs down the turned y axis, scaled by yscale: at angle
    // 0, ax is 0 and ay is yscale * sep.
    const double ax = sa * place.yscale * sep, ay = ca * place.yscale * sep;
    double x = place.x, y = place.y;
    if (ts.valign == kAlignMiddle) {
        // Transformed forms round: at angle 0, 3 lines with yscale 1 and sep 10 move y up by 15
        // and leave x alone.
        x -= std::nearbyint(n * ax / 2);
        y -= std::nearbyint(n * ay / 2);
    } else if (ts.valign == kAlignBottom) {
        x -= std::nearbyint(n * ax);
        y -= std::nearbyint(n * ay);
    }
    for (const RTextLine& line : lines) {
        // The offset uses the scaled width and is turned along the baseline, the same direction
        // DrawLine moves the pen.
        const double o = Text_AlignOffset(ts.halign, place.xscale * double(line.width), true);
        drawer.DrawLine(line, x + o * ca, y - o * sa);
        x += ax;
        y += ay;
    }
}

RTextColors CurrentColor() {
    const DrawState& ds = Draw_State();
    // The plain forms take the draw state's colour and alpha, with no gradient.
    return RTextColors{false, 0, 0, 0, 0, GR_ScriptColor(ds.color), ds.alpha};
}

} // namespace

void Font_DrawText(double x, double y, std::string_view utf8, double sep, double w) {
    // Scale 1 and angle 0, untransformed.
    DrawText(RTextPlace{x, y}, CurrentColor(), utf8, sep, w);
}

void Font_DrawTextTransformed(double x, double y, std::string_view utf8, double sep, double w, double xscale,
                              double yscale, double angle) {
    DrawText(RTextPlace{x, y, xscale, yscale, angle, true}, CurrentColor(), utf8, sep, w);
}

void Font_DrawTextColor(double x, double y, std::string_view utf8, double sep, double w, int32_t c1,
                        int32_t c2, int32_t c3, int32_t c4, double alpha) {
    DrawText(RTextPlace{x, y}, RTextColors{true, c1, c2, c3, c4, 0, alpha}, utf8, sep, w);
}

void Font_DrawTextTransformedColor(double x, double y, std::string_view utf8, double sep, double w,
                                   double xscale, double yscale, double angle, int32_t c1, int32_t c2,
                                   int32_t c3, int32_t c4, double alpha) {
    DrawText(RTextPlace{x, y, xscale, yscale, angle, true}, RTextColors{true, c1, c2, c3, c4, 0, alpha}, utf8,
             sep, w);
}
