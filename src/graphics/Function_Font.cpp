// Built-in functions of text (drawing, measuring, the text state) and of the font resources.
#include "graphics/Font_Atlas.h"
#include "graphics/Font_Class.h"
#include "graphics/Font_Text.h"
#include "graphics/GR_Texture.h"
#include "graphics/Graphics_State.h"
#include "graphics/Graphics_Texts.h"
#include "graphics/Sprite_Class.h"
#include "core/Run_Error.h"
#include "script/Function_Args.h"

#include <algorithm>

namespace {

// The text state lives in the runner's GraphicsState, so the font and alignments set here persist
// across calls and are read by the drawing and measuring functions.
RTextState& TextState() {
    return g_Run->Get<GraphicsState>().text;
}

ZV_FUNCTION(f_draw_set_font) {
    CArgs a{args, argc};
    const int32_t id = a.Int32(0);
    // An id that Exists rejects is stored as -1 rather than as given.
    TextState().font = Font_Table().Exists(id) ? id : -1;
}
// Only 1 and 2 survive; any other value, such as 5 or -1, becomes 0.
int32_t Align(int32_t v) {
    return v == 1 || v == 2 ? v : 0;
}
ZV_FUNCTION(f_draw_set_halign) {
    TextState().halign = Align(CArgs{args, argc}.Int32(0));
}
ZV_FUNCTION(f_draw_set_valign) {
    TextState().valign = Align(CArgs{args, argc}.Int32(0));
}

ZV_FUNCTION(f_string_width) {
    // The plain measuring forms pass -1 where the _ext forms pass their third argument to the
    // layout and their second to Text_Height.
    result.SetReal(double(Text_Width(Font_LayoutText(Font_Current(), CArgs{args, argc}.Text(0), -1))));
}
ZV_FUNCTION(f_string_height) {
    CFont& f = Font_Current();
    // The height comes from the count of entries the layout returns, not from the text itself: a
    // layout of 3 entries gives Text_Height the count 3.
    result.SetReal(Text_Height(f, Font_LayoutText(f, CArgs{args, argc}.Text(0), -1).size(), -1));
}
ZV_FUNCTION(f_string_width_ext) {
    CArgs a{args, argc};
    result.SetReal(double(Text_Width(Font_LayoutText(Font_Current(), a.Text(0), a.Real(2)))));
}
ZV_FUNCTION(f_string_height_ext) {
    CArgs a{args, argc};
    CFont& f = Font_Current();
    result.SetReal(Text_Height(f, Font_LayoutText(f, a.Text(0), a.Real(2)).size(), a.Real(1)));
}

ZV_FUNCTION(f_draw_text) {
    CArgs a{args, argc};
    // The plain draws pass -1, -1 where the _ext forms pass their arguments 3 and 4, so every
    // later argument index in an _ext form is two higher.
    Font_DrawText(a.Real(0), a.Real(1), a.Text(2), -1, -1);
}
ZV_FUNCTION(f_draw_text_ext) {
    CArgs a{args, argc};
    Font_DrawText(a.Real(0), a.Real(1), a.Text(2), a.Real(3), a.Real(4));
}
ZV_FUNCTION(f_draw_text_transformed) {
    CArgs a{args, argc};
    Font_DrawTextTransformed(a.Real(0), a.Real(1), a.Text(2), -1, -1, a.Real(3), a.Real(4), a.Real(5));
}
ZV_FUNCTION(f_draw_text_ext_transformed) {
    CArgs a{args, argc};
    Font_DrawTextTransformed(a.Real(0), a.Real(1), a.Text(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6),
                             a.Real(7));
}
ZV_FUNCTION(f_draw_text_color) {
    CArgs a{args, argc};
    // Four colours at arguments 3 to 6 and a real at 7 follow the text; in the _ext form they
    // shift to 5 to 9.
    Font_DrawTextColor(a.Real(0), a.Real(1), a.Text(2), -1, -1, a.Color(3), a.Color(4), a.Color(5),
                       a.Color(6), a.Real(7));
}
ZV_FUNCTION(f_draw_text_ext_color) {
    CArgs a{args, argc};
    Font_DrawTextColor(a.Real(0), a.Real(1), a.Text(2), a.Real(3), a.Real(4), a.Color(5), a.Color(6),
                       a.Color(7), a.Color(8), a.Real(9));
}
ZV_FUNCTION(f_draw_text_transformed_color) {
    CArgs a{args, argc};
    Font_DrawTextTransformedColor(a.Real(0), a.Real(1), a.Text(2), -1, -1, a.Real(3), a.Real(4), a.Real(5),
                                  a.Color(6), a.Color(7), a.Color(8), a.Color(9), a.Real(10));
}
ZV_FUNCTION(f_draw_text_ext_transformed_color) {
    CArgs a{args, argc};
    Font_DrawTextTransformedColor(a.Real(0), a.Real(1), a.Text(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6),
                                  a.Real(7), a.Color(8), a.Color(9), a.Color(10), a.Color(11), a.Real(12));
}

// Argument 0 is the font id in every caller; a null result means no font has that id.
CFont* Font(const CArgs& a) {
    return Font_Table().Get(a.Int32(0));
}
ZV_FUNCTION(f_font_exists) {
    result.SetReal(Font(CArgs{args, argc}) ? 1 : 0);
}
ZV_FUNCTION(f_font_get_name) {
    CArgs a{args, argc};
    // The names table is indexed only after the lookup found a font at that id.
    result.SetString(Font(a) ? Font_Table().names[size_t(a.Int32(0))] : "<undefined>");
}
ZV_FUNCTION(f_font_get_fontname) {
    const CFont* f = Font(CArgs{args, argc});
    result.SetString(f ? f->s_name : "");
}
// Each getter reads one field and returns none when the id names no font, so font_get_size of a
// deleted font gives -1 and font_get_bold gives 0.
#define ZV_FONT_GETTER(name, value, none)                                                                    \
    ZV_FUNCTION(name) {                                                                                      \
        const CFont* f = Font(CArgs{args, argc});                                                            \
        result.SetReal(f ? double(value) : double(none));                                                    \
    }
ZV_FONT_GETTER(f_font_get_size, f->s_size, -1)
ZV_FONT_GETTER(f_font_get_bold, f->s_bold ? 1 : 0, 0)
ZV_FONT_GETTER(f_font_get_italic, f->s_italic ? 1 : 0, 0)
ZV_FONT_GETTER(f_font_get_first, f->s_first, -1)
ZV_FONT_GETTER(f_font_get_last, f->s_last, -1)
#undef ZV_FONT_GETTER

void FreeTexture(CFont& f) {
    // An s_tex of -1 marks no texture; resetting it after the free makes a second call free
    // nothing.
    if (f.s_tex >= 0) GR_Texture_Free(f.s_tex);
    f.s_tex = -1;
}
// Replacing a font makes it anew in its slot, as adding would (the character set and antialiasing
// level back to their defaults).
void Renew(CFont& f) {
    // The texture is released while f still holds its handle, before Clear runs.
    FreeTexture(f);
    f.Clear();
}

// font_add and font_replace: (name, size, bold, italic, first, last) from argument `from` on.
void BuildSystemFont(CFont& f, const CArgs& a, int from) {
    Renew(f);
    // first is raised to at least 0 and last lowered to at most 255, so first -5 and last 300
    // build the range 0 to 255.
    Font_BuildFromSystem(f, a.StdStr(from), a.Int32(from + 1), a.Bool(from + 2), a.Bool(from + 3),
                         std::max(a.Int32(from + 4), 0), std::min(a.Int32(from + 5), 255));
    // The texture is made only after the build has filled the font.
    Font_Texture(f);
}
// font_add_sprite and font_replace_sprite: (sprite, first, prop, sep) from argument `from` on.
bool BuildSpriteFont(CFont& f, const CArgs& a, int from) {
    const CSprite* spr = Sprite_Table().Get(a.Int32(from));
    // A missing sprite is reported before Renew, so font_replace_sprite leaves the old font as it
    // was.
    if (!spr) {
        ShowErrorInContext(GraphicsText::FontFromSprite, false);
        return false;
    }
    Renew(f);
    Font_BuildFromSprite(f, *spr, a.Int32(from), a.Int32(from + 1), a.Bool(from + 2), a.Int32(from + 3));
    return true;
}

ZV_FUNCTION(f_font_add) {
    auto f = std::make_unique<CFont>();
    BuildSystemFont(*f, CArgs{args, argc}, 0);
    // The font is complete before AddGenerated takes ownership; its returned id is the script's
    // result.
    result.SetReal(Font_Table().AddGenerated(std::move(f), "__newfont"));
}
ZV_FUNCTION(f_font_add_sprite) {
    auto f = std::make_unique<CFont>();
    // On a missing sprite the unbuilt font is dropped and nothing is added.
    if (!BuildSpriteFont(*f, CArgs{args, argc}, 0)) return result.SetReal(-1);
    result.SetReal(Font_Table().AddGenerated(std::move(f), "__newfont"));
}
ZV_FUNCTION(f_font_replace) {
    CArgs a{args, argc};
    CFont* f = Font(a);
    // Argument 0 names the font to replace, so the build arguments start at 1; on error the result
    // is left unset.
    if (!f) return ShowErrorInContext(GraphicsText::FontReplace, false);
    BuildSystemFont(*f, a, 1);
    result.SetReal(1);
}
ZV_FUNCTION(f_font_replace_sprite) {
    CArgs a{args, argc};
    CFont* f = Font(a);
    if (!f) return ShowErrorInContext(GraphicsText::FontReplace, false);
    result.SetReal(BuildSpriteFont(*f, a, 1) ? 1 : 0);
}
ZV_FUNCTION(f_font_delete) {
    CArgs a{args, argc};
    CFont* f = Font(a);
    if (!f) return ShowErrorInContext(GraphicsText::FontDelete, false);
    FreeTexture(*f);
    // The slot is emptied, not removed, so the ids of later fonts stay the same.
    Font_Table().items[size_t(a.Int32(0))].reset();
}

// The number in each entry is the argument count the name is registered with; each _ext form takes
// two more than its plain form.
const RFunctionEntry kTextFunctions[] = {
    {"draw_set_font", 1, f_draw_set_font},
    {"draw_set_halign", 1, f_draw_set_halign},
    {"draw_set_valign", 1, f_draw_set_valign},
    {"string_width", 1, f_string_width},
    {"string_height", 1, f_string_height},
    {"string_width_ext", 3, f_string_width_ext},
    {"string_height_ext", 3, f_string_height_ext},
    {"draw_text", 3, f_draw_text},
    {"draw_text_ext", 5, f_draw_text_ext},
    {"draw_text_transformed", 6, f_draw_text_transformed},
    {"draw_text_ext_transformed", 8, f_draw_text_ext_transformed},
    {"draw_text_color", 8, f_draw_text_color},
    {"draw_text_ext_color", 10, f_draw_text_ext_color},
    {"draw_text_transformed_color", 11, f_draw_text_transformed_color},
    {"draw_text_ext_transformed_color", 13, f_draw_text_ext_transformed_color},
};

// font_name is a second name for font_get_name; the replace forms take one more argument than the
// add forms, the font id in front.
const RFunctionEntry kFontFunctions[] = {
    {"font_exists", 1, f_font_exists},
    {"font_get_name", 1, f_font_get_name},
    {"font_name", 1, f_font_get_name},
    {"font_get_fontname", 1, f_font_get_fontname},
    {"font_get_size", 1, f_font_get_size},
    {"font_get_bold", 1, f_font_get_bold},
    {"font_get_italic", 1, f_font_get_italic},
    {"font_get_first", 1, f_font_get_first},
    {"font_get_last", 1, f_font_get_last},
    {"font_add", 6, f_font_add},
    {"font_add_sprite", 4, f_font_add_sprite},
    {"font_replace", 7, f_font_replace},
    {"font_replace_sprite", 5, f_font_replace_sprite},
    {"font_delete", 1, f_font_delete},
};

// The alignments of draw_set_halign and draw_set_valign.
const RConstantEntry kTextConstants[] = {
    {"fa_left", kAlignLeft}, {"fa_center", kAlignCenter}, {"fa_right", kAlignRight},
    {"fa_top", kAlignTop},   {"fa_middle", kAlignMiddle}, {"fa_bottom", kAlignBottom},
};

} // namespace

// Registers the two tables and the alignment constants under their family names.
ZV_FUNCTION_FAMILY(DrawText, kTextFunctions);
ZV_FUNCTION_FAMILY(Fonts, kFontFunctions);
ZV_CONSTANT_FAMILY(DrawText, kTextConstants);
