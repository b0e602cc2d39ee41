// The main window on SDL.
#include <epoxy/gl.h>
#include <SDL.h>

#include <cstring>

#include "platform/Platform_Device.h"
#include "platform/Platform_InputScript.h"
#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Internal.h"

// Function-local static shared by every SDL platform function. It is built on the first call, so
// any function may be called first, and it lives until the process exits.
PlatformState& Platform_State() {
    static PlatformState state;
    return state;
}

// Only the latest message is kept; each call overwrites the previous one. Platform_LastError
// returns a reference into the same state, so a held reference sees later messages.
void Platform_SetError(const std::string& text) {
    Platform_State().lastError = text;
}

const std::string& Platform_LastError() {
    return Platform_State().lastError;
}

namespace {

// Full screen keeps the desktop's mode unless the game chose one: a mode switch would disturb the
// player's other windows for nothing.
uint32_t FullScreenKind() {
    // After Platform_DisplaySetMode has chosen a mode, full screen is exclusive, so the display
    // switches to that mode. Otherwise the window is stretched over the desktop's current mode.
    return Platform_State().gameMode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Rebuilds an SDL mode from the fields Platform_DisplaySetMode stored; every other field stays
// zero.
SDL_DisplayMode GameMode() {
    const PlatformState& st = Platform_State();
    SDL_DisplayMode mode{};
    mode.format = st.modeFormat;
    mode.w = st.modeW;
    mode.h = st.modeH;
    mode.refresh_rate = st.modeFrequency;
    return mode;
}

} // namespace

// Setup runs once: later calls return the first outcome, a failure included, until
// Platform_VideoQuit clears both flags. The hints are set before the subsystem starts so they are
// in place when it does.
bool Platform_VideoInit() {
    PlatformState& st = Platform_State();
    if (st.videoTried) return st.videoOk;
    st.videoTried = true;
    // The game decides itself whether the screen saver may run (Platform_SetScreenSaverAllowed).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // Ctrl+C in a terminal must end the process as usual, not become a close click the game may ignore.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef ZV_SANITIZE
    // Sanitizer builds check for leaks at exit, when the unloaded driver's memory would look lost.
    Platform_PinGLDriver();
#endif
    // SDL_InitSubSystem returns 0 on success. On failure the SDL message is kept for
    // Platform_LastError and videoOk stays false, so later calls fail at once without trying
    // again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Platform_SetError(std::string("Cannot start the video system: ") + SDL_GetError());
        return false;
    }
    st.videoOk = true;
    return true;
}

// Teardown runs in a fixed order: the load window, then the game window (whose destroy removes the
// drawing device first), then joysticks, and the SDL subsystems last. Clearing both flags lets a
// later Platform_VideoInit start over.
void Platform_VideoQuit() {
    PlatformState& st = Platform_State();
    Platform_LoadWindowHide();
    Platform_WindowDestroy();
    Platform_JoystickQuit();
    if (st.videoOk) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    st.videoTried = st.videoOk = false;
}

void Platform_SetScreenSaverAllowed(bool allowed) {
    // The screen-saver calls need the video system, so it is started here; if it cannot start,
    // nothing changes.
    if (!Platform_VideoInit()) return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

// Before video starts there is no current driver, so the SDL_VIDEODRIVER environment variable is
// read instead. Example: with no video running and SDL_VIDEODRIVER=dummy this returns true; with
// the variable unset it returns false.
bool Platform_IsHeadless() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) {
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        driver = wanted ? wanted : "";
    }
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Returns at once if a window already exists. The OpenGL 3.3 core, double-buffered attributes must
// be set before SDL_CreateWindow, because the window is made with them.
bool Platform_WindowCreate(int32_t w, int32_t h) {
    PlatformState& st = Platform_State();
    if (st.window) return true;
    if (!Platform_VideoInit()) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Created hidden; Platform_WindowSetVisible shows it. The stored sizeable, border and
    // stay-on-top choices take effect here, because their setters touch only a window that already
    // exists.
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (st.sizeable) flags |= SDL_WINDOW_RESIZABLE;
    if (!st.border) flags |= SDL_WINDOW_BORDERLESS;
    if (st.stayOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // Non-positive sizes become 1, so a call with 0×0 still makes a 1×1 window.
    st.window = SDL_CreateWindow(st.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 w > 0 ? w : 1, h > 0 ? h : 1, flags);
    if (!st.window) {
        Platform_SetError(std::string("Cannot create the game window: ") + SDL_GetError());
        return false;
    }
    // Platform_WindowHandle returns this id when the window system gives no native handle.
    st.windowId = SDL_GetWindowID(st.window);
    // A mode chosen before the window existed is applied now; full screen is not entered here.
    if (st.gameMode) {
        SDL_DisplayMode mode = GameMode();
        SDL_SetWindowDisplayMode(st.window, &mode);
    }
    st.focused = false;
    SDL_StartTextInput();
    return true;
}

// The drawing device goes first, while the window it draws into still exists. The default cursor
// is set before the system cursor is freed, so SDL never holds a freed cursor. Caption, border,
// sizeable and stay-on-top survive for the next window; full screen and the chosen mode do not.
void Platform_WindowDestroy() {
    PlatformState& st = Platform_State();
    Platform_DeviceDestroy();
    if (st.systemCursor) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(st.systemCursor);
        st.systemCursor = nullptr;
    }
    if (st.window) SDL_DestroyWindow(st.window);
    st.window = nullptr;
    st.windowId = 0;
    st.fullScreen = false;
    // Closing the window gives the display back its own mode.
    st.gameMode = false;
}

