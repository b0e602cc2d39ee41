/*
 * Reads a rectangle of the device's drawing area into a 32-bit bitmap after cutting the rectangle
 * to that area.
 */
#include "graphics/GR_Capture.h"

#include "graphics/BM32_Bitmap.h"
#include "platform/Platform_Device.h"

#include <algorithm>

bool GR_ScreenCapture(int32_t x, int32_t y, int32_t w, int32_t h, TBitmap32& out) {
    out = TBitmap32{};
    if (!Platform_DeviceExists()) return false;
    int32_t dw = 0, dh = 0;
    Platform_DeviceGetDrawingArea(dw, dh);
    x = std::max(x, 0);
    y = std::max(y, 0);
    // std::min(x, dw) keeps the remainder from going negative: x 700 in a 640-wide area leaves w
    // at most 0, so the call fails.
    w = std::min(w, dw - std::min(x, dw));
    h = std::min(h, dh - std::min(y, dh));
    if (w <= 0 || h <= 0) return false;
    if (!Platform_DeviceReadPixels(x, y, w, h, out.s_data) || w <= 0 || h <= 0) {
        out = TBitmap32{};
        return false;
    }
    out.s_w = w;
    out.s_h = h;
    return true;
}
