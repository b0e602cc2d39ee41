// Message boxes on SDL, with standard error as their permanent echo.
#include <epoxy/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Platform_Input.h"
#include "platform/Platform_Message.h"
#include "platform/Platform_Terminal.h"
#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Internal.h"

namespace {

// Every message goes to standard error first, whether or not a box follows, so runs without
// dialogs still record it.
void Echo(const std::string& text) {
    Platform_WriteLine(stderr, text);
}

// Changes ASCII letters only; every other byte, UTF-8 included, passes unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Index of the pressed button, -1 when the box could not be shown or was closed.
int32_t ShowBox(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons,
                uint32_t kind) {
    // The ids equal the caller's indices, so the result indexes the caller's list.
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    // SDL lays buttons out in reverse on some systems; the ids keep the meaning.
    for (size_t i = 0; i < buttons.size(); ++i) {
        data[i].buttonid = static_cast<int>(i);
        data[i].text = buttons[i].c_str();
        data[i].flags = 0;
    }
    // Return chooses the first button.
    if (!data.empty()) data.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape chooses the last button, but only when there are at least two.
    if (buttons.size() > 1) data.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxData box{};
    box.flags = kind;
    box.window = Platform_State().window;
    // A window that exists but is not shown is not used as the parent, and the box opens on its
    // own.
    if (box.window && !(SDL_GetWindowFlags(box.window) & SDL_WINDOW_SHOWN)) box.window = nullptr;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed;
}

} // namespace

bool Platform_CanShowDialogs() {
    // A non-empty ZV_INPUT environment variable turns dialogs off, as do scripted input and
    // headless mode.
    const char* input = std::getenv("ZV_INPUT");
    if (Platform_InputScripted() || (input && *input)) return false;
    return !Platform_IsHeadless();
}

void Platform_ShowMessage(const std::string& caption, const std::string& text) {
    Echo(text);
    if (Platform_CanShowDialogs()) ShowBox(caption, text, {"OK"}, SDL_MESSAGEBOX_INFORMATION);
}

bool Platform_AskQuestion(const std::string& caption, const std::string& text) {
    Echo(text);
    // Yes is index 0. Pressing No, closing the box or failing to show it all answer false.
    if (Platform_CanShowDialogs())
        return ShowBox(caption, text, {"Yes", "No"}, SDL_MESSAGEBOX_INFORMATION) == 0;
    std::string answer;
    // Without dialogs the answer comes from Platform_TakeAnswer, and no answer means no.
    if (!Platform_TakeAnswer(answer)) return false;
    answer = Lower(answer);
    // Case is ignored: "Y", "YES", "True" and "1" accept, and anything else is false.
    return answer == "yes" || answer == "y" || answer == "1" || answer == "true";
}

int32_t Platform_AskButtons(const std::string& caption, const std::string& text,
                            const std::vector<std::string>& buttons) {
    Echo(text);
    // An empty button list answers 0 without asking.
    if (buttons.empty()) return 0;
    if (Platform_CanShowDialogs()) {
        int32_t pressed = ShowBox(caption, text, buttons, SDL_MESSAGEBOX_INFORMATION);
        // A closed or failed box answers the first button.
        return pressed >= 0 ? pressed : 0;
    }
    std::string answer;
    if (!Platform_TakeAnswer(answer)) return 0;
    char* end = nullptr;
    long number = std::strtol(answer.c_str(), &end, 10);
    // The whole answer must be a number, counted from 1: "2" gives index 1. "0" or a number past
    // the last button gives 0. "2x" falls through to the name match.
    if (!answer.empty() && *end == '\0')
        return number >= 1 && number <= static_cast<long>(buttons.size()) ? static_cast<int32_t>(number - 1)
                                                                          : 0;
    // Otherwise the answer is compared with the button names, ignoring case, and the first match
    // wins. No match gives 0.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (Lower(buttons[i]) == Lower(answer)) return static_cast<int32_t>(i);
    return 0;
}
