/*
 * Keeps the window, region and device settings in one DisplayState and turns each setter into
 * platform window and device calls. Style changes follow one order: the windowed client area is
 * captured, the field changes, then Display_ApplyGeometry replays full screen, style and the saved
 * area while the applying flag holds off captures and the minimum size. While full screen,
 * position and size calls only change the saved area. Region size and scale go to the device
 * before the client area is adapted, and a requested device reset waits for
 * Display_FramePresented.
 */
#include "graphics/GR_Display.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/GR_Capture.h"
#include "graphics/Graphics_Texts.h"
#include "graphics/GR_Surface.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"
#include "world/Room_Class.h"
#include "core/Run_Error.h"
#include "core/Run_State.h"

#include <algorithm>
#include <cmath>
#include <fstream>

DisplayState& Display() {
    return g_Run->Get<DisplayState>();
}

namespace {

// Rounds to nearest with the current rounding mode, ties to even by default: 320 * 1.5 gives 480,
// 5 * 0.5 gives 2.
int32_t Scaled(int32_t size, double scale) {
    return int32_t(std::nearbyint(size * scale));
}

// The client area the window has, or will have again when it leaves full screen.
PlatformRect WindowedClient() {
    const DisplayState& d = Display();
    // In full screen the platform rect is the full-screen one, so the saved windowed area is used;
    // before any save the platform rect is all there is.
    if (d.fullScreen && d.clientSaved) return d.client;
    return Platform_WindowGetClientRect();
}

// In full screen the new geometry is kept for the return to the window.
void PlaceClient(int32_t x, int32_t y, int32_t w, int32_t h) {
    DisplayState& d = Display();
    // The window itself is left alone in full screen; Display_ApplyGeometry places the saved area
    // when full screen ends.
    if (d.fullScreen) {
        d.client = {x, y, w, h};
        d.clientSaved = true;
        return;
    }
    Platform_WindowSetClientRect(x, y, w, h);
}

// The player cannot make a fixed-scale window smaller than the scaled region.
void UpdateResizeGuard() {
    const DisplayState& d = Display();
    // During Display_ApplyGeometry the minimum stays 0 so the restored rect is not blocked;
    // ApplyGeometry calls this again once the flag is cleared.
    if (d.applying) return;
    // Region 320x240 at scale 2 gives a minimum of 640x480; a scale of 0 or below removes the
    // minimum.
    if (d.regionScale > 0)
        Platform_WindowSetMinimumClientSize(Scaled(d.regionW, d.regionScale),
                                            Scaled(d.regionH, d.regionScale));
    else
        Platform_WindowSetMinimumClientSize(0, 0);
}

void PushRegion() {
    const DisplayState& d = Display();
    Platform_DeviceSetRegion(d.regionW, d.regionH, d.regionScale);
    UpdateResizeGuard();
}

void AdaptClient(bool adapt) {
    const DisplayState& d = Display();
    // Only a fixed factor gives a size to aim for; stretched and fitted scales leave the client
    // area as it is.
    if (!(d.regionScale > 0)) return;
    int32_t sw = Scaled(d.regionW, d.regionScale), sh = Scaled(d.regionH, d.regionScale);
    PlatformRect r = WindowedClient();
    // Without adapt each side only grows: client 800x500 with a scaled region of 640x480 stays
    // 800x500, while 600x400 becomes 640x480.
    if (adapt)
        PlaceClient(r.x, r.y, sw, sh);
    else
        PlaceClient(r.x, r.y, std::max(r.w, sw), std::max(r.h, sh));
}

void Invalidate() {
    if (Platform_DeviceExists()) Platform_DeviceRepaint();
}

// The device is never lost; a reset brings it in line with the display and the settings again.
void ResetDevice() {
    DisplayState& d = Display();
    if (!Platform_DeviceExists()) return;
    // Surfaces do not outlive a reset.
    Surface_FreeAll();
    // A level the driver cannot give means no multisampling, copied presents.
    if (Platform_DeviceSetMultisample(d.multisample) != d.multisample) {
        d.multisample = 0;
        d.swapEffect = kSwapCopy;
    }
    int32_t w = 0, h = 0;
    Platform_DeviceGetDrawingArea(w, h);
    // The device's own area goes back through Display_SetDrawingArea, so it is cut to the desktop
    // size again after a mode change.
    Display_SetDrawingArea(w, h);
    Platform_DeviceSetVSync(d.synchronise);
}

} // namespace

