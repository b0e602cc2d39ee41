// The display and the game window as the game sees them: full screen and style, the saved windowed
// geometry, the region the game draws and its scale in the window, the display mode, and the ways
// of the mouse between the screen, the region and the room.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform_Types.h"
#include "graphics/Room_Views.h"
// The runner starts the display and reaches full screen, the cursor and the room start through its hooks.
#include "core/Run_Hooks.h"

// Swap effects a reset asks the device for: copy normally, discard with multisampling.
constexpr int32_t kSwapDiscard = 1;
constexpr int32_t kSwapCopy = 3;
// The drawing area the device starts with.
constexpr int32_t kStartDrawingWidth = 640, kStartDrawingHeight = 480;
// The region before the first room sets it.
constexpr int32_t kStartRegionSize = 8;

struct DisplayState {
    bool fullScreen = false;
    // Set while the geometry is being applied: no capture, no minimum size in the way.
    bool applying = false;
    bool sizeable = false;
    bool showBorder = true;
    bool showIcons = true;
    bool stayOnTop = false;
    // The client area while windowed, kept across full screen and style changes.
    PlatformRect client;
    bool clientSaved = false;
    int32_t regionW = kStartRegionSize, regionH = kStartRegionSize;
    // Above 0 a fixed factor, 0 stretched over the client area, below 0 the largest factor that fits.
    double regionScale = 1;
    bool cursorShown = true;
    int32_t windowColor = 0xFFFFFF;

    bool synchronise = false;
    int32_t multisample = 0; // 0, 2, 4 or 8
    int32_t swapEffect = kSwapCopy;
    bool resetRequested = false;
    bool redrawing = false; // screen_redraw is drawing the room
};

DisplayState& Display();

// Saves the windowed client area, unless full screen or applying.
void Display_CaptureGeometry();
// Gives the window its full screen, style and saved client area.
void Display_ApplyGeometry();
void Display_SetBorder(bool shown);
void Display_SetIcons(bool shown);
void Display_SetSizeable(bool sizeable);
void Display_SetStayOnTop(bool onTop);
void Display_SetWindowColor(int32_t color);

// The client area now: in full screen the saved windowed one is what position and size calls change.
PlatformRect Display_ClientRect();
// Moves or sizes the client area; a fixed positive scale replaces the size by the scaled region.
void Display_SetClientPosition(int32_t x, int32_t y);
void Display_SetClientSize(int32_t w, int32_t h);
void Display_SetClientRect(int32_t x, int32_t y, int32_t w, int32_t h);
void Display_Center();
// The scaled region (or the region when the scale is not positive), centred on the display.
void Display_Default();
// A width or height of 0 or less is left as it is. With a positive scale, adapt sizes the client
// area to the scaled region; without, the client area only grows to it.
void Display_SetRegionSize(int32_t w, int32_t h, bool adapt);
void Display_SetRegionScale(double scale, bool adapt);
// The device's drawing area, cut to the display size.
void Display_SetDrawingArea(int32_t w, int32_t h);

// The scale the picture is shown with now: full screen keeps the aspect of a stretched region, as
// the device presents it.
double Display_ShownScale();
// A point of the client area to the region, and a region point to the screen.
RPointD Display_WindowToRegion(RPointD client);
void Display_RegionToScreen(RPointD region, int32_t& sx, int32_t& sy);
// The mouse (as last known to the window) in the region.
RPointD Display_MouseRegion();

// Display modes. A value of 0 or less keeps that property of the current mode.
struct RDisplayMode {
    int32_t w = 0, h = 0, frequency = 0, depth = 0;
};
RDisplayMode Display_CurrentMode();
RDisplayMode Display_ResolveMode(const RDisplayMode& current, int32_t w, int32_t h, int32_t frequency,
                                 int32_t depth);
bool Display_TestMode(int32_t w, int32_t h, int32_t frequency, int32_t depth);
// Chooses the mode and resets the device; false when the display has no such mode.
bool Display_SetMode(int32_t w, int32_t h, int32_t frequency, int32_t depth);
// The game settings' codes: depth 1 -> 16, 2 -> 32; resolution 1..6 -> 320x240 .. 1600x1200;
// frequency 1..5 -> 60, 70, 85, 100, 120. Other codes: 0 (unchanged).
int32_t Display_SettingDepth(int32_t code);
void Display_SettingResolution(int32_t code, int32_t& w, int32_t& h);
int32_t Display_SettingFrequency(int32_t code);

// A device reset at the end of the frame; aa 2, 4 or 8 asks for that multisampling, else none.
void Display_RequestReset(int32_t aa);
void Display_SetSynchronization(bool on);
// Writes the rectangle of the drawing area to the file (".png": PNG with every alpha 255, else a
// 32-bit BMP). An empty name is a game error; a failed write is not.
void Display_ScreenSave(const std::string& fname, int32_t x, int32_t y, int32_t w, int32_t h);
// Blocks until the next refresh of the display.
void Display_WaitVSync();
