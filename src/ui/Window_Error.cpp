/*
 * Keeps the list of run-time error messages for the current run and shows it in an overlay window
 * drawn over the last game picture. ErrorWindow_Show writes each message to stderr and appends it
 * to the shared ErrorWindowState text. It then either takes a scripted answer at once or runs a
 * CErrorWindow through Runner_HoldOverlay until the window closes. ErrorWindow_Text and the
 * window's Copy and Clear buttons all work on that same text, so it outlives each window. Each
 * Draw lays out the text and the buttons again, and mouse clicks are tested against the button
 * positions stored by the last Draw.
 */
#include "ui/Window_Error.h"

#include "core/Run_Global.h"
#include "core/Run_Overlay.h"
#include "core/Run_State.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Overlay.h"
#include "graphics/Graphics_Runner.h"
#include "graphics/Rich_Text.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_System.h"
#include "platform/Platform_Terminal.h"
#include "ui/Dialog_Message.h"
#include "ui/UI_Texts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// The window's size (held to the drawing area), its caption bar, margins, and the buttons' size and gap.
constexpr int32_t kWidth = 520, kHeight = 320, kBar = 20, kMargin = 10, kButtonW = 80, kButtonH = 24,
                  kGap = 8;
// Key codes as OnKeyDown receives them.
constexpr int32_t kKeyEnter = 13, kKeyEscape = 27;
// Length of the underscore line written before each message.
constexpr int32_t kUnderline = 43;

struct ErrorWindowState {
    std::string text; // every message since the last Clear, a line each
};

// The state belongs to the run context, not to a window, so the list builds up across errors until
// Clear empties it.
ErrorWindowState& S() {
    return g_Run->Get<ErrorWindowState>();
}

enum Button { kAbort, kIgnore, kCopy, kClear, kButtons };
// The letter after '&' is the button's shortcut, found by Dialog_Shortcut; Draw strips the '&'
// before showing the caption.
const char* const kCaptions[kButtons] = {"&Abort", "&Ignore", "&Copy", "C&lear"};

// One run of text in one style; autoColor is off so the given colour is used as is.
RRichDocument Doc(const std::string& text, int32_t color, bool bold, const char* font = "Arial",
                  double size = 9) {
    RRichStyle s;
    s.font = font;
    s.size = size;
    s.bold = bold;
    s.color = color;
    s.autoColor = false;
    return RichText_OneRun(text, s);
}

class CErrorWindow : public IRunOverlay {
  public:
    // scroll_ starts far beyond any text height, so the first Draw clamps it to the bottom and the
    // newest message is in view.
    explicit CErrorWindow(bool allowIgnore) : ignoreShown_(allowIgnore) { scroll_ = 1 << 30; }
    ~CErrorWindow() override { RichText_FreeFonts(); }
    bool Open() const override { return open_; }
    bool Ignored() const { return ignored_; }

    void OnKeyDown(int32_t key) override {
        // Escape closes the window as an abort, never as Ignore; Enter presses Abort.
        if (key == kKeyEscape) return Close(false);
        if (key == kKeyEnter) return Press(kAbort);
        // Only upper-case letter codes reach the shortcut search, which upper-cases each caption's
        // shortcut to match.
        if (key >= 'A' && key <= 'Z') PressShortcut(uint32_t(key));
    }
    // A positive wheel step scrolls back 40 pixels; the floor is 0 here, and the ceiling is set by
    // the clamp in Draw.
    void OnWheel(int32_t d) override { scroll_ = std::max(0, scroll_ - 40 * d); }
    void OnMouseMove(int32_t x, int32_t y) override {
        mx_ = x;
        my_ = y;
    }
    void OnMouseDown(int32_t b, int32_t x, int32_t y) override {
        OnMouseMove(x, y);
        if (b != 1) return;
        // The positions come from the last Draw; a hidden button sits at -10000 and so can never
        // be hit. Only button 1 presses.
        for (int i = 0; i < kButtons; ++i)
            if (Shown(i) && x >= bx_[i] && x < bx_[i] + kButtonW && y >= by_ && y < by_ + kButtonH)
                return Press(i);
    }
    void OnCloseRequest() override { Close(false); }
    // A scripted answer while the window is open: "ignore" or "2" goes through Press, so it counts
    // only when Ignore is shown; any other answer aborts.
    void OnTurnInput() override {
        std::string answer;
        if (!Platform_TakeAnswer(answer)) return;
        for (char& c : answer) c = char(std::tolower(uint8_t(c)));
        if (answer == "ignore" || answer == "2")
            Press(kIgnore);
        else
            Close(false);
    }
    void Draw(int32_t w, int32_t h) override {
        CWindowPaint paint(w, h);
        last_.Paint(w, h);
        // Kept at 1 or more for the full-area viewport that Whole sets.
        w_ = std::max(w, 1);
        h_ = std::max(h, 1);
        // The window is centred and shrunk to fit. In a 1024 by 768 area it is 520 by 320 at (252,
        // 224); in a 400 by 300 area it fills the whole area.
        const int32_t ww = std::min(kWidth, w), wh = std::min(kHeight, h);
        const int32_t left = (w - ww) / 2, top = (h - wh) / 2;
        GR_FillRectangle(left - 1, top - 1, left + ww + 1, top + wh + 1, 0x404040);
        GR_FillRectangle(left, top, left + ww, top + kBar, 0x804020);
        Text(Doc("Error Messages", 0xFFFFFF, true), left + 6, top + 3, ww - 12, kBar);
        GR_FillRectangle(left, top + kBar, left + ww, top + wh, 0xE0E0E0);
        // The list: white, its last lines in view unless scrolled back.
        const int32_t lx = left + kMargin, ly = top + kBar + kMargin, lw = ww - 2 * kMargin;
        // Height left for the list after the bar, three margins and the button row: for the full
        // 320 that is 320 - 20 - 30 - 24 = 246.
        const int32_t lh = wh - kBar - 3 * kMargin - kButtonH;
        GR_FillRectangle(lx, ly, lx + lw, ly + lh, 0xFFFFFF);
        const RRichLayout lay = RichText_Layout(Doc(S().text, 0, false, "Courier New"), std::max(lw - 8, 1));
        // Keeps the scroll between 0 and the text's overflow beyond the list's inner height, so a
        // short text always shows from the top.
        scroll_ = std::clamp(scroll_, 0, std::max(0, lay.height - (lh - 8)));
        RichText_SetPixelArea(lx + 4, ly + 4, std::max(lw - 8, 1), std::max(lh - 8, 1));
        RichText_Draw(lay, 0, 0, 0, lh - 8, scroll_);
        // RichText_SetPixelArea narrowed the drawing area; the buttons need the whole area again.
        Whole();
        by_ = top + wh - kMargin - kButtonH;
        int32_t x = left + kMargin;
        for (int i = 0; i < kButtons; ++i) {
            // Reset first so that a hidden button keeps no clickable position from an earlier
            // Draw.
            bx_[i] = -10000;
            if (!Shown(i)) continue;
            bx_[i] = x;
            // Hover uses the last mouse position seen, so it is only as current as the last move
            // or click.
            const bool over = mx_ >= x && mx_ < x + kButtonW && my_ >= by_ && my_ < by_ + kButtonH;
            GR_FillRectangle(x, by_, x + kButtonW, by_ + kButtonH, 0x505050);
            GR_FillRectangle(x + 1, by_ + 1, x + kButtonW - 1, by_ + kButtonH - 1,
                             over ? 0xF0D0B0 : 0xC8C8C8);
            std::string caption;
            for (const char* c = kCaptions[i]; *c; ++c)
                if (*c != '&') caption += *c;
            // Abort, the button Enter presses, is drawn in bold.
            RRichDocument d = Doc(caption, 0, i == kAbort);
            d.paragraphs[0].align = RRichAlign::Center;
            Text(d, x, by_ + 5, kButtonW, kButtonH - 5);
            x += kButtonW + kGap;
        }
    }

