// The loading window: a borderless picture with a progress bar, drawn in main memory and copied to
// the window's own surface (no OpenGL, so it works before the device exists).
#include <epoxy/gl.h>
#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/Platform_Input.h"
#include "platform/Platform_LoadWindow.h"
#include "platform/Platform_Window.h"
#include "platform/ft/Ft_Text.h"
#include "platform/sdl/Sdl_Internal.h"

namespace {

// Layout of the bars: they sit this far above the bottom and this far in from each side.
constexpr int32_t kBarFromBottom = 32;
constexpr int32_t kBarMargin = 16;
// Height of the plain bars drawn when no bar pictures are given.
constexpr int32_t kPlainBarHeight = 16;
// The label: its em in pixels, colours, and how far its shadow falls.
constexpr int32_t kLabelPixelSize = 13;
constexpr uint32_t kLabelColor = 0xFFFFFF, kLabelShadow = 0x000000;
constexpr int32_t kShadowOffset = 1;
constexpr uint32_t kPlainPicture = 0xFF202020, kPlainEmpty = 0xFF505050, kPlainFull = 0xFF3070D0;

struct Picture {
    std::vector<uint32_t> px; // 0xAARRGGBB, i.e. BGRA bytes in memory
    int32_t w = 0, h = 0;
    bool Present() const { return w > 0 && h > 0; }
};

struct LoadWindowState {
    SDL_Window* window = nullptr;
    bool shaped = false;
    Picture image, emptyBar, fullBar, canvas;
    bool showBar = true, scaleFullBar = true;
    PlatformRect emptyRect, fullRect;
    // The label's font (null when it is hidden or no font loads) and its text as last rasterised.
    std::unique_ptr<FtFont> font;
    std::string labelText;
    FtTextPicture label;
};

LoadWindowState& Load() {
    static LoadWindowState st;
    return st;
}

Picture Copy(const PlatformImage& img) {
    Picture p;
    if (!img.Present()) return p;
    p.w = img.w;
    p.h = img.h;
    p.px.resize(static_cast<size_t>(img.w) * img.h);
    std::memcpy(p.px.data(), img.bgra, p.px.size() * 4);
    return p;
}

// Draws src scaled into the rectangle dst of the canvas (nearest pixel), clipped to the canvas and to
// clipW pixels of dst's width.
void DrawScaled(Picture& canvas, const Picture& src, PlatformRect dst, int32_t clipW) {
    if (!src.Present() || dst.w <= 0 || dst.h <= 0) return;
    for (int32_t y = 0; y < dst.h; ++y) {
        int32_t cy = dst.y + y;
        if (cy < 0 || cy >= canvas.h) continue;
        int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * src.h / dst.h);
        for (int32_t x = 0; x < std::min(dst.w, clipW); ++x) {
            int32_t cx = dst.x + x;
            if (cx < 0 || cx >= canvas.w) continue;
            int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * src.w / dst.w);
            canvas.px[static_cast<size_t>(cy) * canvas.w + cx] = src.px[static_cast<size_t>(sy) * src.w + sx];
        }
    }
}

void Fill(Picture& canvas, PlatformRect r, uint32_t color) {
    for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.h, canvas.h); ++y)
        for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.w, canvas.w); ++x)
            canvas.px[static_cast<size_t>(y) * canvas.w + x] = color;
}

// Blends the coverage (alpha) of pic onto the canvas at (x, y) in colour rgb, clipped to the canvas.
void BlendCoverage(Picture& canvas, const FtTextPicture& pic, int32_t x, int32_t y, uint32_t rgb) {
    for (int32_t r = std::max(0, -y); r < pic.h && y + r < canvas.h; ++r) {
        for (int32_t c = std::max(0, -x); c < pic.w && x + c < canvas.w; ++c) {
            const uint32_t a = pic.bgra[(static_cast<size_t>(r) * pic.w + c) * 4 + 3];
            if (a == 0) continue;
            uint32_t& d = canvas.px[static_cast<size_t>(y + r) * canvas.w + x + c];
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t s = (rgb >> shift) & 0xFF, t = (d >> shift) & 0xFF;
                out |= ((s * a + t * (255 - a) + 127) / 255) << shift;
            }
            const uint32_t da = d >> 24;
            d = out | ((a + da * (255 - a) / 255) << 24);
        }
    }
}

void DrawLabel(const std::string& text) {
    LoadWindowState& st = Load();
    if (!st.font) return;
    if (text != st.labelText || st.label.bgra.empty()) {
        st.labelText = text;
        if (!st.font->Render(text, kLabelPixelSize, 0xFFFFFFFF, st.label)) st.label = FtTextPicture{};
    }
    if (st.label.w <= 0 || st.label.h <= 0) return;
    const int32_t x = kBarMargin, y = st.canvas.h - kBarFromBottom - kShadowOffset - st.label.h;
    BlendCoverage(st.canvas, st.label, x + kShadowOffset, y + kShadowOffset, kLabelShadow);
    BlendCoverage(st.canvas, st.label, x, y, kLabelColor);
}

