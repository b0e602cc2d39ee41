// The one skinnable dialog through which a game tells and asks the player things: a text with up to
// three buttons, or a question with a text input. Drawn by the runner over the game's last picture
// inside the game window; the game waits while it is up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct TBitmap32;

// A font of the dialog: name, size in points, colour 0x00BBGGRR, style 0 normal, 1 bold, 2 italic,
// 3 bold italic, and the character set its text is in.
struct RDialogFont {
    std::string name = "Arial";
    int32_t size = 10;
    int32_t color = 0xFFFFFF;
    int32_t style = 0;
    int32_t charset = 1;
};

// The built-in background picture is 348 x 129; the buttons are of equal size.
constexpr int32_t kDialogBackgroundW = 348, kDialogBackgroundH = 129;
constexpr int32_t kDialogButtonW = 84, kDialogButtonH = 26;

struct MessageDialogState {
    std::shared_ptr<TBitmap32> background; // null: the built-in picture
    std::shared_ptr<TBitmap32> buttons[3]; // normal, mouse over, pressed; null: built-in
    int32_t alpha = 255;
    RDialogFont text, button{"Arial", 10, 0xFFFFFF, 1, 1}, input;
    int32_t mouseColor = 0x00FFFF; // button text while the mouse is over it
    int32_t inputColor = 60 | 60 << 8 | 60 << 16;
    int32_t fixedLeft = -1, fixedTop = -1, fixedWidth = -1, fixedHeight = -1;
    bool caption = false;
    std::string captionText;
};
MessageDialogState& Dialog_State();

// "#" breaks the line, "\#" is a plain "#".
std::string Dialog_Text(const std::string& text);
// The character after the last "&" of a button's text, 0 when there is none.
uint32_t Dialog_Shortcut(const std::string& text);

// A scripted answer names a button by its number or its text without "&" (case ignored); 0 when it
// names none.
int32_t Dialog_ButtonOfAnswer(const std::string& answer, const std::string (&texts)[3]);
// The whole text, spaces around it allowed, as a whole number; false for anything else.
bool Dialog_ParseInteger(const std::string& text, double& out);

// Shows the dialog with the buttons whose texts are not empty; the number (1 to 3) of the button
// that closed it, 0 for none (Esc, or nobody can answer).
int32_t Dialog_ShowMessage(const std::string& text, const std::string& b1, const std::string& b2,
                           const std::string& b3);
// The question with a text input holding def and one "OK" button: the text in the input when it
// closed.
std::string Dialog_AskText(const std::string& text, const std::string& def);
