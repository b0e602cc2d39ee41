// Starting the graphics once the game data is read: the display mode the settings ask for, the
// window's style and region, the device, and the first frame.
#include "graphics/Font_Class.h"
#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "platform/Platform_Gpu.h"
#include "graphics/GR_Display.h"
#include "graphics/Graphics_Texts.h"
#include "graphics/GR_Surface.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Message.h"
#include "platform/Platform_Window.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"

#include <algorithm>
#include <string>

namespace {

void Tell(const std::string& text) {
    Platform_ShowMessage(Platform_WindowGetCaption(), text);
}

// The mode the settings ask for, and whether one was asked for at all.
bool WantedMode(const GameSettings& s, RDisplayMode& want) {
    want = RDisplayMode{};
    if (!s.SetResolution) return false;
    want.depth = Display_SettingDepth(s.ColorDepth);
    Display_SettingResolution(s.Resolution, want.w, want.h);
    want.frequency = Display_SettingFrequency(s.Frequency);
    return want.w > 0 || want.depth > 0 || want.frequency > 0;
}

bool CreateDevice(const GameSettings& s) {
    const int32_t depth = Platform_DesktopColorDepth();
    if (depth != 16 && depth != 32) {
        Tell(GraphicsText::ColorModeRequired);
        return false;
    }
    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    const bool vsync = (s.DeviceFlags & 1) != 0;
    if (!Platform_DeviceCreate(std::min(kStartDrawingWidth, dw), std::min(kStartDrawingHeight, dh), vsync)) {
        Tell(GraphicsText::DeviceFailed + Platform_LastError() + ")");
        return false;
    }
    // A new device knows nothing of the window's region and colour yet.
    DisplayState& d = Display();
    d.synchronise = vsync;
    Platform_DeviceSetRegion(d.regionW, d.regionH, d.regionScale);
    Platform_DeviceSetWindowColor(d.windowColor);
    Platform_DeviceClear(0, 1.0);
    return true;
}

} // namespace

bool Graphics_Init() {
    const GameSettings& s = Run_Global().Settings;
    Display() = DisplayState{};
    RDisplayMode want;
    bool switching = WantedMode(s, want);
    const int32_t depth = Platform_DesktopColorDepth();
    if (want.depth == 0 && depth != 16 && depth != 32) {
        if (!Platform_AskQuestion(Platform_WindowGetCaption(), GraphicsText::AskColorMode)) return false;
        want.depth = 16;
        switching = true;
    }
    // The chosen mode shows while the window is full screen; a mode the display lacks is no failure.
    if (switching) Display_SetMode(want.w, want.h, want.frequency, want.depth);

    if (!Platform_WindowExists() && !Platform_WindowCreate(kStartDrawingWidth, kStartDrawingHeight)) {
        Tell(GraphicsText::WindowFailed + Platform_LastError() + ")");
        return false;
    }
    Display_ApplyGeometry();
    Display_SetRegionSize(kStartRegionSize, kStartRegionSize, true);
    Display_SetRegionScale(s.Scaling / 100.0, true);
    Display_SetSizeable(s.Sizeable);
    Display_SetStayOnTop(s.StayOnTop);
    Display_SetWindowColor(s.WindowColor);
    Display_SetBorder(!s.NoBorder);
    Display_SetIcons(!s.NoButtons);
    Display_SetFullScreen(s.FullScreen);

    Trace("Init_Graphics :: GR_D3D_Init");
    if (!CreateDevice(s)) return false;
    Draw_ResetState();
    Draw_State().interpolate = s.Interpolate;
    Platform_GpuSetTextureFilter(s.Interpolate);
    Trace("Init_Graphics :: Background_InitTextures");
    Trace("Init_Graphics :: Sprite_InitTextures");
    GR_MakeGameTextures();
    Trace("Init_Graphics :: Background_FontTextures");
    Font_MakeAllTextures();
    Trace("Init_Graphics :: GR_D3D_Start_Frame");
    Platform_DeviceBeginFrame();
    Trace("Init_Graphics :: Finished");
    return true;
}

void Graphics_Shutdown() {
    if (Platform_DeviceExists()) Surface_FreeAll();
    Platform_DisplayRestoreMode();
    Platform_DeviceDestroy();
    Platform_WindowDestroy();
}
