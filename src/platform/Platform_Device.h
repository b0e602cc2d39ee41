// The OpenGL device on the main window: an offscreen picture the size of the drawing area, which
// each present scales into the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform_Types.h"

// Creates a 3.3 core context on the main window (Platform_WindowCreate first) and a render target
// of w x h. False with Platform_LastError set when no such context can be had.
bool Platform_DeviceCreate(int32_t w, int32_t h, bool vsync);
void Platform_DeviceDestroy();
bool Platform_DeviceExists();

// Size of the render target (the drawing area); its content is kept where the sizes overlap.
void Platform_DeviceSetDrawingArea(int32_t w, int32_t h);
void Platform_DeviceGetDrawingArea(int32_t& w, int32_t& h);
// The region the game draws (the picture that is scaled into the window) and its scale: above 0 a
// fixed factor, 0 stretched over the client area, below 0 the largest factor keeping the aspect.
// In full screen a scale of 0 keeps the aspect too.
void Platform_DeviceSetRegion(int32_t w, int32_t h, double scale);
void Platform_DeviceGetRegion(int32_t& w, int32_t& h, double& scale);
// Colour (0x00BBGGRR) of the window outside the presented picture.
void Platform_DeviceSetWindowColor(int32_t color);
void Platform_DeviceSetVSync(bool on);

// Makes the render target current for drawing (viewport = drawing area). The device's other calls
// leave the caller's OpenGL bindings, viewport and scissor as they found them.
void Platform_DeviceBeginFrame();
// Clears the whole render target (colour, depth 1, stencil 0); color is 0x00BBGGRR, alpha 0..1.
void Platform_DeviceClear(int32_t color, double alpha);
// Draws the drawing area into the window at the place Platform_PresentRect gives, fills the bands
// around it with the window colour and swaps. The presented picture is kept for read-back and repaint.
void Platform_DevicePresent();
// Shows the last presented picture again (after a resize or expose) without new drawing.
void Platform_DeviceRepaint();

// Pixels as BGRA, rows top-down. The last presented picture (drawing-area sized):
bool Platform_DeviceReadPresented(std::vector<uint8_t>& bgra, int32_t& w, int32_t& h);
// A rectangle of the render target as it is now (clipped to the drawing area; w, h updated).
bool Platform_DeviceReadPixels(int32_t x, int32_t y, int32_t& w, int32_t& h, std::vector<uint8_t>& bgra);

// Draws with this many samples per pixel from now on (0 for none); the picture starts black. Returns
// the count in force: 0 when the driver cannot give that many.
int32_t Platform_DeviceSetMultisample(int32_t samples);
// The sample counts the driver offers, as the sum of the supported ones among 2, 4 and 8.
int32_t Platform_DeviceMultisampleLevels();

// Where the picture lands in the window's client area now (region, scale, window size, full screen),
// for mapping the mouse into the region.
PlatformRect Platform_DeviceCurrentPresentRect();
// Where a region of rw x rh lands in a client area of cw x ch at scale s (see SetRegion).
PlatformRect Platform_PresentRect(int32_t cw, int32_t ch, int32_t rw, int32_t rh, double scale);

// Keeps Mesa's software driver loaded until exit, so that leak checkers do not see its unload as
// leaks. Test programs of sanitizer builds call it first; harmless elsewhere.
void Platform_PinGLDriver();
