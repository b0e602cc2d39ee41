// Action functions of score, lives and health, and of drawing: shapes, sprites, backgrounds, text and
// values. Drawing positions count from the instance when the action is relative.
#include "graphics/Sprite_Class.h"
#include "core/Run_Global.h"
#include "world/Action_Library.h"
#include "world/Instance_Class.h"
#include "world/World_Game.h"

#include <cmath>
#include <cstdio>

namespace {

// --- score, lives and health ---------------------------------------------------------------------------

double Amount(double current, double value) {
    // When relative, the value is added to current: score 120 with value −20 gives 100. Otherwise
    // the value replaces current.
    return Function_ArgumentRelative() ? current + value : value;
}

ZV_FUNCTION(f_action_set_score) {
    CArgs a{args, argc};
    // Score is rounded to a whole number with nearbyint, under the current rounding mode. In the
    // default mode a tie goes to the even neighbour, so 2.5 becomes 2.
    Run_SetScore(std::nearbyint(Amount(Run_Score(), a.Real(0))));
}
ZV_FUNCTION(f_action_if_score) {
    CArgs a{args, argc};
    // The second argument picks the comparison that Action_Compare applies between the score and
    // the value. True gives 1 and false gives 0.
    result.SetReal(Action_Compare(Run_Score(), a.Real(0), a.Int(1)) ? 1 : 0);
}
// Falling to 0 or below from above 0 performs the no-more-lives (no-more-health) event, as when
// game code assigns the variable.
ZV_FUNCTION(f_action_set_life) {
    CArgs a{args, argc};
    // Lives are rounded as score is, so a relative −0.4 from 3 leaves 3.
    Run_SetLives(std::nearbyint(Amount(Run_Lives(), a.Real(0))));
}
ZV_FUNCTION(f_action_if_life) {
    CArgs a{args, argc};
    result.SetReal(Action_Compare(Run_Lives(), a.Real(0), a.Int(1)) ? 1 : 0);
}
ZV_FUNCTION(f_action_set_health) {
    CArgs a{args, argc};
    // Health is not rounded, so fractional health is kept.
    Run_SetHealth(Amount(Run_Health(), a.Real(0)));
}
ZV_FUNCTION(f_action_if_health) {
    CArgs a{args, argc};
    result.SetReal(Action_Compare(Run_Health(), a.Real(0), a.Int(1)) ? 1 : 0);
}

// --- text and values --------------------------------------------------------------------------------------

void DrawText(CInstance* self, CInstance* other, double x, double y, const std::string& text) {
    RActionPoint p = Action_Point(self, x, y);
    // Only the position is adjusted for relative actions; the text goes to draw_text unchanged.
    Action_Forward(ZV_ROUTINE("draw_text"), self, other, {p.x, p.y, text});
}

// The value is rounded before formatting, so "%.0f" has no fraction left to round. For example,
// 7.6 gives "8".
std::string WholeNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(v));
    return buf;
}

ZV_FUNCTION(f_action_draw_score) {
    CArgs a{args, argc};
    // The caption is put in front of the number: caption "Score: " with a score of 120 draws
    // "Score: 120".
    DrawText(self, other, a.Real(0), a.Real(1), a.StdStr(2) + WholeNumber(Run_Score()));
}
ZV_FUNCTION(f_action_draw_life) {
    CArgs a{args, argc};
    DrawText(self, other, a.Real(0), a.Real(1), a.StdStr(2) + WholeNumber(Run_Lives()));
}

// A string as it is, a whole real as an integer, any other real with two decimals.
std::string VariableText(const RValue& v) {
    // For example, 3.0 gives "3" and 3.14159 gives "3.14". Infinity and NaN fail the isfinite test
    // and go to "%.2f". The 400-byte buffer holds "%.2f" of the largest finite double, whose 309
    // integer digits plus a sign, point, two decimals and terminator come to 314 bytes.
    if (v.IsString()) return v.StdStr();
    if (std::isfinite(v.val) && std::nearbyint(v.val) == v.val) return WholeNumber(v.val);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", v.val);
    return buf;
}
ZV_FUNCTION(f_action_draw_variable) {
    CArgs a{args, argc};
    DrawText(self, other, a.Real(1), a.Real(2), VariableText(a.Value(0)));
}

