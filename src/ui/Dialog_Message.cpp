/*
 * Runs the game's modal message and question dialog: a text with up to three buttons, or a
 * question with a one-line text input and an OK button. Dialog_ShowMessage and Dialog_AskText
 * first take a scripted answer if one is waiting. Otherwise they build a CMessageDialog and hand
 * it to Runner_HoldOverlay, then read its Result or Value once that call returns. The dialog reads
 * its look from the shared MessageDialogState on every Draw, and lays itself out again each time.
 * Keyboard, mouse, close requests and scripted answers all end in Close, which stores the result
 * and clears open_.
 */
#include "ui/Dialog_Message.h"

#include "core/Run_Global.h"
#include "core/Run_Overlay.h"
#include "core/Run_State.h"
#include "graphics/BM32_Bitmap.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Overlay.h"
#include "graphics/GR_Texture.h"
#include "graphics/Graphics_Runner.h"
#include "graphics/Rich_Text.h"
#include "platform/Platform_Input.h"
#include "ui/UI_Texts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// Layout of the dialog, in pixels: margins around the text and buttons, the input's padding, and the
// caption bar of a dialog shown with one.
constexpr int32_t kSide = 24, kTop = 16, kGap = 16, kInputPadding = 6, kCaptionBar = 20;
constexpr int32_t kKeyEnter = 13, kKeyEscape = 27, kKeySpace = 32, kKeyAlt = 18;

// Takes each channel in 0..255 and packs it with full alpha into 0xAARRGGBB. Callers keep channels
// in range; Panel caps them with std::min(255, ...).
uint32_t Argb(int32_t r, int32_t g, int32_t b) {
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// The built-in pictures: a dark blue panel with a light edge, and buttons in three shades.
TBitmap32 Panel(int32_t w, int32_t h, int32_t r, int32_t g, int32_t b, int32_t edge) {
    // A vertical gradient from 1.2 times the colour at the top row to 0.8 times at the bottom row,
    // with edge added on the one-pixel border. For r = 40 with edge 60, the top-left corner gets
    // 48 + 60 = 108 and an inner bottom pixel gets 32. The max(h - 1, 1) keeps a one-row picture
    // from dividing by zero.
    TBitmap32 bm(w, h);
    for (int32_t y = 0; y < h; ++y) {
        const double t = double(y) / std::max(h - 1, 1);
        for (int32_t x = 0; x < w; ++x) {
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const int32_t k = border ? edge : 0;
            bm.SetPixel(x, y,
                        Argb(std::min(255, int32_t(r * (1.2 - 0.4 * t)) + k),
                             std::min(255, int32_t(g * (1.2 - 0.4 * t)) + k),
                             std::min(255, int32_t(b * (1.2 - 0.4 * t)) + k)));
        }
    }
    return bm;
}

// See-through where a picture has the colour of its bottom-left pixel, when that pixel's alpha byte
// is 0 (a picture that says nothing of transparency keeps every pixel).
TBitmap32 WithTransparency(const TBitmap32& in) {
    // Works on a copy, so the caller's bitmap is left as it was.
    TBitmap32 bm = in;
    if (bm.s_w <= 0 || bm.s_h <= 0) return bm;
    const uint32_t key = bm.GetPixel(0, bm.s_h - 1);
    // A bottom-left pixel with a nonzero alpha returns the copy unchanged.
    if ((key >> 24) != 0) return bm;
    for (int32_t y = 0; y < bm.s_h; ++y)
        for (int32_t x = 0; x < bm.s_w; ++x) {
            const uint32_t p = bm.GetPixel(x, y);
            // Pixels matching the key's RGB become fully transparent 0. Every other pixel has its
            // alpha forced to 0xFF, because a picture keyed this way may carry alpha 0 everywhere.
            bm.SetPixel(x, y, (p & 0xFFFFFF) == (key & 0xFFFFFF) ? 0 : p | 0xFF000000u);
        }
    return bm;
}

// Builds one rich-text run from a dialog font. Style bit 0 gives bold and bit 1 gives italic, so
// style 3 is bold italic. autoColor is turned off so that the font's own colour is used.
RRichDocument Document(const std::string& text, const RDialogFont& f, bool centred) {
    RRichStyle style;
    style.font = f.name;
    style.size = f.size;
    style.bold = (f.style & 1) != 0;
    style.italic = (f.style & 2) != 0;
    style.color = f.color;
    style.autoColor = false;
    return RichText_OneRun(text, style, centred ? RRichAlign::Center : RRichAlign::Left);
}

// Position of a button relative to the dialog's top-left below any caption bar; Layout sets it.
// shortcut holds the character after the button text's last "&", or 0.
struct RButton {
    std::string text;
    uint32_t shortcut = 0;
    int32_t x = 0, y = 0;
    bool visible = false;
};

// Only single bytes are lowered, so ASCII letters match case-insensitively and multi-byte UTF-8
// sequences are compared as they are.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// A button's text without its "&" marks, for matching a scripted answer.
std::string Plain(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '&') out += c;
    return out;
}

} // namespace

