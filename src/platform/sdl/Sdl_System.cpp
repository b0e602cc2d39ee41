// Clipboard, window handle and application title on SDL. Kept apart because the window-manager header
// brings the X11 headers and their macros with it.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/Platform_System.h"
#include "platform/sdl/Sdl_Internal.h"

namespace {

// The system clipboard serves while the video system runs and takes the text; otherwise the process's
// own copy does.
bool SystemClipboard() {
    const PlatformState& st = Platform_State();
    return st.videoOk && !st.clipboardOwn;
}

} // namespace

bool Platform_ClipboardHasText() {
    if (SystemClipboard()) return SDL_HasClipboardText();
    return !Platform_State().clipboard.empty();
}

std::string Platform_ClipboardGetText() {
    if (!SystemClipboard()) return Platform_State().clipboard;
    char* text = SDL_GetClipboardText();
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

void Platform_ClipboardSetText(const std::string& text) {
    PlatformState& st = Platform_State();
    st.clipboard = text;
    st.clipboardOwn = !st.videoOk || SDL_SetClipboardText(text.c_str()) != 0;
}

uint64_t Platform_WindowHandle() {
    PlatformState& st = Platform_State();
    if (!st.window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(st.window, &info)) {
        switch (info.subsystem) {
        case SDL_SYSWM_X11:
            return uint64_t(info.info.x11.window);
        case SDL_SYSWM_WAYLAND:
            return uint64_t(reinterpret_cast<uintptr_t>(info.info.wl.surface));
        default:
            break;
        }
    }
    return st.windowId;
}

void Platform_SetApplicationTitle(const std::string& title) {
    Platform_State().applicationTitle = title;
    // Read by SDL when it names the process to the desktop (the sound server, screen-saver inhibition).
    SDL_SetHint(SDL_HINT_APP_NAME, title.c_str());
}

const std::string& Platform_ApplicationTitle() {
    return Platform_State().applicationTitle;
}
