/*
 * Shows panels either inside the game window, where the runner holds the game around them, or in
 * the auxiliary window, which COwnWindow feeds by painting the panel into a texture and copying
 * its pixels to that window. CWindowPaint brackets one paint of a panel. It saves the drawing, 3D
 * and surface-target state, sets flat 2D drawing over w x h, and draws into PanelState's
 * paintTarget while an own window is painting; its destructor puts everything back. CLastPicture
 * keeps the last presented frame as a texture to paint behind a panel. A non-modal own window
 * lives in PanelState and is advanced and drawn by Windows_Frame once a frame until it closes.
 */
#include "graphics/GR_Overlay.h"

#include "core/Run_Hooks.h"
#include "core/Run_Overlay.h"
#include "core/Run_State.h"
#include "graphics/BM32_Bitmap.h"
#include "graphics/GR_3D.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Surface.h"
#include "graphics/GR_Texture.h"
#include "graphics/Graphics_Runner.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Input.h"

#include <vector>

namespace {

class COwnWindow;

// Kept in the run state; paintTarget is set only for the length of COwnWindow::Draw.
struct PanelState {
    // While a window of its own is painted, panels paint into this texture instead of the screen.
    GpuTexture paintTarget = 0;
    // The window of its own that lets the game go on.
    std::unique_ptr<COwnWindow> free;
};

PanelState& P() {
    return g_Run->Get<PanelState>();
}

// A panel in the runner's window of its own: painted into a texture of the window's size and copied to
// the window; the window's real input goes to the panel.
class COwnWindow : public IRunOverlay, private IPlatformInput {
  public:
    // Becoming the auxiliary window's input sink routes that window's real input through the
    // private overrides below.
    explicit COwnWindow(std::unique_ptr<IRunOverlay> inner) : inner_(std::move(inner)) {
        Platform_AuxWindowSetSink(this);
    }
    // The sink is cleared before the window closes, so no input reaches this object while it is
    // destroyed.
    ~COwnWindow() override {
        Platform_AuxWindowSetSink(nullptr);
        Platform_AuxWindowClose();
        if (target_) Platform_GpuTextureFree(target_);
    }
    // Ends when the panel closes or when the user closes the auxiliary window.
    bool Open() const override { return inner_->Open() && Platform_AuxWindowShown(); }
    bool ClosesItself() const override { return inner_->ClosesItself(); }
    bool InGameWindow() const override { return false; }
    void OnKeyDown(int32_t key) override { inner_->OnKeyDown(key); }
    void OnKeyUp(int32_t key) override { inner_->OnKeyUp(key); }
    void OnChar(uint32_t c) override { inner_->OnChar(c); }
    void OnMouseDown(int32_t b, int32_t x, int32_t y) override { inner_->OnMouseDown(b, x, y); }
    void OnMouseUp(int32_t b, int32_t x, int32_t y) override { inner_->OnMouseUp(b, x, y); }
    void OnWheel(int32_t d) override { inner_->OnWheel(d); }
    void OnCloseRequest() override { inner_->OnCloseRequest(); }
    void OnTurnInput() override { inner_->OnTurnInput(); }
    void Advance(double seconds) override { inner_->Advance(seconds); }
    // The size passed in is ignored: the client size of the auxiliary window decides. A resize
    // from 400x300 to 500x300 frees the old texture and makes a new 500x300 one.
    void Draw(int32_t, int32_t) override {
        int32_t w = 0, h = 0;
        Platform_AuxWindowClientSize(w, h);
        if (w <= 0 || h <= 0 || !Platform_DeviceExists()) return;
        if (!target_ || w != tw_ || h != th_) {
            if (target_) Platform_GpuTextureFree(target_);
            target_ = Platform_GpuTextureCreate(w, h, nullptr);
            tw_ = w;
            th_ = h;
        }
        if (!target_) return;
        PanelState& p = P();
        // paintTarget is swapped in around the panel's draw so that CWindowPaint inside it
        // redirects to target_; the earlier value comes back afterwards.
        const GpuTexture outer = p.paintTarget;
        p.paintTarget = target_;
        inner_->Draw(w, h);
        p.paintTarget = outer;
        std::vector<uint8_t> px;
        int32_t rw = w, rh = h;
        if (Platform_GpuTextureRead(target_, 0, 0, rw, rh, px))
            Platform_AuxWindowShowPicture(px.data(), rw, rh);
    }

