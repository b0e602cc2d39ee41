// The borderless window that shows the loading picture and its progress bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform_Types.h"

struct LoadWindowSetup {
    // The picture; the window takes its size. Without one a plain dark 400 x 100 picture is used.
    PlatformImage image;
    // Bar pictures; without them plain bars are drawn.
    PlatformImage emptyBar, fullBar;
    bool showBar = true;
    // The full bar is stretched to its width (else clipped to it).
    bool scaleFullBar = true;
    // See-through where the picture has the colour of its pixel (0, h - 1).
    bool transparent = false;
    // Opacity 0-255; 255 is opaque.
    int32_t alpha = 255;
    // Draws the progress text as a label: white with a dark shadow, 13 px, left-aligned with the
    // empty bar's left margin and directly above the bar (its lowest row, shadow included, sits on
    // the line 32 px above the window's bottom, where the bar's top edge is), clipped to the window.
    // Without a usable font (DejaVu Sans or Liberation Sans) it is left out.
    bool showLabel = false;
};

// Creates the window centred on the desktop, draws progress 0 and shows it. The pictures are
// copied. False only when no window at all could be made (the game may load without one).
bool Platform_LoadWindowShow(const LoadWindowSetup& setup);
// Redraws the bars for percent (0-100) and the label with text, and pumps waiting messages.
void Platform_LoadWindowSetProgress(int32_t percent, const std::string& text);
// Destroys the window; safe to call when none is shown.
void Platform_LoadWindowHide();
bool Platform_LoadWindowShown();

// The picture last drawn (BGRA, top-down), as the window shows it; for tests and diagnostics.
bool Platform_LoadWindowPixels(std::vector<uint8_t>& bgra, int32_t& w, int32_t& h);
// The empty and the full bar as last laid out, in window coordinates (w 0 when hidden).
void Platform_LoadWindowBars(PlatformRect& empty, PlatformRect& full);
