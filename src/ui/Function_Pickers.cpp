// Built-in functions that let the player pick a file, a folder, a colour or an entry of a pop-up menu.
// A scripted answer waiting is taken first; else the desktop's own window asks the player; where nobody
// can be asked (no display, or an input script with no answer) the picker is cancelled. Afterwards
// the input state is cleared, so the keys and clicks given to the window do not reach the game.
#include "core/Run_Global.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Pickers.h"
#include "platform/Platform_Storage.h"
#include "script/Function_Args.h"
#include "ui/Picker_Main.h"

namespace {

// The answer of an input script, or the desktop's chooser; false when neither gave a text.
template <class Native> bool AskText(std::string& text, Native native) {
    if (Platform_TakeAnswer(text)) return !text.empty();
    return native(text);
}

// (filter, fname): the chosen full file name, or "".
void PickFile(bool save, const CArgs& a, RValue& result) {
    std::string chosen;
    if (!AskText(chosen, [&](std::string& out) {
            return Platform_PickFile(save, Picker_ParseFilter(a.Str(0)), Platform_FindPath(a.Str(1)), "",
                                     out);
        }))
        chosen.clear();
    io_clear();
    result.SetString(chosen);
}

ZV_FUNCTION(f_get_open_filename) {
    PickFile(false, CArgs{args, argc}, result);
}
ZV_FUNCTION(f_get_save_filename) {
    PickFile(true, CArgs{args, argc}, result);
}

// (dname): the chosen folder, or dname as it was.
ZV_FUNCTION(f_get_directory) {
    CArgs a{args, argc};
    std::string chosen;
    if (AskText(chosen, [&](std::string& out) {
            return Platform_PickFolder("", Platform_FindPath(a.Str(0)), "", out);
        }))
        result.SetString(chosen);
    else
        result = a.Value(0);
    io_clear();
}

// (capt, root): the chosen folder, or "".
ZV_FUNCTION(f_get_directory_alt) {
    CArgs a{args, argc};
    const std::string root = Platform_FindPath(a.Str(1));
    std::string chosen;
    if (!AskText(chosen, [&](std::string& out) { return Platform_PickFolder(a.Text(0), root, root, out); }))
        chosen.clear();
    io_clear();
    result.SetString(chosen);
}

// (defcol): the chosen colour, or -1.
ZV_FUNCTION(f_get_color) {
    CArgs a{args, argc};
    std::string answer;
    const int32_t color =
        Platform_TakeAnswer(answer) ? Picker_ColorOfAnswer(answer) : Platform_PickColor(a.Color(0));
    io_clear();
    result.SetReal(color);
}

// The menu of text at the mouse or at a screen point: the chosen item's number, or def.
void ShowMenu(const CArgs& a, int textArg, bool atPointer, int32_t x, int32_t y, RValue& result) {
    const std::vector<std::string> captions = Picker_MenuCaptions(a.Text(textArg));
    std::string answer;
    const int32_t item = Platform_TakeAnswer(answer) ? Picker_MenuItemOfAnswer(answer, captions)
                                                     : Platform_PopupMenu(captions, atPointer, x, y);
    io_clear();
    if (item >= 0)
        result.SetReal(item);
    else
        result = a.Value(textArg + 1);
}

ZV_FUNCTION(f_show_menu) {
    ShowMenu(CArgs{args, argc}, 0, true, 0, 0, result);
}
ZV_FUNCTION(f_show_menu_pos) {
    CArgs a{args, argc};
    ShowMenu(a, 2, false, a.Int32(0), a.Int32(1), result);
}

const RFunctionEntry kPickerFunctions[] = {
    {"get_color", 1, f_get_color},
    {"get_open_filename", 2, f_get_open_filename},
    {"get_save_filename", 2, f_get_save_filename},
    {"get_directory", 1, f_get_directory},
    {"get_directory_alt", 2, f_get_directory_alt},
    {"show_menu", 2, f_show_menu},
    {"show_menu_pos", 4, f_show_menu_pos},
};

} // namespace

ZV_FUNCTION_FAMILY(Pickers, kPickerFunctions);
