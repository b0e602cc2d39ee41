// Built-in functions of the high-score table and its two actions.
#include "core/Run_Global.h"
#include "graphics/Font_Class.h"
#include "graphics/Font_Text.h"
#include "graphics/Graphics_State.h"
#include "core/Run_State.h"
#include "script/Function_Args.h"
#include "ui/Dialog_Message.h"
#include "ui/HighScore_Class.h"

#include <cmath>
#include <iterator>

namespace {

// Short accessor for the run's shared table options, which persist across calls.
HighScoreOptions& O() {
    return HighScore_Options();
}

ZV_FUNCTION(f_highscore_show) {
    HighScore_Show(CArgs{args, argc}.Int32(0));
}
// (numb, back, border, new colour, other colour, font name, size)
ZV_FUNCTION(f_highscore_show_ext) {
    CArgs a{args, argc};
    O().background = a.Int32(1);
    O().border = a.Bool(2);
    O().newColor = a.Color(3);
    O().otherColor = a.Color(4);
    O().font = a.Text(5);
    O().size = a.Int32(6);
    HighScore_Show(a.Int32(0));
}
ZV_FUNCTION(f_highscore_set_background) {
    O().background = CArgs{args, argc}.Int32(0);
}
ZV_FUNCTION(f_highscore_set_border) {
    O().border = CArgs{args, argc}.Bool(0);
}
ZV_FUNCTION(f_highscore_set_font) {
    CArgs a{args, argc};
    O().font = a.Text(0);
    O().size = a.Int32(1);
    const int32_t style = a.Int32(2);
    // The font name and size are set anyway, but a style outside 0..3 leaves the previous style.
    if (style >= 0 && style <= 3) O().style = style;
}
ZV_FUNCTION(f_highscore_set_colors) {
    CArgs a{args, argc};
    O().backColor = a.Color(0);
    O().newColor = a.Color(1);
    O().otherColor = a.Color(2);
}
ZV_FUNCTION(f_highscore_set_strings) {
    CArgs a{args, argc};
    O().caption = a.Text(0);
    O().nobody = a.Text(1);
    O().escape = a.Text(2);
}
ZV_FUNCTION(f_highscore_add) {
    CArgs a{args, argc};
    // The entry takes its place by score. A score not greater than the tenth row is dropped.
    HighScore_Insert(RHighScoreEntry{a.Text(0), a.Int32(1)});
}
// A score that reaches the tenth asks for the name; only a greater one is inserted.
ZV_FUNCTION(f_highscore_add_current) {
    const double score = Run_Global().score;
    // The tenth row's score is the threshold. An unreadable or empty tenth row gives the nobody
    // entry with score 0.
    if (score < HighScore_Get(kHighScoreRanks).score) return;
    const std::string name =
        Dialog_AskText("You reached a place in the highscore table.\rPlease provide your name.", "player");
    // The run's real score is converted to a whole number before it is stored.
    HighScore_Insert(RHighScoreEntry{name, Arg_Int32(RValue(score))});
}
ZV_FUNCTION(f_highscore_clear) {
    // Every rank is overwritten with the nobody text and score 0.
    for (int32_t i = 1; i <= kHighScoreRanks; ++i) HighScore_Set(i, RHighScoreEntry{O().nobody, 0});
}
ZV_FUNCTION(f_highscore_value) {
    // A rank outside 1..10 reads as the nobody entry with 0.
    result.SetReal(HighScore_Get(CArgs{args, argc}.Int32(0)).score);
}
ZV_FUNCTION(f_highscore_name) {
    result.SetString(HighScore_Get(CArgs{args, argc}.Int32(0)).name);
}

// The ten entries in the current font and colour: each name at the row's left, each score ending at
// the right edge.
ZV_FUNCTION(f_draw_highscore) {
    CArgs a{args, argc};
    const double x1 = std::round(a.Real(0)), y1 = std::round(a.Real(1));
    // Row height is a tenth of the box height, rounded; y1 = 100 and y2 = 300 give 20-pixel rows.
    const double h = std::round((a.Real(3) - a.Real(1)) / 10), w = std::round(a.Real(2) - a.Real(0));
    RTextState& ts = g_Run->Get<GraphicsState>().text;
    const int32_t halign = ts.halign;
    // Forces left alignment so that the right-edge arithmetic below holds; the caller's alignment
    // is restored afterwards.
    ts.halign = kAlignLeft;
    for (int32_t i = 1; i <= kHighScoreRanks; ++i) {
        const RHighScoreEntry e = HighScore_Get(i);
        const double y = y1 + (i - 1) * h;
        Font_DrawText(x1, y, e.name, -1, -1);
        const std::string s = std::to_string(e.score);
        // Each score is drawn at the right edge minus its own width in the current font.
        Font_DrawText(x1 + w - double(Text_Width(Font_LayoutText(Font_Current(), s, -1))), y, s, -1, -1);
    }
    ts.halign = halign;
}

// The action shows the table with the game's score: (background, border, new colour, other colour,
// font name).
ZV_FUNCTION(f_action_highscore_show) {
    CArgs a{args, argc};
    O().background = a.Int32(0);
    O().border = a.Bool(1);
    O().newColor = a.Color(2);
    O().otherColor = a.Color(3);
    // An empty font name keeps the font already set.
    if (!a.Text(4).empty()) O().font = a.Text(4);
    HighScore_Show(Arg_Int32(RValue(Run_Global().score)));
}

// Script name, argument count and handler; action_highscore_clear shares the clear function.
const RFunctionEntry kHighScoreFunctions[] = {
    {"highscore_show", 1, f_highscore_show},
    {"highscore_show_ext", 7, f_highscore_show_ext},
    {"highscore_set_background", 1, f_highscore_set_background},
    {"highscore_set_border", 1, f_highscore_set_border},
    {"highscore_set_font", 3, f_highscore_set_font},
    {"highscore_set_colors", 3, f_highscore_set_colors},
    {"highscore_set_strings", 3, f_highscore_set_strings},
    {"highscore_add", 2, f_highscore_add},
    {"highscore_add_current", 0, f_highscore_add_current},
    {"highscore_clear", 0, f_highscore_clear},
    {"highscore_value", 1, f_highscore_value},
    {"highscore_name", 1, f_highscore_name},
    {"draw_highscore", 4, f_draw_highscore},
    {"action_highscore_show", 5, f_action_highscore_show},
    {"action_highscore_clear", 0, f_highscore_clear},
};

} // namespace

// Registers the table with the script's built-in functions.
ZV_FUNCTION_FAMILY(HighScores, kHighScoreFunctions);
