#include "driver/Runner_Form.h"

#include "graphics/BM32_Bitmap.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_LoadWindow.h"
#include "platform/Platform_Message.h"
#include "platform/Platform_Window.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_Overlay.h"
#include "driver/Runner_Texts.h"
#include "ui/Debug_Main.h"
#include "ui/Window_Error.h"

namespace {

// The pixel of the drawing area under a point of the window's client area.
void ToDrawingArea(int32_t& x, int32_t& y) {
    if (!Platform_DeviceExists()) return;
    const PlatformRect r = Platform_DeviceCurrentPresentRect();
    int32_t w = 0, h = 0;
    Platform_DeviceGetDrawingArea(w, h);
    if (r.w <= 0 || r.h <= 0) return;
    x = int32_t(int64_t(x - r.x) * w / r.w);
    y = int32_t(int64_t(y - r.y) * h / r.h);
}

// The window callbacks: they record input for the next frame, or hand it to the window that holds the
// game inside the game window.
class TCallback : public IPlatformInput {
  public:
    void OnKeyDown(int32_t key) override {
        if (IRunOverlay* o = Overlay()) return o->OnKeyDown(key);
        if (Run_Global().DebugMode) Debug_MainWindowKey(key, Platform_KeyIsDown(17), Platform_KeyIsDown(18));
        Input_KeyDown(key);
    }
    void OnKeyUp(int32_t key) override {
        if (IRunOverlay* o = Overlay()) return o->OnKeyUp(key);
        Input_KeyUp(key);
    }
    void OnChar(uint32_t c) override {
        if (IRunOverlay* o = Overlay()) return o->OnChar(c);
        Input_KeyPress(c);
    }
    void OnMouseDown(int32_t b) override {
        if (IRunOverlay* o = Overlay()) {
            int32_t x = 0, y = 0;
            MouseInArea(x, y);
            return o->OnMouseDown(b, x, y);
        }
        Input_MouseDown(b);
    }
    void OnMouseUp(int32_t b) override {
        if (IRunOverlay* o = Overlay()) {
            int32_t x = 0, y = 0;
            MouseInArea(x, y);
            return o->OnMouseUp(b, x, y);
        }
        Input_MouseUp(b);
    }
    void OnMouseMove(int32_t x, int32_t y) override {
        InputState& in = Run_Global().Input;
        in.WindowMouseX = x;
        in.WindowMouseY = y;
        if (IRunOverlay* o = Overlay()) {
            MouseInArea(x, y);
            o->OnMouseMove(x, y);
        }
    }
    void OnWheel(int32_t d) override {
        if (IRunOverlay* o = Overlay()) return o->OnWheel(d);
        Input_Wheel(d > 0);
    }
    void OnCloseRequest() override {
        // The window never closes by itself; with an overlay up, the close button closes the overlay.
        if (IRunOverlay* o = Overlay()) return o->OnCloseRequest();
        RunGlobal& rg = Run_Global();
        if (!rg.Settings.CloseAsEsc) {
            Frame_CloseButton();
        } else {
            rg.Input.KeyHeld[27] = 1;
            rg.Input.keyboard_key = rg.Input.keyboard_lastkey = 27;
        }
    }
    void OnWindowExposed() override {
        if (Platform_DeviceExists()) Platform_DeviceRepaint();
    }

  private:
    static IRunOverlay* Overlay() { return Run_Global().Overlay; }
    static void MouseInArea(int32_t& x, int32_t& y) {
        const InputState& in = Run_Global().Input;
        x = in.WindowMouseX;
        y = in.WindowMouseY;
        ToDrawingArea(x, y);
    }
};

TCallback g_callback;

// Loading images are kept alive while the window shows them.
PlatformImage ImageOf(const std::shared_ptr<TBitmap32>& bm) {
    PlatformImage im;
    if (bm && bm->s_w > 0 && bm->s_h > 0) {
        im.bgra = bm->s_data.data();
        im.w = bm->s_w;
        im.h = bm->s_h;
    }
    return im;
}

bool g_loadShown = false;

} // namespace

void RunnerForm_AttachInput() {
    Platform_SetInputSink(&g_callback);
}
void RunnerForm_DetachInput() {
    Platform_SetInputSink(nullptr);
}

bool RunnerForm_ErrorPresenter(const std::string& message, bool abort) {
    // The error window needs the game's device; before it exists (an error while loading) a plain box
    // stands in: a fatal error can only be acknowledged; any other may be ignored; closing the box, or
    // no answer where no box can be shown, aborts.
    if (Platform_DeviceExists()) return ErrorWindow_Show(message, !abort);
    if (abort) {
        Platform_ShowMessage(RunnerText::ErrorWindowCaption, message);
        return false;
    }
    return Platform_AskButtons(RunnerText::ErrorWindowCaption, message, {"Abort", "Ignore"}) == 1;
}

void LoadForm_Show() {
    const GameSettings& s = Run_Global().Settings;
    LoadWindowSetup setup;
    setup.image = ImageOf(s.LoadingImage);
    setup.showBar = s.ShowLoadBar;
    if (s.ShowLoadBar) {
        setup.emptyBar = ImageOf(s.LoadBarBack);
        setup.fullBar = ImageOf(s.LoadBarFront);
    }
    setup.scaleFullBar = s.ScaleLoadBar;
    setup.transparent = s.LoadTransparent;
    setup.alpha = s.LoadAlpha;
    setup.showLabel = Run_Global().DebugMode && s.ShowLoadBar;
    g_loadShown = Platform_LoadWindowShow(setup);
}

void LoadForm_Progress(int percent, const std::string& text) {
    Trace(text);
    if (g_loadShown)
        Platform_LoadWindowSetProgress(percent, text);
    else
        Platform_PumpMessages();
}

void LoadForm_Hide() {
    Platform_LoadWindowHide();
    g_loadShown = false;
}
