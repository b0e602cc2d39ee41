// A formatted text shown in a panel of a window (the game information, a text splash): laid out to the
// panel's width less a margin, scrolled vertically, the part in the panel drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

constexpr int32_t kTextPanelMargin = 8;

class CTextPanel {
  public:
    CTextPanel();
    ~CTextPanel();
    // A rich-text document, or plain text.
    void SetDocument(const std::string& bytes);
    // Draws into (x, y, w, h) of the painted area, laying the text out anew when the width changed.
    void Draw(int32_t x, int32_t y, int32_t w, int32_t h);
    int32_t Scroll() const { return scroll_; }
    // Scrolls by that many pixels, held between the top and the last page.
    void ScrollBy(int32_t by);

  private:
    struct Layout;
    std::string bytes_;
    std::unique_ptr<Layout> layout_;
    int32_t scroll_ = 0;
    int32_t height_ = 0, pageHeight_ = 0;
};