void Compose(int32_t percent, const std::string& text) {
    LoadWindowState& st = Load();
    st.canvas = st.image;
    st.emptyRect = st.fullRect = PlatformRect{};
    DrawLabel(text);
    if (!st.showBar) return;
    percent = std::clamp(percent, 0, 100);
    int32_t barH = st.emptyBar.Present()  ? st.emptyBar.h
                   : st.fullBar.Present() ? st.fullBar.h
                                          : kPlainBarHeight;
    st.emptyRect = {kBarMargin, st.canvas.h - kBarFromBottom, std::max(st.canvas.w - 2 * kBarMargin, 0),
                    barH};
    int32_t fullW =
        static_cast<int32_t>(std::nearbyint(percent * static_cast<double>(st.emptyRect.w) / 100.0));
    st.fullRect = {st.emptyRect.x, st.emptyRect.y, fullW, st.fullBar.Present() ? st.fullBar.h : barH};
    if (st.emptyBar.Present())
        DrawScaled(st.canvas, st.emptyBar, st.emptyRect, st.emptyRect.w);
    else if (!st.fullBar.Present())
        Fill(st.canvas, st.emptyRect, kPlainEmpty);
    if (st.fullBar.Present()) {
        if (st.scaleFullBar) {
            DrawScaled(st.canvas, st.fullBar, st.fullRect, fullW);
        } else {
            // Clipped: the picture at its own size, cut off where the progress ends.
            PlatformRect natural{st.fullRect.x, st.fullRect.y, st.fullBar.w, st.fullBar.h};
            DrawScaled(st.canvas, st.fullBar, natural, fullW);
        }
    } else if (!st.emptyBar.Present()) {
        Fill(st.canvas, st.fullRect, kPlainFull);
    }
}

void ShowCanvas() {
    LoadWindowState& st = Load();
    if (!st.window) return;
    SDL_Surface* target = SDL_GetWindowSurface(st.window);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(st.canvas.px.data(), st.canvas.w, st.canvas.h, 32,
                                                          st.canvas.w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (target && src) {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(src, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(st.window);
    }
    if (src) SDL_FreeSurface(src);
}

// Makes the window see-through where the picture has the colour key.
void ApplyShape(uint32_t key) {
    LoadWindowState& st = Load();
    SDL_Surface* shape = SDL_CreateRGBSurfaceWithFormatFrom(st.image.px.data(), st.image.w, st.image.h, 32,
                                                            st.image.w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!shape) return;
    SDL_WindowShapeMode mode;
    mode.mode = ShapeModeColorKey;
    mode.parameters.colorKey = SDL_Color{static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
                                         static_cast<uint8_t>(key), 255};
    SDL_SetWindowShape(st.window, shape, &mode);
    SDL_FreeSurface(shape);
}

} // namespace

bool Platform_LoadWindowShow(const LoadWindowSetup& setup) {
    Platform_LoadWindowHide();
    if (!Platform_VideoInit()) return false;
    LoadWindowState& st = Load();
    st.image = Copy(setup.image);
    if (!st.image.Present()) {
        st.image.w = 400;
        st.image.h = 100;
        st.image.px.assign(400 * 100, kPlainPicture);
    }
    st.emptyBar = Copy(setup.emptyBar);
    st.fullBar = Copy(setup.fullBar);
    st.showBar = setup.showBar;
    st.scaleFullBar = setup.scaleFullBar;
    if (setup.showLabel) {
        st.font = std::make_unique<FtFont>();
        if (!st.font->OpenDefault()) st.font.reset();
    }

    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    int x = (dw - st.image.w) / 2, y = (dh - st.image.h) / 2;
    // Its surface stays in main memory: an accelerated one would bring a GL context of its own and
    // take the current one away from the game's device.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const uint32_t flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR;
    if (setup.transparent) {
        st.window = SDL_CreateShapedWindow("", x, y, st.image.w, st.image.h, flags);
        st.shaped = st.window != nullptr;
    }
    // Where shaped windows are not supported the picture is shown whole.
    if (!st.window) st.window = SDL_CreateWindow("", x, y, st.image.w, st.image.h, flags);
    if (!st.window) {
        Platform_SetError(std::string("Cannot create the loading window: ") + SDL_GetError());
        return false;
    }
    // Shaped windows are created off screen and must be placed afterwards.
    SDL_SetWindowPosition(st.window, x, y);
    if (st.shaped) ApplyShape(st.image.px[static_cast<size_t>(st.image.h - 1) * st.image.w] & 0xFFFFFF);
    if (setup.alpha < 255) SDL_SetWindowOpacity(st.window, std::clamp(setup.alpha, 0, 255) / 255.0f);
    Platform_State().loadWindowId = SDL_GetWindowID(st.window);
    SDL_ShowWindow(st.window);
    Compose(0, "");
    ShowCanvas();
    return true;
}

void Platform_LoadWindowSetProgress(int32_t percent, const std::string& text) {
    LoadWindowState& st = Load();
    if (st.window) {
        Compose(percent, text);
        ShowCanvas();
    }
    Platform_PumpMessages();
}

void Platform_LoadWindowHide() {
    LoadWindowState& st = Load();
    if (st.window) SDL_DestroyWindow(st.window);
    st = LoadWindowState{};
    Platform_State().loadWindowId = 0;
}

bool Platform_LoadWindowShown() {
    return Load().window != nullptr;
}

bool Platform_LoadWindowPixels(std::vector<uint8_t>& bgra, int32_t& w, int32_t& h) {
    const Picture& c = Load().canvas;
    w = c.w;
    h = c.h;
    bgra.resize(c.px.size() * 4);
    if (!c.px.empty()) std::memcpy(bgra.data(), c.px.data(), bgra.size());
    return Load().window != nullptr;
}

void Platform_LoadWindowBars(PlatformRect& empty, PlatformRect& full) {
    empty = Load().emptyRect;
    full = Load().fullRect;
}