bool Platform_WindowExists() {
    return Platform_State().window != nullptr;
}

void Platform_WindowSetVisible(bool visible) {
    SDL_Window* w = Platform_State().window;
    if (!w) return;
    if (visible) {
        // Raising after showing brings the window in front of others.
        SDL_ShowWindow(w);
        SDL_RaiseWindow(w);
    } else {
        SDL_HideWindow(w);
    }
}

bool Platform_WindowGetVisible() {
    SDL_Window* w = Platform_State().window;
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0;
}

void Platform_WindowSetCaption(const std::string& utf8) {
    PlatformState& st = Platform_State();
    st.caption = utf8;
    if (st.window) SDL_SetWindowTitle(st.window, utf8.c_str());
}

std::string Platform_WindowGetCaption() {
    return Platform_State().caption;
}

// With no window the rect stays as PlatformRect constructs it. The size is the client area from
// SDL_GetWindowSize.
PlatformRect Platform_WindowGetClientRect() {
    PlatformRect r;
    SDL_Window* w = Platform_State().window;
    if (!w) return r;
    SDL_GetWindowPosition(w, &r.x, &r.y);
    SDL_GetWindowSize(w, &r.w, &r.h);
    return r;
}

void Platform_WindowSetClientRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    Platform_WindowSetClientSize(w, h);
    Platform_WindowSetClientPosition(x, y);
}

void Platform_WindowSetClientPosition(int32_t x, int32_t y) {
    if (SDL_Window* w = Platform_State().window) SDL_SetWindowPosition(w, x, y);
}

// Zero or negative sizes are ignored, not clamped.
void Platform_WindowSetClientSize(int32_t w, int32_t h) {
    SDL_Window* win = Platform_State().window;
    if (win && w > 0 && h > 0) SDL_SetWindowSize(win, w, h);
}

// Uses display 0's current mode (1024×768 when it is unknown). Example: on a 1920×1080 desktop a
// 640×480 window goes to (640, 300).
void Platform_WindowCenter() {
    SDL_Window* w = Platform_State().window;
    if (!w) return;
    int32_t dw = 0, dh = 0, cw = 0, ch = 0;
    Platform_DesktopSize(dw, dh);
    SDL_GetWindowSize(w, &cw, &ch);
    SDL_SetWindowPosition(w, (dw - cw) / 2, (dh - ch) / 2);
}

// Negative values become 0, which SDL takes as no minimum.
void Platform_WindowSetMinimumClientSize(int32_t w, int32_t h) {
    if (SDL_Window* win = Platform_State().window)
        SDL_SetWindowMinimumSize(win, w > 0 ? w : 0, h > 0 ? h : 0);
}

void Platform_WindowSetBorder(bool shown) {
    PlatformState& st = Platform_State();
    st.border = shown;
    if (st.window) SDL_SetWindowBordered(st.window, shown ? SDL_TRUE : SDL_FALSE);
}

bool Platform_WindowGetBorder() {
    return Platform_State().border;
}

// Only stored; nothing here applies it to the window.
void Platform_WindowSetIcons(bool shown) {
    Platform_State().icons = shown;
}

bool Platform_WindowGetIcons() {
    return Platform_State().icons;
}

