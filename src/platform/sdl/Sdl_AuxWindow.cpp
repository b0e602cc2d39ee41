// The runner's second window: drawn in main memory like the loading window, so it needs no OpenGL
// context of its own and never takes the game's.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/Platform_AuxWindow.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Internal.h"

namespace {

// State of the one second window, reached only through Aux(); picture holds four bytes per pixel,
// rows st.w * 4 bytes apart, and is what gets blitted and what Platform_AuxWindowPixels hands out.
struct AuxWindowState {
    SDL_Window* window = nullptr;
    uint32_t id = 0;
    // Set by Platform_AuxWindowSetSink at any time; Platform_AuxWindowClose keeps it, so a sink
    // set before opening still gets the events of a later window.
    IPlatformInput* sink = nullptr;
    std::vector<uint8_t> picture;
    int32_t w = 0, h = 0;
    // Last pointer position from motion and button-down events, kept even when input is scripted.
    int32_t mouseX = 0, mouseY = 0;
};

AuxWindowState& Aux() {
    static AuxWindowState st;
    return st;
}

int32_t Button(uint8_t b) {
    // 1 left, 2 right, 3 middle; any other button gives 0, and Hook then drops the press.
    return b == SDL_BUTTON_LEFT ? 1 : b == SDL_BUTTON_RIGHT ? 2 : b == SDL_BUTTON_MIDDLE ? 3 : 0;
}

// Events of the second window go to its own sink and never reach the game window's.
bool Hook(const SDL_Event& e) {
    AuxWindowState& st = Aux();
    if (!st.window) return false;
    uint32_t id = Platform_EventWindowId(e);
    // An id of 0 means the event names no window; events of other windows return false so the next
    // hook or the game window can take them, while returning true below claims the event.
    if (id == 0 || id != st.id) return false;
    // With scripted input the real keys and mouse reach no sink, but the stored mouse position and
    // the repaint on exposure still happen.
    IPlatformInput* sink = Platform_InputScripted() ? nullptr : st.sink;
    switch (e.type) {
    case SDL_KEYDOWN:
        if (sink) sink->OnKeyDown(Platform_KeyFromSdl(e.key.keysym.sym));
        break;
    case SDL_KEYUP:
        if (sink) sink->OnKeyUp(Platform_KeyFromSdl(e.key.keysym.sym));
        break;
    case SDL_MOUSEMOTION:
        st.mouseX = e.motion.x;
        st.mouseY = e.motion.y;
        if (sink) sink->OnMouseMove(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        st.mouseX = e.button.x;
        st.mouseY = e.button.y;
        if (sink && Button(e.button.button)) {
            // The move goes first so the sink knows where the press happened.
            sink->OnMouseMove(e.button.x, e.button.y);
            sink->OnMouseDown(Button(e.button.button));
        }
        break;
    case SDL_MOUSEWHEEL:
        // Any wheel distance becomes a single step: y = 3 gives 1, y = -2 gives -1.
        if (sink && e.wheel.y != 0) sink->OnWheel(e.wheel.y > 0 ? 1 : -1);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE && sink) sink->OnCloseRequest();
        // Repaints from the kept picture; passing its own buffer makes ShowPicture skip the copy.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED && !st.picture.empty())
            Platform_AuxWindowShowPicture(st.picture.data(), st.w, st.h);
        break;
    default:
        break;
    }
    return true;
}

} // namespace

