/*
 * Shows a formatted text in a panel, scrolled vertically. SetDocument keeps the bytes, parses them
 * into a fresh Layout and resets the scroll. Draw lays the text out lazily, again only when the
 * inner width changes. It records the text and page heights, then calls ScrollBy(0) to hold the
 * scroll inside the new range before drawing.
 */
#include "graphics/Splash_TextPanel.h"

#include "graphics/Rich_Text.h"

#include <algorithm>

struct CTextPanel::Layout {
    RRichDocument doc;
    RRichLayout lines;
    bool laidOut = false;
};

CTextPanel::CTextPanel() : layout_(std::make_unique<Layout>()) {}

// The fonts the text made go with the panel.
CTextPanel::~CTextPanel() {
    RichText_FreeFonts();
}

void CTextPanel::SetDocument(const std::string& bytes) {
    bytes_ = bytes;
    layout_ = std::make_unique<Layout>();
    layout_->doc = RichText_Read(bytes_);
    scroll_ = 0;
}

void CTextPanel::ScrollBy(int32_t by) {
    // For a text 1000 px high and a page 400 px high, the scroll is held between 0 and 600; a text
    // shorter than the page cannot scroll.
    const int64_t most = std::max<int64_t>(0, int64_t(height_) - pageHeight_);
    scroll_ = int32_t(std::clamp<int64_t>(int64_t(scroll_) + by, 0, most));
}

void CTextPanel::Draw(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t inner = std::max(w - 2 * kTextPanelMargin, 1);
    Layout& l = *layout_;
    if (!l.laidOut || l.lines.width != inner) {
        l.lines = RichText_Layout(l.doc, inner);
        l.laidOut = true;
    }
    height_ = l.lines.height;
    pageHeight_ = std::max(h - 2 * kTextPanelMargin, 1);
    ScrollBy(0);
    RichText_SetPixelArea(x, y, w, h);
    RichText_Draw(l.lines, kTextPanelMargin, kTextPanelMargin, 0, h, scroll_);
}