void Display_CaptureGeometry() {
    DisplayState& d = Display();
    // Full screen has no windowed rect to read, and while applying the rect is changing; both keep
    // the last saved area.
    if (d.fullScreen || d.applying || !Platform_WindowExists()) return;
    d.client = Platform_WindowGetClientRect();
    d.clientSaved = true;
}

void Display_ApplyGeometry() {
    DisplayState& d = Display();
    if (!Platform_WindowExists()) return;
    // While set, Display_CaptureGeometry and UpdateResizeGuard do nothing, so the minimum cleared
    // next stays 0 until the saved rect is placed.
    d.applying = true;
    Platform_WindowSetMinimumClientSize(0, 0);
    // Full screen is always borderless, whatever showBorder says.
    Platform_WindowSetBorder(d.showBorder && !d.fullScreen);
    Platform_WindowSetIcons(d.showIcons);
    Platform_WindowSetSizeable(d.sizeable);
    Platform_WindowSetFullScreen(d.fullScreen);
    if (!d.fullScreen && d.clientSaved)
        Platform_WindowSetClientRect(d.client.x, d.client.y, d.client.w, d.client.h);
    d.applying = false;
    UpdateResizeGuard();
    Invalidate();
}

void Display_SetFullScreen(bool on) {
    DisplayState& d = Display();
    if (d.fullScreen == on) return;
    // Capture runs while the old mode still holds: going full screen saves the windowed rect, and
    // coming back skips it because fullScreen is still true.
    Display_CaptureGeometry();
    d.fullScreen = on;
    Display_ApplyGeometry();
}

bool Display_FullScreen() {
    return Display().fullScreen;
}

void Display_SetBorder(bool shown) {
    Display_CaptureGeometry();
    Display().showBorder = shown;
    Display_ApplyGeometry();
}

void Display_SetIcons(bool shown) {
    Display_CaptureGeometry();
    Display().showIcons = shown;
    Display_ApplyGeometry();
}

void Display_SetSizeable(bool sizeable) {
    Display_CaptureGeometry();
    Display().sizeable = sizeable;
    Display_ApplyGeometry();
}

void Display_SetStayOnTop(bool onTop) {
    // Display_ApplyGeometry does not replay stay-on-top, so it goes straight to the window.
    Display().stayOnTop = onTop;
    Platform_WindowSetStayOnTop(onTop);
}

void Display_SetWindowColor(int32_t color) {
    Display().windowColor = color;
    Platform_DeviceSetWindowColor(color);
    Invalidate();
}

void Display_SetCursor(int32_t cursor) {
    // Only -1 counts as hidden; every other value counts as shown and is passed on unchanged.
    Display().cursorShown = cursor != -1;
    Platform_WindowSetCursor(cursor);
}

PlatformRect Display_ClientRect() {
    // Always the platform rect, even in full screen, unlike the position and size setters.
    return Platform_WindowGetClientRect();
}

void Display_SetClientPosition(int32_t x, int32_t y) {
    PlatformRect r = WindowedClient();
    PlaceClient(x, y, r.w, r.h);
}

void Display_SetClientSize(int32_t w, int32_t h) {
    PlatformRect r = WindowedClient();
    Display_SetClientRect(r.x, r.y, w, h);
}

void Display_SetClientRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    const DisplayState& d = Display();
    // A fixed scale overrides the requested size: region 320x240 at scale 2 always gives 640x480.
    if (d.regionScale > 0) {
        w = Scaled(d.regionW, d.regionScale);
        h = Scaled(d.regionH, d.regionScale);
    }
    PlaceClient(x, y, w, h);
}

void Display_Center() {
    PlatformRect r = WindowedClient();
    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    // Integer halving: a 1920-wide desktop and a 641-wide client give x 639; a client wider than
    // the desktop gets a negative corner.
    PlaceClient((dw - r.w) / 2, (dh - r.h) / 2, r.w, r.h);
}

void Display_Default() {
    const DisplayState& d = Display();
    // Region 320x240 at scale 2 on a 1920x1080 desktop gives 640x480 at (640, 300); with scale 0
    // or below the unscaled region is used.
    int32_t w = d.regionW, h = d.regionH;
    if (d.regionScale > 0) {
        w = Scaled(w, d.regionScale);
        h = Scaled(h, d.regionScale);
    }
    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    PlaceClient((dw - w) / 2, (dh - h) / 2, w, h);
}