bool Platform_AuxWindowOpen(const AuxWindowSetup& s) {
    // Any earlier window is closed first, so there is at most one at a time.
    Platform_AuxWindowClose();
    if (!Platform_VideoInit()) return false;
    AuxWindowState& st = Aux();
    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    int32_t w = std::max(s.w, 1), h = std::max(s.h, 1), x = s.x, y = s.y;
    if (s.fullScreen) {
        x = y = 0;
        w = std::max(dw, 1);
        h = std::max(dh, 1);
    }
    // A negative position centres on the desktop: desktop width 1920 and w 800 give x = 560.
    if (x < 0) x = (dw - w) / 2;
    if (y < 0) y = (dh - h) / 2;
    // Turns off SDL's accelerated framebuffer, so the window surface used by ShowPicture is a
    // plain memory surface and no GL context is created.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Created hidden and shown only after the hook is in place.
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (!s.border || s.fullScreen) flags |= SDL_WINDOW_BORDERLESS;
    if (s.sizeable && !s.fullScreen) flags |= SDL_WINDOW_RESIZABLE;
    if (s.onTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    st.window = SDL_CreateWindow(s.caption.c_str(), x, y, w, h, flags);
    if (!st.window) {
        Platform_SetError(std::string("Cannot create a window: ") + SDL_GetError());
        return false;
    }
    st.id = SDL_GetWindowID(st.window);
    st.w = w;
    st.h = h;
    st.picture.assign(size_t(w) * size_t(h) * 4, 0);
    Platform_AddEventHook(Hook);
    SDL_ShowWindow(st.window);
    // Hides the cursor for the whole program; Close shows it again.
    if (!s.cursor) SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void Platform_AuxWindowClose() {
    AuxWindowState& st = Aux();
    if (!st.window) return;
    Platform_RemoveEventHook(Hook);
    SDL_DestroyWindow(st.window);
    SDL_ShowCursor(SDL_ENABLE);
    IPlatformInput* sink = st.sink;
    // Clears every field but the sink.
    st = AuxWindowState{};
    st.sink = sink;
}

bool Platform_AuxWindowShown() {
    return Aux().window != nullptr;
}

void Platform_AuxWindowClientSize(int32_t& w, int32_t& h) {
    const AuxWindowState& st = Aux();
    w = st.w;
    h = st.h;
}

void Platform_AuxWindowSetClientSize(int32_t w, int32_t h) {
    AuxWindowState& st = Aux();
    // Sizes of zero or less are ignored; a real change clears the picture, so the window shows
    // black until the next ShowPicture.
    if (!st.window || w <= 0 || h <= 0) return;
    SDL_SetWindowSize(st.window, w, h);
    st.w = w;
    st.h = h;
    st.picture.assign(size_t(w) * size_t(h) * 4, 0);
}

void Platform_AuxWindowShowPicture(const uint8_t* bgra, int32_t w, int32_t h) {
    AuxWindowState& st = Aux();
    if (!st.window || !bgra || w <= 0 || h <= 0) return;
    // A foreign picture is copied cropped to the window and the rest zeroed: a 100x50 source in an
    // 80x60 window copies 320 bytes in each of 50 rows and leaves 10 rows black.
    if (bgra != st.picture.data()) {
        std::fill(st.picture.begin(), st.picture.end(), 0);
        const int32_t cw = std::min(w, st.w), ch = std::min(h, st.h);
        for (int32_t row = 0; row < ch; ++row)
            std::memcpy(st.picture.data() + size_t(row) * st.w * 4, bgra + size_t(row) * w * 4,
                        size_t(cw) * 4);
    }
    SDL_Surface* target = SDL_GetWindowSurface(st.window);
    // Wraps the kept picture without copying; no blending, so its alpha byte never mixes with what
    // is on screen.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(st.picture.data(), st.w, st.h, 32, st.w * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (target && src) {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(src, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(st.window);
    }
    if (src) SDL_FreeSurface(src);
}

bool Platform_AuxWindowPixels(std::vector<uint8_t>& bgra, int32_t& w, int32_t& h) {
    const AuxWindowState& st = Aux();
    // The vector, width and height are filled even with no window, empty and zero after a close;
    // the result tells whether a window is open.
    bgra = st.picture;
    w = st.w;
    h = st.h;
    return st.window != nullptr;
}

void Platform_AuxWindowSetSink(IPlatformInput* sink) {
    Aux().sink = sink;
}