// Checks buttons 1 to 3 in order and skips empty texts, even when the answer is their number.
// Against {"&Yes", "", "&No"}, "no" and "3" both give 3, while "2" gives 0.
int32_t Dialog_ButtonOfAnswer(const std::string& answer, const std::string (&texts)[3]) {
    for (int i = 0; i < 3; ++i)
        if (!texts[i].empty() && (answer == std::to_string(i + 1) || Lower(answer) == Lower(Plain(texts[i]))))
            return i + 1;
    return 0;
}

bool Dialog_ParseInteger(const std::string& text, double& out) {
    // Trims spaces and tabs at both ends; an empty or blank text is rejected.
    const size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars rejects a leading '+', so one is skipped unless it stands alone or a '-'
    // follows it. " +42 " parses to 42, while "+-5" and "+" fail.
    if (*first == '+' && first + 1 < last && first[1] != '-') ++first;
    long long v = 0;
    const auto [p, ec] = std::from_chars(first, last, v);
    // Fails on a value outside long long and on any trailing text, so "4.5" and "12a" are
    // rejected.
    if (ec != std::errc() || p != last) return false;
    out = double(v);
    return true;
}

namespace {

// A modal overlay that IRunOverlay's owner drives through its input callbacks and Draw until Open
// turns false. The result is 0 for none, or a 1-based button number.
class CMessageDialog : public IRunOverlay {
  public:
    CMessageDialog(const std::string& text, const std::string (&texts)[3], bool input, const std::string& def)
        : st_(Dialog_State()), label_(Dialog_Text(text) + " "), input_(input), value_(def) {
        for (int i = 0; i < 3; ++i) {
            texts_[i] = texts[i];
            buttons_[i].text = texts[i];
            buttons_[i].shortcut = Dialog_Shortcut(texts[i]);
            // A button with empty text stays hidden, cannot be clicked and is skipped by Enter.
            buttons_[i].visible = !texts[i].empty();
        }
        const TBitmap32 back =
            st_.background ? *st_.background : Panel(kDialogBackgroundW, kDialogBackgroundH, 40, 60, 110, 60);
        backW_ = back.s_w;
        backH_ = back.s_h;
        // Only the texture is kept, with the picture's size in backW_ and backH_; Draw stretches
        // it to the laid-out size.
        backTex_ = GR_Texture_Create(WithTransparency(back));
        static const int32_t shade[3][3] = {{70, 90, 140}, {100, 125, 185}, {40, 55, 95}};
        for (int i = 0; i < 3; ++i) {
            // A missing picture repeats the one before it.
            const TBitmap32 pic = st_.buttons[i]   ? *st_.buttons[i]
                                  : st_.buttons[0] ? *st_.buttons[0]
                                                   : Panel(kDialogButtonW, kDialogButtonH, shade[i][0],
                                                           shade[i][1], shade[i][2], 50);
            // Texture 0 is drawn normally, 1 under the mouse and 2 while pressed. The first
            // picture alone sets the button size used for layout and hit-testing.
            buttonTex_[i] = GR_Texture_Create(WithTransparency(pic));
            if (i == 0) {
                buttonW_ = pic.s_w;
                buttonH_ = pic.s_h;
            }
        }
    }
    ~CMessageDialog() override {
        // Frees all four texture slots that the constructor filled.
        for (int32_t t : {backTex_, buttonTex_[0], buttonTex_[1], buttonTex_[2]}) GR_Texture_Free(t);
        RichText_FreeFonts();
    }
    bool Open() const override { return open_; }
    int32_t Result() const { return result_; }
    const std::string& Value() const { return value_; }

