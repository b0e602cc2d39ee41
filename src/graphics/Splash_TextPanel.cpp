#include "graphics/Splash_TextPanel.h"

#include "graphics/Font_Class.h"
#include "graphics/Font_Text.h"
#include "graphics/GR_Draw.h"
#include "graphics/Graphics_State.h"
#include "core/Run_State.h"

#include <algorithm>

struct CTextPanel::Layout {
    int32_t width = -1;
};

CTextPanel::CTextPanel() : layout_(std::make_unique<Layout>()) {}
CTextPanel::~CTextPanel() = default;

void CTextPanel::SetDocument(const std::string& bytes) {
    bytes_ = bytes;
    layout_ = std::make_unique<Layout>();
    scroll_ = 0;
}

void CTextPanel::ScrollBy(int32_t by) {
    const int64_t most = std::max<int64_t>(0, int64_t(height_) - pageHeight_);
    scroll_ = int32_t(std::clamp<int64_t>(int64_t(scroll_) + by, 0, most));
}

void CTextPanel::Draw(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t inner = std::max(w - 2 * kTextPanelMargin, 1);
    pageHeight_ = std::max(h - 2 * kTextPanelMargin, 1);
    layout_->width = inner;
    RTextState& ts = g_Run->Get<GraphicsState>().text;
    const int32_t font = ts.font, halign = ts.halign, valign = ts.valign;
    ts.font = -1;
    ts.halign = kAlignLeft;
    ts.valign = kAlignTop;
    height_ = int32_t(Text_Height(Font_Current(), Font_LayoutText(Font_Current(), bytes_, inner).size(), -1));
    Font_DrawText(x + kTextPanelMargin, y + kTextPanelMargin - scroll_, bytes_, -1, inner);
    ts.font = font;
    ts.halign = halign;
    ts.valign = valign;
}
