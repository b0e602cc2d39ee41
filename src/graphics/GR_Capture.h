// Copies of what has been drawn: a rectangle of the drawing area as an image.
#pragma once

#include <cstdint>

struct TBitmap32;

// The rectangle (x, y, w, h) of the drawing area as it is now, before the frame is presented. The
// corner is moved to at least (0, 0) and the size cut to the drawing area; every alpha stays as it
// was drawn. False (out emptied) when there is no device or nothing of the rectangle is left.
bool GR_ScreenCapture(int32_t x, int32_t y, int32_t w, int32_t h, TBitmap32& out);