    void OnKeyDown(int32_t key) override {
        // Escape ends the dialog with result 0, which is the same as answering no button.
        if (key == kKeyEscape) return Close(0);
        // Enter, or Space in a dialog without input, picks the lowest-numbered visible button.
        // Space is left alone in an input dialog so that it can be typed.
        if (key == kKeyEnter || (key == kKeySpace && !input_)) return Close(FirstVisible());
        // Without Alt held, letters are left to OnChar. Backspace is excluded so that it is not
        // taken for a shortcut.
        if (key == 8 || !Platform_KeyIsDown(kKeyAlt)) return;
        for (int i = 0; i < 3; ++i)
            if (buttons_[i].visible && buttons_[i].shortcut && Upper(buttons_[i].shortcut) == uint32_t(key))
                return Close(i + 1);
    }
    void OnChar(uint32_t c) override {
        if (input_) {
            // Backspace removes one whole UTF-8 character, not one byte.
            if (c == 8) return EraseLast();
            // Control characters and DEL are not typed. Everything else is stored as UTF-8.
            if (c >= 32 && c != 127) Append(c);
            return;
        }
        // In a message dialog, plain characters pick a button by shortcut, ignoring case. Space
        // and control characters are skipped here because OnKeyDown handles them, and so are
        // characters typed while Alt is held.
        if (c <= 32 || Platform_KeyIsDown(kKeyAlt)) return;
        for (int i = 0; i < 3; ++i)
            if (buttons_[i].visible && buttons_[i].shortcut && Upper(buttons_[i].shortcut) == Upper(c))
                return Close(i + 1);
    }
    void OnMouseMove(int32_t x, int32_t y) override {
        mouseX_ = x;
        mouseY_ = y;
    }
    void OnMouseDown(int32_t b, int32_t x, int32_t y) override {
        OnMouseMove(x, y);
        // Remembers the left-pressed button, or 0 when the press missed every button.
        if (b == 1) down_ = ButtonAt(x, y);
    }
    void OnMouseUp(int32_t b, int32_t x, int32_t y) override {
        OnMouseMove(x, y);
        if (b != 1) return;
        const int32_t at = ButtonAt(x, y);
        // A click counts only if the release lands on the same button the press started on.
        // Dragging off and releasing elsewhere clears the press.
        if (at > 0 && at == down_) return Close(at);
        down_ = 0;
    }
    void OnCloseRequest() override { Close(0); }
    // An answer line of the script that arrives while the dialog is up answers it.
    void OnTurnInput() override {
        std::string answer;
        if (!Platform_TakeAnswer(answer)) return;
        // A message dialog closes with the named button, or 0 when the answer names none.
        if (!input_) return Close(Dialog_ButtonOfAnswer(answer, texts_));
        value_ = answer;
        // The answer replaces the typed text and closes as if OK, button 2, were pressed.
        Close(2);
    }

    void Draw(int32_t w, int32_t h) override {
        CWindowPaint paint(w, h);
        // Remembers the window size so that DrawLayout can restore the full viewport.
        areaW_ = std::max(w, 1);
        areaH_ = std::max(h, 1);
        // Layout runs before anything else is drawn, because both drawing and ButtonAt use the
        // positions it sets.
        last_.Paint(w, h);
        Layout(w, h);
        const double a = st_.alpha / 255.0;
        // Content starts below the caption bar when there is one, so the bar is kCaptionBar pixels
        // above the panel.
        const int32_t top = top_ + (st_.caption ? kCaptionBar : 0);
        if (st_.caption) {
            Draw_State().alpha = a;
            GR_FillRectangle(left_, top_, left_ + cw_, top, 0x804020);
            DrawText(captionDoc_, left_ + 6, top_ + 2, cw_ - 12, kCaptionBar);
        }
        if (const RTextureSlot* t = GR_Texture_Get(backTex_))
            GR_Draw_Transformed(backTex_, 0xFFFFFF, a, 0, double(cw_) / t->w, double(ch_) / t->h, left_, top,
                                0, 0);
        DrawText(labelDoc_, left_ + kSide, top + kTop, cw_ - 2 * kSide, labelH_);
        if (input_) {
            Draw_State().alpha = a;
            GR_FillRectangle(left_ + inputX_, top + inputY_, left_ + inputX_ + inputW_,
                             top + inputY_ + inputH_, st_.inputColor);
            // A "|" is appended to the shown text only, as a caret; value_ itself is not changed.
            const RRichDocument doc = Document(value_ + "|", st_.input, false);
            DrawText(doc, left_ + inputX_ + kInputPadding / 2, top + inputY_ + kInputPadding / 2,
                     inputW_ - kInputPadding, inputH_);
        }
        for (int i = 0; i < 3; ++i) {
            const RButton& b = buttons_[i];
            if (!b.visible) continue;
            const bool inside = ButtonAt(mouseX_, mouseY_) == i + 1;
            // Uses image 2 when the pointer is over a button that was pressed on it, image 1 when
            // the pointer is only over it, and image 0 otherwise.
            const int32_t img = inside && down_ == i + 1 ? 2 : inside ? 1 : 0;
            const int32_t tex = buttonTex_[img];
            if (const RTextureSlot* t = GR_Texture_Get(tex))
                GR_Draw_Transformed(tex, 0xFFFFFF, a, 0, double(buttonW_) / t->w, double(buttonH_) / t->h,
                                    left_ + b.x, top + b.y, 0, 0);
            RDialogFont f = st_.button;
            if (inside) f.color = st_.mouseColor;
            const RRichDocument doc = Document(b.text, f, true);
            const RRichLayout lay = RichText_Layout(doc, std::max(buttonW_, 1));
            // Centres the text vertically; a 14-pixel line in a 26-pixel button starts 6 pixels
            // down.
            DrawLayout(lay, left_ + b.x, top + b.y + (buttonH_ - lay.height) / 2, buttonW_, buttonH_);
        }
    }