ZV_FUNCTION(f_action_draw_text) {
    CArgs a{args, argc};
    RActionPoint p = Action_Point(self, a.Real(1), a.Real(2));
    // The text value is passed as it is, so a real reaches draw_text without the formatting
    // VariableText applies.
    Action_Forward(ZV_ROUTINE("draw_text"), self, other, {p.x, p.y, a.Value(0)});
}
ZV_FUNCTION(f_action_draw_text_transformed) {
    CArgs a{args, argc};
    RActionPoint p = Action_Point(self, a.Real(1), a.Real(2));
    // Only x and y are adjusted for a relative action; the last three arguments pass through
    // unchanged.
    Action_Forward(ZV_ROUTINE("draw_text_transformed"), self, other,
                   {p.x, p.y, a.Value(0), a.Value(3), a.Value(4), a.Value(5)});
}

// --- sprites and backgrounds
// ---------------------------------------------------------------------------------

ZV_FUNCTION(f_action_draw_life_images) {
    CArgs a{args, argc};
    // The sprite is needed for its width; when it does not exist, nothing is drawn.
    const CSprite* spr = Sprite_Table().Get(a.Int32(2));
    if (!spr) return;
    RActionPoint p = Action_Point(self, a.Real(0), a.Real(1));
    // Lives are rounded, and one copy of subimage 0 is drawn per life, spaced by the sprite width.
    // For example, three lives, width 16 and x 100 draw at 100, 116 and 132. Zero or negative
    // lives draw nothing.
    double lives = std::nearbyint(Run_Lives());
    for (double i = 0; i < lives; ++i)
        Action_Forward(ZV_ROUTINE("draw_sprite"), self, other,
                       {a.Value(2), 0.0, p.x + i * spr->Width(), p.y});
}

ZV_FUNCTION(f_action_draw_sprite) {
    CArgs a{args, argc};
    RActionPoint p = Action_Point(self, a.Real(1), a.Real(2));
    Action_Forward(ZV_ROUTINE("draw_sprite"), self, other, {a.Value(0), a.Value(3), p.x, p.y});
}

ZV_FUNCTION(f_action_draw_background) {
    CArgs a{args, argc};
    RActionPoint p = Action_Point(self, a.Real(1), a.Real(2));
    // A true fourth argument tiles the background from the point; otherwise it is drawn once.
    FunctionRoutine fn = a.Bool(3) ? ZV_ROUTINE("draw_background_tiled") : ZV_ROUTINE("draw_background");
    Action_Forward(fn, self, other, {a.Value(0), p.x, p.y});
}

// --- shapes ----------------------------------------------------------------------------------------------

// The corners of a shape, both counted from the instance when the action is relative.
struct RCorners {
    RValue x1, y1, x2, y2;
};
// Reads arguments 0–3 as two points, each passed through Action_Point separately, so relative
// actions shift both corners by the same instance position.
RCorners Corners(const CInstance* self, const CArgs& a) {
    RActionPoint p1 = Action_Point(self, a.Real(0), a.Real(1));
    RActionPoint p2 = Action_Point(self, a.Real(2), a.Real(3));
    return {p1.x, p1.y, p2.x, p2.y};
}

