// Painting a window that covers the game window (the game information, a splash): the whole drawing
// area in its own pixels, flat, straight to the screen, whatever the game left set. The game's drawing
// states and target come back when the paint ends.
#pragma once

#include <cstdint>
#include <memory>

class CWindowPaint {
  public:
    CWindowPaint(int32_t w, int32_t h);
    ~CWindowPaint();
    CWindowPaint(const CWindowPaint&) = delete;
    CWindowPaint& operator=(const CWindowPaint&) = delete;

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// A picture shown whole, stretched into (x, y, w, h) of the painted area.
void GR_PaintPicture(int32_t tex, double x, double y, double w, double h);