void Platform_WindowSetSizeable(bool sizeable) {
    PlatformState& st = Platform_State();
    st.sizeable = sizeable;
    if (st.window) SDL_SetWindowResizable(st.window, sizeable ? SDL_TRUE : SDL_FALSE);
}

bool Platform_WindowGetSizeable() {
    return Platform_State().sizeable;
}

void Platform_WindowSetStayOnTop(bool onTop) {
    PlatformState& st = Platform_State();
    st.stayOnTop = onTop;
    if (st.window) SDL_SetWindowAlwaysOnTop(st.window, onTop ? SDL_TRUE : SDL_FALSE);
}

bool Platform_WindowGetStayOnTop() {
    return Platform_State().stayOnTop;
}

// Setting the same value returns early. With no window only the flag changes.
void Platform_WindowSetFullScreen(bool fullScreen) {
    PlatformState& st = Platform_State();
    if (st.fullScreen == fullScreen) return;
    st.fullScreen = fullScreen;
    if (st.window) SDL_SetWindowFullscreen(st.window, fullScreen ? FullScreenKind() : 0);
}

bool Platform_WindowGetFullScreen() {
    return Platform_State().fullScreen;
}

namespace {

// Maps the engine's negative cursor numbers to SDL system cursors. Any other number, -1 and all
// non-negative values included, sets known to false and returns the arrow. Example: -4 gives the
// I-beam; -5 is not known.
SDL_SystemCursor CursorShape(int32_t cursor, bool& known) {
    known = true;
    switch (cursor) {
    case -2:
        return SDL_SYSTEM_CURSOR_ARROW;
    case -3:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case -4:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case -6:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case -7:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case -8:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case -9:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case -11:
        return SDL_SYSTEM_CURSOR_WAIT;
    case -18:
        return SDL_SYSTEM_CURSOR_NO;
    case -19:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    case -21:
        return SDL_SYSTEM_CURSOR_HAND;
    case -22:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    default:
        known = false;
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

} // namespace

// The number is stored even when video is not running. -1 only hides the pointer and leaves the
// SDL cursor as it is. An unknown number, or a failed SDL_CreateSystemCursor, shows SDL's default
// cursor. The new cursor is set before the old one is freed.
void Platform_WindowSetCursor(int32_t cursor) {
    PlatformState& st = Platform_State();
    st.cursor = cursor;
    if (!st.videoOk) return;
    if (cursor == -1) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    bool known = false;
    SDL_SystemCursor shape = CursorShape(cursor, known);
    SDL_Cursor* next = known ? SDL_CreateSystemCursor(shape) : nullptr;
    SDL_SetCursor(next ? next : SDL_GetDefaultCursor());
    if (st.systemCursor) SDL_FreeCursor(st.systemCursor);
    st.systemCursor = next;
}

int32_t Platform_WindowGetCursor() {
    return Platform_State().cursor;
}

// Outside scripts and headless runs, the answer is SDL's input-focus flag; with no window it is
// false.
bool Platform_WindowIsActive() {
    PlatformState& st = Platform_State();
    if (Platform_InputScripted()) return InputScript_Focused();
    // Nobody can give a headless window the focus; it counts as active so games run there.
    if (Platform_IsHeadless()) return true;
    return st.window && (SDL_GetWindowFlags(st.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

namespace {

// The mode is zeroed first, so on failure the caller reads zeros. Only display 0 is asked, and
// video is started if needed.
bool CurrentMode(SDL_DisplayMode& mode) {
    mode = SDL_DisplayMode{};
    return Platform_VideoInit() && SDL_GetCurrentDisplayMode(0, &mode) == 0;
}

// The desktop's own mode first (some drivers list no modes at all), then the listed ones.
bool FindMode(int32_t w, int32_t h, int32_t frequency, int32_t depth, SDL_DisplayMode& found) {
    // A criterion of zero or less matches anything. A mode refresh rate of 0 (unknown) matches any
    // frequency. Depth is bytes per pixel times 8. Example: FindMode(800, 600, 0, 32) returns the
    // desktop mode if it is 800×600 with 4-byte pixels, else the first such listed mode. On
    // failure, found holds the last mode read.
    if (!Platform_VideoInit()) return false;
    auto matches = [&](const SDL_DisplayMode& mode) {
        int32_t bits = SDL_BYTESPERPIXEL(mode.format) * 8;
        return (w <= 0 || mode.w == w) && (h <= 0 || mode.h == h) &&
               (frequency <= 0 || mode.refresh_rate == frequency || mode.refresh_rate == 0) &&
               (depth <= 0 || bits == depth);
    };
    if (SDL_GetDesktopDisplayMode(0, &found) == 0 && matches(found)) return true;
    // SDL_GetNumDisplayModes is negative on error, so the loop then does not run.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
        if (SDL_GetDisplayMode(0, i, &found) == 0 && matches(found)) return true;
    return false;
}

} // namespace

// Falls back to 1024×768 when video cannot start or display 0's mode cannot be read.
void Platform_DesktopSize(int32_t& w, int32_t& h) {
    SDL_DisplayMode mode{};
    if (CurrentMode(mode)) {
        w = mode.w;
        h = mode.h;
    } else {
        w = 1024;
        h = 768;
    }
}

// Falls back to 32 when the mode cannot be read.
int32_t Platform_DesktopColorDepth() {
    SDL_DisplayMode mode{};
    if (!CurrentMode(mode)) return 32;
    // 24-bit colour in 4-byte pixels is what games know as 32 bits.
    return SDL_BYTESPERPIXEL(mode.format) * 8;
}

// Gives 0 both when the mode cannot be read and when SDL reports an unknown rate.
int32_t Platform_DesktopFrequency() {
    SDL_DisplayMode mode{};
    return CurrentMode(mode) ? mode.refresh_rate : 0;
}

bool Platform_DisplayHasMode(int32_t w, int32_t h, int32_t frequency, int32_t depth) {
    SDL_DisplayMode mode{};
    return FindMode(w, h, frequency, depth, mode);
}

// The width, height, format and rate stored are those of the found mode, not the arguments. A
// request with w = 0 therefore stores the real width. A window created later picks the mode up in
// Platform_WindowCreate, and FullScreenKind turns exclusive. An already full-screen window is
// switched again so the new mode applies now.
bool Platform_DisplaySetMode(int32_t w, int32_t h, int32_t frequency, int32_t depth) {
    PlatformState& st = Platform_State();
    SDL_DisplayMode mode{};
    if (!FindMode(w, h, frequency, depth, mode)) return false;
    st.gameMode = true;
    st.modeFormat = mode.format;
    st.modeW = mode.w;
    st.modeH = mode.h;
    st.modeFrequency = mode.refresh_rate;
    if (st.window) {
        SDL_SetWindowDisplayMode(st.window, &mode);
        if (st.fullScreen) SDL_SetWindowFullscreen(st.window, SDL_WINDOW_FULLSCREEN);
    }
    return true;
}

// Does nothing unless a mode was chosen. A null display mode gives the window the desktop's mode
// back, and a full-screen window returns to desktop full screen.
void Platform_DisplayRestoreMode() {
    PlatformState& st = Platform_State();
    if (!st.gameMode) return;
    st.gameMode = false;
    if (st.window) {
        SDL_SetWindowDisplayMode(st.window, nullptr);
        if (st.fullScreen) SDL_SetWindowFullscreen(st.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

// Returns the stored window-relative position, not a fresh query of the pointer.
void Platform_MouseGetWindowPosition(int32_t& x, int32_t& y) {
    x = Platform_State().mouseX;
    y = Platform_State().mouseY;
}

// The stored position always changes. The real pointer moves only with a window, real input and a
// display, so scripted and headless runs keep the position to themselves.
void Platform_MouseSetWindowPosition(int32_t x, int32_t y) {
    PlatformState& st = Platform_State();
    st.mouseX = x;
    st.mouseY = y;
    if (st.window && !Platform_InputScripted() && !Platform_IsHeadless())
        SDL_WarpMouseInWindow(st.window, x, y);
}

// Without a real pointer, the screen position is the window's position plus the stored position.
// Example: window at (100, 50) and stored (10, 20) give (110, 70).
void Platform_MouseGetScreenPosition(int32_t& x, int32_t& y) {
    PlatformState& st = Platform_State();
    if (Platform_InputScripted() || Platform_IsHeadless() || !st.videoOk) {
        PlatformRect r = Platform_WindowGetClientRect();
        x = r.x + st.mouseX;
        y = r.y + st.mouseY;
        return;
    }
    SDL_GetGlobalMouseState(&x, &y);
}

// Converts to window coordinates by subtracting the window's position, then stores and warps
// through Platform_MouseSetWindowPosition.
void Platform_MouseSetScreenPosition(int32_t x, int32_t y) {
    PlatformRect r = Platform_WindowGetClientRect();
    Platform_MouseSetWindowPosition(x - r.x, y - r.y);
}