// The fifth argument of the rectangle and ellipse actions is the choice "filled" (0) or "outline" (1),
// as the outline argument of the drawing functions.
ZV_FUNCTION(f_action_draw_rectangle) {
    CArgs a{args, argc};
    RCorners c = Corners(self, a);
    Action_Forward(ZV_ROUTINE("draw_rectangle"), self, other, {c.x1, c.y1, c.x2, c.y2, a.Value(4)});
}
ZV_FUNCTION(f_action_draw_ellipse) {
    CArgs a{args, argc};
    RCorners c = Corners(self, a);
    Action_Forward(ZV_ROUTINE("draw_ellipse"), self, other, {c.x1, c.y1, c.x2, c.y2, a.Value(4)});
}
ZV_FUNCTION(f_action_draw_gradient_hor) {
    CArgs a{args, argc};
    RCorners c = Corners(self, a);
    // The two colours fill the four colour slots as 4,5,5,4 here and as 4,4,5,5 in the vertical
    // version; only that order separates the two gradients.
    Action_Forward(ZV_ROUTINE("draw_rectangle_color"), self, other,
                   {c.x1, c.y1, c.x2, c.y2, a.Value(4), a.Value(5), a.Value(5), a.Value(4), 0.0});
}
ZV_FUNCTION(f_action_draw_gradient_vert) {
    CArgs a{args, argc};
    RCorners c = Corners(self, a);
    Action_Forward(ZV_ROUTINE("draw_rectangle_color"), self, other,
                   {c.x1, c.y1, c.x2, c.y2, a.Value(4), a.Value(4), a.Value(5), a.Value(5), 0.0});
}
ZV_FUNCTION(f_action_draw_ellipse_gradient) {
    CArgs a{args, argc};
    RCorners c = Corners(self, a);
    Action_Forward(ZV_ROUTINE("draw_ellipse_color"), self, other,
                   {c.x1, c.y1, c.x2, c.y2, a.Value(4), a.Value(5), 0.0});
}
ZV_FUNCTION(f_action_draw_line) {
    // Builds the CArgs in place because the line reads nothing beyond the corners.
    RCorners c = Corners(self, {args, argc});
    Action_Forward(ZV_ROUTINE("draw_line"), self, other, {c.x1, c.y1, c.x2, c.y2});
}
ZV_FUNCTION(f_action_draw_arrow) {
    CArgs a{args, argc};
    RCorners c = Corners(self, a);
    Action_Forward(ZV_ROUTINE("draw_arrow"), self, other, {c.x1, c.y1, c.x2, c.y2, a.Value(4)});
}

// The colour menus of the health bar: the sixteen basic colours, after "none" for the back and after
// "green to red" and "white to black" for the bar.
constexpr int32_t kBasicColors[16] = {0,     8421504,  12632256, 16777215, 128, 32768,
                                      32896, 8388608,  8388736,  8421376,  255, 65280,
                                      65535, 16711680, 16711935, 16776960};
constexpr int32_t kBlack = 0, kWhite = 16777215, kRed = 255, kLime = 65280;

int32_t BasicColor(int64_t i) {
    // An index outside 0–15 reads entry 0 instead of going past the table.
    return kBasicColors[i >= 0 && i < 16 ? size_t(i) : 0];
}

ZV_FUNCTION(f_action_draw_health) {
    CArgs a{args, argc};
    RCorners c = Corners(self, a);
    int64_t back = a.Int(4), bar = a.Int(5);
    // The back menu starts with "none", so back 1 maps to BasicColor(0). Bar 0 and bar 1 are fixed
    // two-colour pairs. From bar 2 on, a single basic colour is used at both ends: bar 5 gives
    // BasicColor(3) for both min and max.
    double backColor = back > 0 ? BasicColor(back - 1) : kBlack;
    double minColor = bar == 0 ? kRed : bar == 1 ? kBlack : BasicColor(bar - 2);
    double maxColor = bar == 0 ? kLime : bar == 1 ? kWhite : BasicColor(bar - 2);
    constexpr double kFromLeft = 0, kBorder = 1;
    // The bar length comes from the current health. The background is drawn only when a colour
    // other than "none" was chosen.
    Action_Forward(ZV_ROUTINE("draw_healthbar"), self, other,
                   {c.x1, c.y1, c.x2, c.y2, Run_Health(), backColor, minColor, maxColor, kFromLeft,
                    back > 0 ? 1.0 : 0.0, kBorder});
}