  private:
    // Keys, characters, the wheel and the close button come the same way from either window. The
    // mouse is where it last moved.
    void OnMouseMove(int32_t x, int32_t y) override {
        // Kept because button events from the auxiliary window carry no position.
        mouseX_ = x;
        mouseY_ = y;
        inner_->OnMouseMove(x, y);
    }
    void OnMouseDown(int32_t b) override { inner_->OnMouseDown(b, mouseX_, mouseY_); }
    void OnMouseUp(int32_t b) override { inner_->OnMouseUp(b, mouseX_, mouseY_); }

    std::unique_ptr<IRunOverlay> inner_;
    GpuTexture target_ = 0;
    // The size of target_, compared on each draw to detect a resize.
    int32_t tw_ = 0, th_ = 0;
    int32_t mouseX_ = 0, mouseY_ = 0;
};

} // namespace

// Everything CWindowPaint takes over and gives back; target -1 means the drawing area was the
// target, gpuTarget 0 means there was no redirection.
struct CWindowPaint::Saved {
    DrawState draw;
    RState3D state3d;
    int32_t target = -1;
    GpuTexture gpuTarget = 0;
};

// State is saved before any of it changes. The surface target is left first, so the viewport and
// camera it restores are the ones replaced. 3D modes are switched off and the world matrix reset,
// then the drawing state is reset, so the panel draws flat with default colour and alpha.
CWindowPaint::CWindowPaint(int32_t w, int32_t h) : saved_(std::make_unique<Saved>()) {
    saved_->draw = Draw_State();
    saved_->state3d = GR_State3D();
    saved_->target = Surface_Target();
    if (saved_->target >= 0) Surface_ResetTarget();
    RState3D& s = GR_State3D();
    s.mode = s.perspective = s.hidden = s.lighting = s.fog = false;
    s.world = GRMatrix();
    GR_Apply3D();
    Draw_ResetState();
    if (const GpuTexture t = P().paintTarget) {
        saved_->gpuTarget = t;
        Platform_GpuSetTarget(t);
    }
    GR_SetViewport(0, 0, w, h);
    GR_SetProjection(0, w, h, 0, 0);
}

// Pending drawing is flushed into the texture before the target returns to the screen; otherwise
// it could be lost from what COwnWindow reads back.
CWindowPaint::~CWindowPaint() {
    if (saved_->gpuTarget) {
        Platform_GpuFlush();
        Platform_GpuSetTarget(0);
    }
    Draw_State() = saved_->draw;
    GR_State3D() = saved_->state3d;
    GR_Apply3D();
    if (saved_->target >= 0) Surface_SetTarget(saved_->target);
}

CLastPicture::CLastPicture() {
    TBitmap32 last;
    // On failure tex_ stays -1, so Paint leaves the area cleared to black.
    if (Platform_DeviceReadPresented(last.s_data, last.s_w, last.s_h)) tex_ = GR_Texture_Create(last);
}
CLastPicture::~CLastPicture() {
    GR_Texture_Free(tex_);
}
void CLastPicture::Paint(int32_t w, int32_t h) const {
    GR_Clear(0, 1);
    if (tex_ >= 0) GR_PaintPicture(tex_, 0, 0, w, h);
}

void GR_PaintPicture(int32_t tex, double x, double y, double w, double h) {
    const RTextureSlot* t = GR_Texture_Get(tex);
    if (!t || t->w <= 0 || t->h <= 0) return;
    // A 320x240 picture into 640x480 gives scales 2 and 2; white at alpha 1 leaves its colours
    // unchanged.
    GR_Draw_Transformed(tex, 0xFFFFFF, 1.0, 0, w / t->w, h / t->h, x, y, 0, 0);
}

bool GR_ShowPanel(std::unique_ptr<IRunOverlay> panel, bool inGame, const AuxWindowSetup& own, bool modal) {
    if (inGame) return Runner_HoldOverlay(*panel);
    PanelState& p = P();
    // Only one own window stays up: an earlier free one is destroyed here.
    p.free.reset();
    // When the auxiliary window cannot open, the panel is shown inside the game window instead.
    if (!Platform_AuxWindowOpen(own)) return Runner_HoldOverlay(*panel);
    auto window = std::make_unique<COwnWindow>(std::move(panel));
    if (!modal) {
        // Painted at once so the window has content before the next frame.
        window->Draw(0, 0);
        p.free = std::move(window);
        return true;
    }
    return Runner_HoldOverlay(*window);
}

void Windows_Frame(double seconds) {
    PanelState& p = P();
    if (!p.free) return;
    p.free->Advance(seconds);
    // Resetting destroys the wrapper, which closes the auxiliary window.
    if (!p.free->Open()) return p.free.reset();
    p.free->Draw(0, 0);
}

void Windows_CloseAll() {
    P().free.reset();
}
