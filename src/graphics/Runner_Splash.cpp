/*
 * Shows splash items as run overlays. Each Splash_Show* function checks its source, builds a
 * CSplashOverlay subclass and hands it to Show. Show turns the persistent options into a window
 * setup and passes the overlay to GR_ShowPanel. The base overlay copies the options when it is
 * built, so later option changes leave an open splash as it is. The base also handles closing by
 * key, mouse, close button and timer, while each subclass draws its item into the rectangle
 * Splash_Place gives.
 */
#include "graphics/Runner_Splash.h"

#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_Overlay.h"
#include "core/Run_State.h"
#include "graphics/BM32_Bitmap.h"
#include "graphics/BM32_Ops.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Overlay.h"
#include "graphics/GR_Texture.h"
#include "graphics/Graphics_Runner.h"
#include "graphics/Graphics_Sound.h"
#include "graphics/Graphics_Texts.h"
#include "graphics/Splash_TextPanel.h"
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Spawn.h"
#include "platform/Platform_Video.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Keeps the options in the run state, so they carry over from one splash to the next.
struct SplashState {
    SplashOptions options;
};

constexpr int32_t kKeyEscape = 27;

bool FileExists(const std::string& fname) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    return !fname.empty() && std::filesystem::is_regular_file(fname, ec);
}

// What every item has: the panel's colour, the ways to close it, the close button and the timer.
class CSplashOverlay : public IRunOverlay {
  public:
    // The delay is turned into seconds (2500 ms gives 2.5 s); a delay of 0 or less means no timer,
    // and ClosesItself then reports false.
    explicit CSplashOverlay(int32_t delayMs) : options_(Splash_Options()), timeLeft_(delayMs / 1000.0) {}
    bool Open() const override { return open_; }
    bool ClosesItself() const override { return timeLeft_ > 0; }
    void OnKeyUp(int32_t key) override {
        if (key == kKeyEscape && options_.StopKey) Close();
    }
    // The close button is the 24-pixel square at the top right of the width recorded by the last
    // Draw; a click anywhere else closes the panel only when StopMouse is set.
    void OnMouseDown(int32_t, int32_t x, int32_t y) override {
        if (options_.CloseButton && x >= panelW_ - kSplashCloseButtonSize && x < panelW_ && y >= 0 &&
            y < kSplashCloseButtonSize)
            return Close();
        if (options_.StopMouse) Close();
    }
    void OnCloseRequest() override { Close(); }
    void Advance(double seconds) override {
        if (timeLeft_ <= 0) return;
        timeLeft_ -= seconds;
        // The small tolerance makes steps whose sum lands on the delay close the panel rather than
        // leave a tiny remainder.
        if (timeLeft_ <= 1e-9) Close();
    }
    void Draw(int32_t w, int32_t h) override {
        // Recorded for the close-button hit test in OnMouseDown.
        panelW_ = w;
        CWindowPaint paint(w, h);
        // The panel colour is cleared at full alpha first, the item is drawn over it, and the
        // button goes on top of both.
        GR_Clear(options_.Color, 1);
        DrawItem(w, h);
        if (options_.CloseButton) DrawCloseButton(w);
    }

  protected:
    virtual void DrawItem(int32_t w, int32_t h) = 0;
    virtual void Close() { open_ = false; }
    const SplashOptions options_;

  private:
    // A grey square with a dark cross, in the panel's top-right corner.
    static void DrawCloseButton(int32_t w) {
        // The bevel is white on the top and left edges and dark on the bottom and right; each
        // diagonal of the cross starts 7 px in and is drawn twice, one pixel apart, for thickness.
        const double x = w - kSplashCloseButtonSize, s = kSplashCloseButtonSize;
        GR_FillRectangle(x, 0, x + s, s, 0xC0C0C0);
        GR_FillRectangle(x, 0, x + s, 1, 0xFFFFFF);
        GR_FillRectangle(x, 0, x + 1, s, 0xFFFFFF);
        GR_FillRectangle(x, s - 1, x + s, s, 0x404040);
        GR_FillRectangle(x + s - 1, 0, x + s, s, 0x404040);
        DrawState& d = Draw_State();
        d.color = GR_DeviceColor(0x000000, 1);
        for (double off : {0.0, 1.0}) {
            GR_DrawLine(x + 7 + off, 7, x + s - 7 + off, s - 7);
            GR_DrawLine(x + s - 7 + off, 7, x + 7 + off, s - 7);
        }
    }

    bool open_ = true;
    double timeLeft_;
    int32_t panelW_ = 0;
};