void Display_SetRegionSize(int32_t w, int32_t h, bool adapt) {
    DisplayState& d = Display();
    if (w > 0) d.regionW = w;
    if (h > 0) d.regionH = h;
    PushRegion();
    AdaptClient(adapt);
    Invalidate();
}

void Display_SetRegionScale(double scale, bool adapt) {
    Display().regionScale = scale;
    PushRegion();
    AdaptClient(adapt);
    Invalidate();
}

void Display_RoomStart(const CRoom& room) {
    if (!Platform_DeviceExists()) return;
    int64_t w = room.r_width, h = room.r_height;
    if (room.r_enableviews) {
        // Views on: the region covers every visible port, starting from kStartRegionSize, so with
        // no visible view it stays that size.
        w = h = kStartRegionSize;
        for (const CView& v : room.r_view) {
            if (!v.visible) continue;
            w = std::max<int64_t>(w, int64_t(v.xport) + v.wport);
            h = std::max<int64_t>(h, int64_t(v.yport) + v.hport);
        }
    }
    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    // max(dw, 1) keeps the clamp's bounds ordered when the desktop reports a size of 0.
    w = std::clamp<int64_t>(w, 1, std::max(dw, 1));
    h = std::clamp<int64_t>(h, 1, std::max(dh, 1));
    const DisplayState& d = Display();
    // The same region as before does nothing, so the window is not recentred on every room start.
    if (w == d.regionW && h == d.regionH) return;
    Display_SetRegionSize(int32_t(w), int32_t(h), true);
    Display_Default();
    Display_SetDrawingArea(int32_t(w), int32_t(h));
}

void Display_SetDrawingArea(int32_t w, int32_t h) {
    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    Platform_DeviceSetDrawingArea(std::min(w, dw), std::min(h, dh));
}

double Display_ShownScale() {
    const DisplayState& d = Display();
    // A stretched region in full screen is reported as -1, the fitting case; every other scale
    // passes as stored.
    return d.regionScale == 0 && d.fullScreen ? -1 : d.regionScale;
}

RPointD Display_WindowToRegion(RPointD client) {
    const DisplayState& d = Display();
    PlatformRect c = Platform_WindowGetClientRect();
    return Mouse_WindowToRegion(client, c.w, c.h, d.regionW, d.regionH, Display_ShownScale());
}

void Display_RegionToScreen(RPointD region, int32_t& sx, int32_t& sy) {
    const DisplayState& d = Display();
    PlatformRect c = Platform_WindowGetClientRect();
    double s = Display_ShownScale();
    // Stretched: each axis scales on its own, so region x 10 of 320 in a 640-wide client lands at
    // c.x + 20.
    if (s == 0) {
        sx = c.x + int32_t(std::nearbyint(region.x * std::max(c.w, 1) / d.regionW));
        sy = c.y + int32_t(std::nearbyint(region.y * std::max(c.h, 1) / d.regionH));
        return;
    }
    // Fitting: the smaller ratio, e.g. client 1920x1080 and region 320x240 gives min(6, 4.5) =
    // 4.5.
    if (s < 0) s = std::min(double(c.w) / d.regionW, double(c.h) / d.regionH);
    // The picture is centred with whole-pixel offsets, halved towards zero.
    sx = c.x + c.w / 2 + int32_t(std::nearbyint(region.x * s)) - Scaled(d.regionW, s) / 2;
    sy = c.y + c.h / 2 + int32_t(std::nearbyint(region.y * s)) - Scaled(d.regionH, s) / 2;
}

RPointD Display_MouseRegion() {
    int32_t x = 0, y = 0;
    Platform_MouseGetWindowPosition(x, y);
    return Display_WindowToRegion({double(x), double(y)});
}

RDisplayMode Display_CurrentMode() {
    RDisplayMode m;
    Platform_DesktopSize(m.w, m.h);
    m.frequency = Platform_DesktopFrequency();
    m.depth = Platform_DesktopColorDepth();
    return m;
}

RDisplayMode Display_ResolveMode(const RDisplayMode& current, int32_t w, int32_t h, int32_t frequency,
                                 int32_t depth) {
    // Each value above 0 wins: (0, 0, 75, 0) on a 1920x1080, 60 Hz, 32-bit desktop gives 1920x1080
    // at 75 Hz and 32 bits.
    return {w > 0 ? w : current.w, h > 0 ? h : current.h, frequency > 0 ? frequency : current.frequency,
            depth > 0 ? depth : current.depth};
}

