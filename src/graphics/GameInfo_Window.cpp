// The game information window: the game's formatted text on its background colour, inside the game
// window (covering it, the game waiting) or in a window of its own. F1, show_info and the action open
// it; Esc or the close button closes it; the wheel and the arrow and page keys scroll a long text.
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_Overlay.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Overlay.h"
#include "graphics/GameInfo_Class.h"
#include "graphics/Graphics_Runner.h"
#include "platform/Platform_Window.h"
#include "graphics/Splash_TextPanel.h"
#include "script/Function_Args.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Keys of the scrolling: the arrows move a line, the page keys a page.
constexpr int32_t kLineStep = 20;
constexpr int32_t kKeyEscape = 27, kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36,
                  kKeyUp = 38, kKeyDown = 40;

class CInfoOverlay : public IRunOverlay {
  public:
    explicit CInfoOverlay(const CGameInfo& info) : color_(info.s_color) { panel_.SetDocument(info.s_text); }
    bool Open() const override { return open_; }
    void OnKeyDown(int32_t key) override {
        switch (key) {
        case kKeyUp:
            return Scroll(-kLineStep);
        case kKeyDown:
            return Scroll(kLineStep);
        case kKeyPageUp:
            return Scroll(-page_);
        case kKeyPageDown:
            return Scroll(page_);
        case kKeyHome:
            return Scroll(-panel_.Scroll());
        case kKeyEnd:
            return Scroll(1 << 30);
        default:
            return;
        }
    }
    // Esc closes on its release, so the key's going up is not left for the game.
    void OnKeyUp(int32_t key) override {
        if (key == kKeyEscape) open_ = false;
    }
    void OnWheel(int32_t direction) override { Scroll(-3 * kLineStep * direction); }
    void OnCloseRequest() override { open_ = false; }
    void Draw(int32_t w, int32_t h) override {
        CWindowPaint paint(w, h);
        GR_Clear(color_, 1);
        page_ = std::max(h - 2 * kTextPanelMargin, kLineStep);
        panel_.Draw(0, 0, w, h);
    }

  private:
    void Scroll(int32_t by) { panel_.ScrollBy(by); }

    int32_t color_;
    CTextPanel panel_;
    bool open_ = true;
    int32_t page_ = 400;
};

ZV_FUNCTION(f_show_info) {
    GameInfo_Show();
}

// The text stays as it was when the file cannot be read.
ZV_FUNCTION(f_load_info) {
    CArgs a{args, argc};
    std::ifstream in(a.StdStr(0), std::ios::binary);
    if (!in) return result.SetReal(0);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return result.SetReal(0);
    GameInfo_Get().s_text = std::move(text);
    result.SetReal(1);
}

const RFunctionEntry kGameInfoFunctions[] = {
    {"show_info", 0, f_show_info},
    {"load_info", 1, f_load_info},
    {"action_show_info", 0, f_show_info},
};

} // namespace

ZV_FUNCTION_FAMILY(GameInfo, kGameInfoFunctions);

// Inside the game window, or in a window of its own as the record sets it: its size held to the
// screen, a negative corner coordinate centring it that way.
void GameInfo_Show() {
    const CGameInfo& info = GameInfo_Get();
    AuxWindowSetup own;
    own.caption = info.s_caption;
    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    own.w = std::clamp(info.s_width, 1, std::max(dw, 1));
    own.h = std::clamp(info.s_height, 1, std::max(dh, 1));
    own.x = info.s_left;
    own.y = info.s_top;
    own.border = info.s_border;
    own.sizeable = info.s_sizeable;
    own.onTop = info.s_ontop;
    GR_ShowPanel(std::make_unique<CInfoOverlay>(info), info.s_mimic, own, info.s_modal);
}