  private:
    // Only ASCII is upper-cased, which keeps std::toupper within its valid range of arguments.
    static uint32_t Upper(uint32_t c) { return c < 128 ? uint32_t(std::toupper(int(c))) : c; }

    void Close(int32_t result) {
        result_ = result;
        open_ = false;
    }
    int32_t FirstVisible() const {
        for (int i = 0; i < 3; ++i)
            if (buttons_[i].visible) return i + 1;
        return 0;
    }
    // Uses the same caption offset and half-open rectangles as Draw, so a point on a button's
    // right or bottom edge is outside it. Returns a 1-based number, or 0 for no button.
    int32_t ButtonAt(int32_t x, int32_t y) const {
        const int32_t top = top_ + (st_.caption ? kCaptionBar : 0);
        for (int i = 0; i < 3; ++i) {
            const RButton& b = buttons_[i];
            if (b.visible && x >= left_ + b.x && x < left_ + b.x + buttonW_ && y >= top + b.y &&
                y < top + b.y + buttonH_)
                return i + 1;
        }
        return 0;
    }
    // Encodes the code point as UTF-8 in one to four bytes; for example U+00E9 becomes C3 A9.
    void Append(uint32_t c) {
        if (c < 0x80) {
            value_ += char(c);
        } else if (c < 0x800) {
            value_ += char(0xC0 | c >> 6);
            value_ += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            value_ += char(0xE0 | c >> 12);
            value_ += char(0x80 | ((c >> 6) & 0x3F));
            value_ += char(0x80 | (c & 0x3F));
        } else {
            value_ += char(0xF0 | c >> 18);
            value_ += char(0x80 | ((c >> 12) & 0x3F));
            value_ += char(0x80 | ((c >> 6) & 0x3F));
            value_ += char(0x80 | (c & 0x3F));
        }
    }
    void EraseLast() {
        while (!value_.empty() && (uint8_t(value_.back()) & 0xC0) == 0x80) value_.pop_back();
        if (!value_.empty()) value_.pop_back();
    }

    // The layout rules, before every picture (the fonts or the size may have changed).
    void Layout(int32_t w, int32_t h) {
        // A fixed width of 1 or more wins; otherwise the dialog is as wide as its background
        // picture.
        cw_ = st_.fixedWidth >= 1 ? st_.fixedWidth : backW_;
        labelDoc_ = Document(label_, st_.text, false);
        labelH_ = RichText_Layout(labelDoc_, std::max(cw_ - 2 * kSide, 1)).height;
        // The height of one line of the input font, measured on "Ag", plus the input's padding.
        inputH_ = RichText_Layout(Document("Ag", st_.input, false), 100).height + kInputPadding;
        if (st_.fixedHeight >= 1)
            ch_ = st_.fixedHeight;
        else
            ch_ = labelH_ + buttonH_ + 3 * kGap + (input_ ? inputH_ + kGap : 0);
        // Buttons sit one gap above the bottom. Button 1 is at the left margin, button 2 is
        // centred and button 3 is at the right margin. At width 348 with 84-pixel buttons the x
        // values are 24, 132 and 240.
        const int32_t by = ch_ - kGap - buttonH_;
        buttons_[0].x = kSide;
        buttons_[1].x = (cw_ - buttonW_) / 2;
        buttons_[2].x = cw_ - buttonW_ - kSide;
        for (RButton& b : buttons_) b.y = by;
        inputX_ = kSide;
        inputW_ = cw_ - 2 * kSide;
        // The input box sits one gap above the button row.
        inputY_ = by - kGap - inputH_;
        const int32_t fullH = ch_ + (st_.caption ? kCaptionBar : 0);
        left_ = st_.fixedLeft >= 0 ? st_.fixedLeft : (w - cw_) / 2;
        // Negative fixed positions centre the dialog, caption bar included, in the drawing area; 0
        // is a valid fixed position.
        top_ = st_.fixedTop >= 0 ? st_.fixedTop : (h - fullH) / 2;
        if (st_.caption)
            captionDoc_ = Document(st_.captionText, RDialogFont{"Arial", 9, 0xFFFFFF, 1, 1}, false);
    }
    void DrawText(const RRichDocument& doc, int32_t x, int32_t y, int32_t w, int32_t h) const {
        DrawLayout(RichText_Layout(doc, std::max(w, 1)), x, y, w, h);
    }
    // Text is cut to its box; the whole area is the drawing's again after it.
    void DrawLayout(const RRichLayout& lay, int32_t x, int32_t y, int32_t w, int32_t h) const {
        // Clips drawing to the box, with its origin clamped to the screen. A box starting off the
        // left or top edge is drawn shifted by the negative offset instead.
        RichText_SetPixelArea(std::max(x, 0), std::max(y, 0), std::max(w, 1), std::max(h, 1));
        RichText_Draw(lay, std::min(x, 0), std::min(y, 0), 0, h, 0);
        // Restores the whole area's viewport and projection, which the following fill and texture
        // calls draw in.
        GR_SetViewport(0, 0, areaW_, areaH_);
        GR_SetProjection(0, areaW_, areaH_, 0, 0);
    }