// --- drawing settings and effects
// ---------------------------------------------------------------------------

ZV_FUNCTION(f_action_color) {
    CArgs a{args, argc};
    Action_Forward(ZV_ROUTINE("draw_set_color"), self, other, {a.Value(0)});
}
// The font and its horizontal alignment: 0 left, 1 centre, 2 right.
ZV_FUNCTION(f_action_font) {
    CArgs a{args, argc};
    // The font is set before the alignment, each through its own drawing function.
    Action_Forward(ZV_ROUTINE("draw_set_font"), self, other, {a.Value(0)});
    Action_Forward(ZV_ROUTINE("draw_set_halign"), self, other, {a.Value(1)});
}
// kind, x, y, size, colour, and where: 0 below the instances, otherwise above.
ZV_FUNCTION(f_action_effect) {
    CArgs a{args, argc};
    RActionPoint p = Action_Point(self, a.Real(1), a.Real(2));
    // The sixth argument decides the layer: true creates the effect above the instances, false
    // below.
    FunctionRoutine fn = a.Bool(5) ? ZV_ROUTINE("effect_create_above") : ZV_ROUTINE("effect_create_below");
    Action_Forward(fn, self, other, {a.Value(0), p.x, p.y, a.Value(3), a.Value(4)});
}

// Names older games carry whose work is done elsewhere now; they do nothing.
ZV_FUNCTION(f_action_nothing) {}

// Each entry gives the name, the argument count and the function. The last six names all map to
// f_action_nothing, so calling them has no effect.
const RFunctionEntry kActionDrawFunctions[] = {
    {"action_set_score", 1, f_action_set_score},
    {"action_if_score", 2, f_action_if_score},
    {"action_draw_score", 3, f_action_draw_score},
    {"action_set_life", 1, f_action_set_life},
    {"action_if_life", 2, f_action_if_life},
    {"action_draw_life", 3, f_action_draw_life},
    {"action_draw_life_images", 3, f_action_draw_life_images},
    {"action_set_health", 1, f_action_set_health},
    {"action_if_health", 2, f_action_if_health},
    {"action_draw_health", 6, f_action_draw_health},
    {"action_draw_variable", 3, f_action_draw_variable},
    {"action_draw_sprite", 4, f_action_draw_sprite},
    {"action_draw_background", 4, f_action_draw_background},
    {"action_draw_text", 3, f_action_draw_text},
    {"action_draw_text_transformed", 6, f_action_draw_text_transformed},
    {"action_draw_rectangle", 5, f_action_draw_rectangle},
    {"action_draw_gradient_hor", 6, f_action_draw_gradient_hor},
    {"action_draw_gradient_vert", 6, f_action_draw_gradient_vert},
    {"action_draw_ellipse", 5, f_action_draw_ellipse},
    {"action_draw_ellipse_gradient", 6, f_action_draw_ellipse_gradient},
    {"action_draw_line", 4, f_action_draw_line},
    {"action_draw_arrow", 5, f_action_draw_arrow},
    {"action_color", 1, f_action_color},
    {"action_font", 2, f_action_font},
    {"action_effect", 6, f_action_effect},
    {"action_path_old", 3, f_action_nothing},
    {"action_draw_font", 1, f_action_nothing},
    {"action_draw_font_old", 6, f_action_nothing},
    {"action_fill_color", 1, f_action_nothing},
    {"action_line_color", 1, f_action_nothing},
    {"action_highscore", 0, f_action_nothing},
};

} // namespace

// Hands kActionDrawFunctions to ZV_FUNCTION_FAMILY under the name ActionDrawing.
ZV_FUNCTION_FAMILY(ActionDrawing, kActionDrawFunctions);