class CImageSplash : public CSplashOverlay {
  public:
    CImageSplash(int32_t tex, int32_t w, int32_t h, int32_t delayMs)
        : CSplashOverlay(delayMs), tex_(tex), w_(w), h_(h) {}
    // The overlay owns the texture that Splash_ShowImage created and frees it when the overlay is
    // destroyed.
    ~CImageSplash() override { GR_Texture_Free(tex_); }

  protected:
    void DrawItem(int32_t pw, int32_t ph) override {
        const SplashRect r = Splash_Place(w_, h_, pw, ph, options_.Scale);
        GR_PaintPicture(tex_, r.x, r.y, r.w, r.h);
    }

  private:
    int32_t tex_, w_, h_;
};

// A video plays by the turns' clock, its sound through the audio output; it closes at its end unless it
// loops.
class CVideoSplash : public CSplashOverlay {
  public:
    CVideoSplash(int32_t video, int32_t w, int32_t h, bool loop)
        : CSplashOverlay(0), video_(video), w_(w), h_(h), loop_(loop) {}
    ~CVideoSplash() override {
        Platform_VideoClose(video_);
        GR_Texture_Free(tex_);
    }
    bool ClosesItself() const override { return !loop_; }
    void Advance(double seconds) override {
        // While frames remain, Advance returns at once; at the end a looping video rewinds, and a
        // failed rewind closes the panel as well.
        if (Platform_VideoAdvance(video_, seconds)) return;
        if (!loop_ || !Platform_VideoRewind(video_)) Close();
    }

  protected:
    void DrawItem(int32_t pw, int32_t ph) override {
        Upload();
        const SplashRect r = Splash_Place(w_, h_, pw, ph, options_.Scale);
        GR_PaintPicture(tex_, r.x, r.y, r.w, r.h);
    }

  private:
    // The picture goes to the texture only when it changed.
    void Upload() {
        const uint64_t serial = Platform_VideoPictureSerial(video_);
        // While tex_ is -1 the first picture is always uploaded; after that, only a new serial
        // number makes an upload.
        if (tex_ >= 0 && serial == serial_) return;
        int32_t w = 0, h = 0;
        const uint8_t* px = Platform_VideoPicture(video_, w, h);
        if (!px || w <= 0 || h <= 0) return;
        const RTextureSlot* slot = GR_Texture_Get(tex_);
        // A texture of the same size is updated in place; a size change or a missing texture is
        // replaced by a new one.
        if (slot && slot->w == w && slot->h == h) {
            Platform_GpuTextureUpdate(slot->gpu, 0, 0, w, h, px);
        } else {
            GR_Texture_Free(tex_);
            tex_ = GR_Texture_CreateFromPixels(w, h, px);
        }
        serial_ = serial;
    }

    int32_t video_, w_, h_;
    bool loop_;
    int32_t tex_ = -1;
    uint64_t serial_ = 0;
};

class CTextSplash : public CSplashOverlay {
  public:
    CTextSplash(const std::string& bytes, int32_t delayMs) : CSplashOverlay(delayMs) {
        panel_.SetDocument(bytes);
    }
    // Each wheel step scrolls 60 pixels, and the sign is negated so that a positive direction
    // moves toward the top.
    void OnWheel(int32_t direction) override { panel_.ScrollBy(-60 * direction); }

  protected:
    void DrawItem(int32_t pw, int32_t ph) override { panel_.Draw(0, 0, pw, ph); }

  private:
    CTextPanel panel_;
};

// The page opens in the player's browser; the panel tells where it went and holds the game as any splash.
class CWebSplash : public CSplashOverlay {
  public:
    explicit CWebSplash(int32_t delayMs) : CSplashOverlay(delayMs) {}

  protected:
    // Only the panel colour and the close button are shown, while the panel holds the game until
    // it closes.
    void DrawItem(int32_t, int32_t) override {}
};