    MessageDialogState& st_;
    std::string label_;
    bool input_;
    std::string value_;
    RButton buttons_[3];
    std::string texts_[3];
    // Painted first in every Draw, under the dialog.
    CLastPicture last_; // the game's last picture stays behind the dialog
    int32_t backTex_ = -1, buttonTex_[3] = {-1, -1, -1};
    int32_t backW_ = 0, backH_ = 0, buttonW_ = 0, buttonH_ = 0;
    int32_t cw_ = 0, ch_ = 0, left_ = 0, top_ = 0, labelH_ = 0;
    int32_t inputX_ = 0, inputY_ = 0, inputW_ = 0, inputH_ = 0;
    RRichDocument labelDoc_, captionDoc_;
    // The mouse position starts at -1, so no button shows as hovered before the first move. down_
    // holds the pressed button, and 0 means none.
    int32_t mouseX_ = -1, mouseY_ = -1, down_ = 0;
    int32_t areaW_ = 1, areaH_ = 1;
    bool open_ = true;
    int32_t result_ = 0;
};

} // namespace

MessageDialogState& Dialog_State() {
    // One state per run, shared by the look-setting functions and every dialog.
    return g_Run->Get<MessageDialogState>();
}

std::string Dialog_Text(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "\#" yields a literal "#" and consumes both characters.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '#') {
            out += '#';
            ++i;
        } else if (text[i] == '#') {
            // "Hi#there\#1" becomes "Hi", a line break, then "there#1".
            out += '\n';
        } else if (text[i] == '\r') {
            // A carriage return breaks the line too, with or without its line feed.
            out += '\n';
            // "\r\n" becomes one break instead of two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

uint32_t Dialog_Shortcut(const std::string& text) {
    uint32_t key = 0;
    // The last "&" that has a character after it wins. "&Yes" gives 'Y', and a trailing "&" gives
    // nothing.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') key = uint8_t(text[i + 1]);
    return key;
}

// A scripted answer waiting already closes the dialog at once.
int32_t Dialog_ShowMessage(const std::string& text, const std::string& b1, const std::string& b2,
                           const std::string& b3) {
    const std::string texts[3] = {b1, b2, b3};
    std::string answer;
    if (Platform_TakeAnswer(answer)) {
        // The input state is cleared after a scripted answer.
        io_clear();
        return Dialog_ButtonOfAnswer(answer, texts);
    }
    CMessageDialog dialog(text, texts, false, "");
    Runner_HoldOverlay(dialog);
    // Read after Runner_HoldOverlay returns; 0 when the dialog was closed without a button.
    return dialog.Result();
}

std::string Dialog_AskText(const std::string& text, const std::string& def) {
    std::string answer;
    if (Platform_TakeAnswer(answer)) {
        io_clear();
        return answer;
    }
    // OK sits in the middle slot, so Enter, a click and a scripted answer all close the dialog
    // with 2.
    const std::string texts[3] = {"", UIText::Ok, ""};
    CMessageDialog dialog(text, texts, true, def);
    Runner_HoldOverlay(dialog);
    // Returns the typed text however the dialog closed, including through Escape.
    return dialog.Value();
}