  private:
    // Only Ignore can be hidden.
    bool Shown(int i) const { return i != kIgnore || ignoreShown_; }
    void Close(bool ignored) {
        ignored_ = ignored;
        open_ = false;
    }
    void Press(int i) {
        if (!Shown(i)) return;
        switch (i) {
        case kAbort:
            return Close(false);
        case kIgnore:
            return Close(true);
        case kCopy:
            // Copy and Clear leave the window open; only Abort and Ignore close it.
            return Platform_ClipboardSetText(S().text);
        case kClear:
            S().text.clear();
            return;
        default:
            return;
        }
    }
    // For example "C&lear" gives 'l', upper-cased to 'L', and matches key 'L'.
    void PressShortcut(uint32_t key) {
        for (int i = 0; i < kButtons; ++i)
            if (Shown(i) && uint32_t(std::toupper(int(Dialog_Shortcut(kCaptions[i])))) == key)
                return Press(i);
    }
    void Text(const RRichDocument& d, int32_t x, int32_t y, int32_t bw, int32_t bh) const {
        RichText_SetPixelArea(std::max(x, 0), std::max(y, 0), std::max(bw, 1), std::max(bh, 1));
        // The pixel area cannot start below 0, so a negative x or y is passed on to RichText_Draw
        // instead.
        RichText_Draw(RichText_Layout(d, std::max(bw, 1)), std::min(x, 0), std::min(y, 0), 0, bh, 0);
        Whole();
    }
    void Whole() const {
        GR_SetViewport(0, 0, w_, h_);
        GR_SetProjection(0, w_, h_, 0, 0);
    }

    CLastPicture last_;
    bool ignoreShown_;
    bool open_ = true, ignored_ = false;
    int32_t scroll_ = 0, w_ = 1, h_ = 1, mx_ = -1, my_ = -1, by_ = 0;
    int32_t bx_[kButtons] = {};
};

} // namespace

// A reference to the shared text: a later Clear or error changes what it shows.
const std::string& ErrorWindow_Text() {
    return S().text;
}

bool ErrorWindow_Show(const std::string& message, bool allowIgnore) {
    // Every message reaches stderr, whether it ends with a window or a scripted answer.
    Platform_WriteLine(stderr, message);
    std::string& text = S().text;
    // A line of 43 underscores sets each message apart from the one before.
    text += "\n" + std::string(kUnderline, '_') + "\n";
    // The message's lines end at its carriage returns; line feeds are dropped.
    for (char c : message) {
        // For example "a\r\nb" becomes "a", a new line, then "b"; a bare line feed never starts a
        // line.
        if (c == '\r')
            text += '\n';
        else if (c != '\n')
            text += c;
    }
    text += '\n';
    std::string answer;
    // A waiting scripted answer takes the place of the window, and no window opens.
    if (Platform_TakeAnswer(answer)) {
        for (char& c : answer) c = char(std::tolower(uint8_t(c)));
        // Ignore counts only when allowed; any other answer, or Ignore when it is not allowed,
        // means abort.
        return allowIgnore && (answer == "ignore" || answer == "2");
    }
    CErrorWindow window(allowIgnore);
    Runner_HoldOverlay(window);
    // Read after the overlay is held; allowIgnore is checked again as well.
    return allowIgnore && window.Ignored();
}