// Inside the game window the game waits; a window of its own is set up from the options and holds the
// game when the options say so. An image or a video of natural size (w, h) may have the window shrink
// to it.
bool Show(std::unique_ptr<IRunOverlay> overlay, int32_t w = 0, int32_t h = 0) {
    const SplashOptions& o = Splash_Options();
    AuxWindowSetup own;
    own.caption = o.Caption;
    own.x = o.X;
    own.y = o.Y;
    own.w = std::max(o.Width, 1);
    own.h = std::max(o.Height, 1);
    own.border = o.Border;
    own.onTop = o.Top;
    own.fullScreen = o.Fullscreen;
    own.cursor = o.Cursor;
    // Adapt applies only to a window of its own, not fullscreen, with a known item size; for
    // example, a 320x320 image in the default 640x480 at scale -1 gets s = min(2, 1.5) = 1.5 and a
    // 480x480 window.
    if (o.Adapt && !o.Fullscreen && !o.InMain && w > 0 && h > 0) {
        const SplashRect r = Splash_Place(w, h, own.w, own.h, o.Scale);
        own.w = std::max(r.w, 1);
        own.h = std::max(r.h, 1);
    }
    // Inside the game window the cursor is hidden while the panel shows and is restored from the
    // settings afterwards.
    if (o.InMain && !o.Cursor) Display_SetCursor(-1);
    const bool goesOn = GR_ShowPanel(std::move(overlay), o.InMain, own, o.Interrupt);
    if (o.InMain && !o.Cursor) Display_SetCursor(Run_Global().Settings.ShowCursor ? 0 : -1);
    return goesOn;
}

} // namespace

SplashOptions& Splash_Options() {
    return g_Run->Get<SplashState>().options;
}

SplashRect Splash_Place(int32_t w, int32_t h, int32_t pw, int32_t ph, double scale) {
    SplashRect r;
    if (w <= 0 || h <= 0) return r;
    // For example, a 300x300 item in a 640x480 panel: scale = min(2.133, 1.6) = 1.6, giving
    // 480x480 at x = 80, y = 0.
    if (!(scale > 0)) scale = std::min(double(pw) / w, double(ph) / h);
    r.w = int32_t(std::lround(w * scale));
    r.h = int32_t(std::lround(h * scale));
    // Integer division halves toward zero; an item larger than the panel gets a negative offset.
    r.x = (pw - r.w) / 2;
    r.y = (ph - r.h) / 2;
    return r;
}

bool Splash_ShowImage(const std::string& fname, int32_t delayMs) {
    std::unique_ptr<TBitmap32> bm = FileExists(fname) ? TBitmap32_LoadImageFile(fname) : nullptr;
    if (!bm || bm->s_w <= 0 || bm->s_h <= 0) {
        ShowError(GraphicsText::SplashImageMissing, false);
        return false;
    }
    // The bitmap is released when the function returns; the overlay keeps only the texture and the
    // natural size.
    const int32_t tex = GR_Texture_Create(*bm);
    Show(std::make_unique<CImageSplash>(tex, bm->s_w, bm->s_h, delayMs), bm->s_w, bm->s_h);
    return true;
}

bool Splash_ShowText(const std::string& fname, int32_t delayMs) {
    std::ifstream in(fname, std::ios::binary);
    // Checking that the path is a regular file as well as that the stream opened makes a directory
    // fail too.
    if (!FileExists(fname) || !in) {
        ShowError(GraphicsText::SplashTextMissing, false);
        return false;
    }
    // The whole file is read as raw bytes, and the panel decides whether it is rich text or plain
    // text.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Show(std::make_unique<CTextSplash>(bytes, delayMs));
    return true;
}

bool Splash_ShowVideo(const std::string& fname, bool loop) {
    if (!FileExists(fname) || fname.size() >= kSplashVideoNameLimit) {
        ShowError(GraphicsText::SplashVideoMissing, false);
        return false;
    }
    // The loop choice is stored in the persistent options as well as given to the overlay.
    Splash_Options().Loop = loop;
    Sound_EngineStart();
    std::string error;
    const int32_t video = Platform_VideoOpen(fname, error);
    VideoInfo info;
    // A handle of 0 means the open failed; a video that opened but gives no usable size is closed
    // before the error is reported.
    if (!video || !Platform_VideoGetInfo(video, info) || info.width <= 0 || info.height <= 0) {
        if (video) Platform_VideoClose(video);
        ShowError(GraphicsText::SplashVideoMissing, false);
        return false;
    }
    Show(std::make_unique<CVideoSplash>(video, info.width, info.height, loop), info.width, info.height);
    return true;
}

bool Splash_ShowWeb(const std::string& url, int32_t delayMs) {
    // A page that cannot be opened is tried once more before the player is told.
    if (!Platform_OpenWithDesktop(url) && !Platform_OpenWithDesktop(url)) {
        ShowMessage(GraphicsText::SplashWebFailed);
        return false;
    }
    // Without Interrupt the page only opens, and no panel is shown.
    if (!Splash_Options().Interrupt) return true;
    Show(std::make_unique<CWebSplash>(delayMs));
    return true;
}