bool Display_TestMode(int32_t w, int32_t h, int32_t frequency, int32_t depth) {
    RDisplayMode m = Display_ResolveMode(Display_CurrentMode(), w, h, frequency, depth);
    return Platform_DisplayHasMode(m.w, m.h, m.frequency, m.depth);
}

bool Display_SetMode(int32_t w, int32_t h, int32_t frequency, int32_t depth) {
    RDisplayMode m = Display_ResolveMode(Display_CurrentMode(), w, h, frequency, depth);
    // A refused mode leaves the device as it is; only a set mode is followed by a reset, which
    // cuts the drawing area to the new desktop.
    if (!Platform_DisplaySetMode(m.w, m.h, m.frequency, m.depth)) return false;
    ResetDevice();
    return true;
}

int32_t Display_SettingDepth(int32_t code) {
    return code == 1 ? 16 : code == 2 ? 32 : 0;
}

void Display_SettingResolution(int32_t code, int32_t& w, int32_t& h) {
    static constexpr int32_t kSizes[][2] = {{320, 240},  {640, 480},   {800, 600},
                                            {1024, 768}, {1280, 1024}, {1600, 1200}};
    w = h = 0;
    // Codes index kSizes from 1; outside 1..6 both sides stay 0, which Display_ResolveMode reads
    // as keeping the current size.
    if (code < 1 || code > 6) return;
    w = kSizes[code - 1][0];
    h = kSizes[code - 1][1];
}

int32_t Display_SettingFrequency(int32_t code) {
    static constexpr int32_t kRates[] = {60, 70, 85, 100, 120};
    return code >= 1 && code <= 5 ? kRates[code - 1] : 0;
}

void Display_RequestReset(int32_t aa) {
    DisplayState& d = Display();
    d.multisample = aa == 2 || aa == 4 || aa == 8 ? aa : 0;
    d.swapEffect = d.multisample ? kSwapDiscard : kSwapCopy;
    // Only a flag here; the reset itself runs in Display_FramePresented, after the frame is
    // presented.
    d.resetRequested = true;
}

void Display_FramePresented() {
    DisplayState& d = Display();
    if (!d.resetRequested) return;
    d.resetRequested = false;
    // The desktop mode is restored first, so the reset cuts the drawing area to the restored
    // desktop.
    Platform_DisplayRestoreMode();
    ResetDevice();
}

void Display_SetSynchronization(bool on) {
    Display().synchronise = on;
    Platform_DeviceSetVSync(on);
}

void Display_ScreenSave(const std::string& fname, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (fname.empty()) {
        ShowErrorInContext(GraphicsText::ScreenSaveEmptyName, false);
        return;
    }
    TBitmap32 bm;
    if (!GR_ScreenCapture(x, y, w, h, bm)) return;
    // Only the last four characters, lower-cased, pick the format: "shot.PNG" is PNG,
    // "shot.png.bmp" and "a.jpg" are BMP.
    std::string ext = fname.size() >= 4 ? fname.substr(fname.size() - 4) : "";
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".png") {
        // The drawing's own alpha is no transparency of the screen.
        for (size_t i = 3; i < bm.s_data.size(); i += 4) bm.s_data[i] = 255;
        TBitmap32_SavePNG(bm, fname);
        return;
    }
    std::vector<uint8_t> bytes = TBitmap32_ToBMP(bm);
    // A file that cannot be opened leaves the stream failed, and the write then does nothing.
    std::ofstream f(fname, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Display_WaitVSync() {
    // The next refresh by the display's rate; the swap interval itself only paces presents.
    int32_t rate = Platform_DesktopFrequency();
    int64_t period = 1000000 / (rate > 0 ? rate : 60);
    int64_t now = Platform_MicroTime();
    // Time left to the next period boundary: at 60 Hz the period is 16666 and now = 1,000,000
    // leaves 16666 - 40 = 16626.
    int64_t wait = period - now % period;
    // Rounds up to whole milliseconds so the sleep reaches the boundary: 16626 microseconds
    // becomes 17 ms.
    Platform_SleepMs(int32_t((wait + 999) / 1000));
}
