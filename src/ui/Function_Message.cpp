// Built-in functions of the message and question dialogs, their look, and the two actions.
#include "core/Run_Error.h"
#include "graphics/BM32_Bitmap.h"
#include "graphics/Background_Class.h"
#include "graphics/Sprite_Class.h"
#include "script/Function_Args.h"
#include "ui/Dialog_Message.h"
#include "ui/UI_Texts.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

MessageDialogState& S() {
    return Dialog_State();
}

ZV_FUNCTION(f_show_message) {
    // OK goes in the middle slot, and the function returns nothing.
    Dialog_ShowMessage(CArgs{args, argc}.Text(0), "", UIText::Ok, "");
}
ZV_FUNCTION(f_show_question) {
    // Yes is button 1 and No is button 3. Anything other than Yes, including Escape, returns 0.
    result.SetReal(Dialog_ShowMessage(CArgs{args, argc}.Text(0), UIText::Yes, "", UIText::No) == 1 ? 1 : 0);
}
ZV_FUNCTION(f_show_message_ext) {
    CArgs a{args, argc};
    // Returns the 1-based button number, or 0.
    result.SetReal(Dialog_ShowMessage(a.Text(0), a.Text(1), a.Text(2), a.Text(3)));
}

ZV_FUNCTION(f_get_integer) {
    CArgs a{args, argc};
    const std::string answer = Dialog_AskText(a.Text(0), a.Text(1));
    double v = 0;
    // When the answer is not a whole number, the default argument read as a number is returned;
    // "12a" gives the default.
    if (!Dialog_ParseInteger(answer, v)) v = a.Real(1);
    result.SetReal(v);
}
ZV_FUNCTION(f_get_string) {
    CArgs a{args, argc};
    result.SetString(Dialog_AskText(a.Text(0), a.Text(1)));
}
ZV_FUNCTION(f_show_error) {
    CArgs a{args, argc};
    ShowErrorInContext(a.Text(0), a.Bool(1));
}

ZV_FUNCTION(f_message_background) {
    const CBackground* b = Background_Table().Get(CArgs{args, argc}.Int32(0));
    if (!b) return ShowErrorInContext(UIText::MessageBackground, false);
    // Stores a copy of the background's bitmap; an unknown background reports an error and keeps
    // the old picture.
    S().background = std::make_shared<TBitmap32>(b->i_bitmap);
}
ZV_FUNCTION(f_message_button) {
    const CSprite* s = Sprite_Table().Get(CArgs{args, argc}.Int32(0));
    if (!s || s->i_bitmap.empty()) return ShowErrorInContext(UIText::MessageButton, false);
    for (size_t i = 0; i < 3; ++i)
        S().buttons[i] = std::make_shared<TBitmap32>(s->i_bitmap[std::min(i, s->i_bitmap.size() - 1)]);
}
ZV_FUNCTION(f_message_alpha) {
    // Maps 0..1 onto 0..255 and clamps the result; 0.5 rounds to 128.
    S().alpha = int32_t(std::clamp<double>(std::round(CArgs{args, argc}.Real(0) * 255), 0, 255));
}

// (name, size, colour, style): a name when not empty, a size and a colour when not negative.
void SetFont(RDialogFont& f, const CArgs& a) {
    if (!a.Text(0).empty()) f.name = a.Text(0);
    if (a.Int32(1) >= 0) f.size = a.Int32(1);
    if (a.Int32(2) >= 0) f.color = a.Color(2);
    // The style is always set, clamped into 0..3.
    f.style = std::clamp(a.Int32(3), 0, 3);
}
ZV_FUNCTION(f_message_text_font) {
    SetFont(S().text, CArgs{args, argc});
}
ZV_FUNCTION(f_message_button_font) {
    SetFont(S().button, CArgs{args, argc});
}
ZV_FUNCTION(f_message_input_font) {
    SetFont(S().input, CArgs{args, argc});
}
ZV_FUNCTION(f_message_text_charset) {
    CArgs a{args, argc};
    RDialogFont* fonts[3] = {&S().text, &S().button, &S().input};
    const int32_t type = a.Int32(0);
    // Type 0 is the text font, 1 the button font and 2 the input font; other types are ignored.
    if (type >= 0 && type < 3) fonts[type]->charset = a.Int32(1);
}
ZV_FUNCTION(f_message_mouse_color) {
    S().mouseColor = CArgs{args, argc}.Color(0);
}
ZV_FUNCTION(f_message_input_color) {
    S().inputColor = CArgs{args, argc}.Color(0);
}
ZV_FUNCTION(f_message_position) {
    CArgs a{args, argc};
    // A negative value brings back centring on that axis.
    S().fixedLeft = a.Int32(0);
    S().fixedTop = a.Int32(1);
}
ZV_FUNCTION(f_message_size) {
    CArgs a{args, argc};
    // A value below 1 brings back the automatic width or height.
    S().fixedWidth = a.Int32(0);
    S().fixedHeight = a.Int32(1);
}
ZV_FUNCTION(f_message_caption) {
    CArgs a{args, argc};
    S().caption = a.Bool(0);
    S().captionText = a.Text(1);
}

// Script name, argument count and handler; the two actions share the message and question
// functions.
const RFunctionEntry kMessageFunctions[] = {
    {"show_message", 1, f_show_message},
    {"show_question", 1, f_show_question},
    {"show_message_ext", 4, f_show_message_ext},
    {"get_integer", 2, f_get_integer},
    {"get_string", 2, f_get_string},
    {"show_error", 2, f_show_error},
    {"message_background", 1, f_message_background},
    {"message_button", 1, f_message_button},
    {"message_alpha", 1, f_message_alpha},
    {"message_text_font", 4, f_message_text_font},
    {"message_button_font", 4, f_message_button_font},
    {"message_input_font", 4, f_message_input_font},
    {"message_text_charset", 2, f_message_text_charset},
    {"message_mouse_color", 1, f_message_mouse_color},
    {"message_input_color", 1, f_message_input_color},
    {"message_position", 2, f_message_position},
    {"message_size", 2, f_message_size},
    {"message_caption", 2, f_message_caption},
    {"action_message", 1, f_show_message},
    {"action_if_question", 1, f_show_question},
};

} // namespace

ZV_FUNCTION_FAMILY(Messages, kMessageFunctions);
