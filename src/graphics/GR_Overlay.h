// Painting and showing a panel that covers a window (the game information, a splash): inside the game
// window, where the game waits while it is up, or in a window of the runner's own, where the game waits
// only for a modal one. A panel paints the whole window in its own pixels, flat, whatever the game left
// set; the game's drawing states and target come back when the paint ends.
#pragma once

#include "platform/Platform_AuxWindow.h"

#include <cstdint>
#include <memory>

class IRunOverlay;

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

// The game's last presented picture, kept while a window is painted over it.
class CLastPicture {
  public:
    CLastPicture();
    ~CLastPicture();
    CLastPicture(const CLastPicture&) = delete;
    CLastPicture& operator=(const CLastPicture&) = delete;
    // Fills the painted area with it (black when there is none).
    void Paint(int32_t w, int32_t h) const;

  private:
    int32_t tex_ = -1;
};

// A picture shown whole, stretched into (x, y, w, h) of the painted area.
void GR_PaintPicture(int32_t tex, double x, double y, double w, double h);

// Shows the panel until it closes: inside the game window when inGame, else in a window of its own set
// up as `own`, holding the game when modal. A window of its own that does not hold the game stays up,
// painted each frame, until it closes or another takes its place. False when the game must end.
bool GR_ShowPanel(std::unique_ptr<IRunOverlay> panel, bool inGame, const AuxWindowSetup& own, bool modal);
