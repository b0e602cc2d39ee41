// A window of the runner's own beside the game window (the game information or a splash in a window of
// their own), painted by the runner in main memory and copied to the window. One at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IPlatformInput;

struct AuxWindowSetup {
    std::string caption;
    // A negative coordinate centres the window that way on the desktop.
    int32_t x = -1, y = -1;
    int32_t w = 640, h = 480; // client size
    bool border = true, sizeable = false, onTop = false;
    // Covers the desktop without a border; position and size are then the desktop's.
    bool fullScreen = false;
    bool cursor = true;
};

// Opens it (closing one that was open) and shows it; false when no window could be made.
bool Platform_AuxWindowOpen(const AuxWindowSetup& setup);
void Platform_AuxWindowClose();
bool Platform_AuxWindowShown();
void Platform_AuxWindowClientSize(int32_t& w, int32_t& h);
void Platform_AuxWindowSetClientSize(int32_t w, int32_t h);
// Shows a picture (BGRA, top-down) of the client size; a picture of another size is placed top-left.
void Platform_AuxWindowShowPicture(const uint8_t* bgra, int32_t w, int32_t h);
// The picture last shown, as the window shows it; false when no window is open.
bool Platform_AuxWindowPixels(std::vector<uint8_t>& bgra, int32_t& w, int32_t& h);
// Where its keys, mouse presses (in its client coordinates), wheel and close button go; null drops them.
// Real input only: a script's input goes to the game window's sink.
void Platform_AuxWindowSetSink(IPlatformInput* sink);
