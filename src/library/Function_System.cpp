// The process, the window and the desktop as game code reaches them: sleeping, the clipboard, the
// window handle, the application title, the program priority, and the platform queries, which answer
// for Linux.
#include "platform/Platform_Gpu.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_System.h"
#include "core/Run_Clock.h"
#include "script/Function_Args.h"
#include "script/Variable_BuiltIn.h"

#include <algorithm>

namespace {

// What os_type and os_device say here: the values of the constants os_linux and device_ios_unknown.
constexpr double kOsType = 6;
constexpr double kOsDevice = -1;
// The longest sleep taken, in microseconds (over 31 years): keeps the count within its integer.
constexpr double kLongestSleep = 1e15;

ZV_FUNCTION(f_sleep) {
    const double us = CArgs{args, argc}.Real(0) * 1000.0;
    if (!(us > 0)) return;
    Run_Sleep(Value_Round(std::min(us, kLongestSleep)));
}

ZV_FUNCTION(f_clipboard_has_text) {
    result.SetReal(Platform_ClipboardHasText());
}
ZV_FUNCTION(f_clipboard_get_text) {
    result.SetString(Platform_ClipboardGetText());
}
ZV_FUNCTION(f_clipboard_set_text) {
    Platform_ClipboardSetText(CArgs{args, argc}.StdStr(0));
}

ZV_FUNCTION(f_window_handle) {
    result.SetReal(double(Platform_WindowHandle()));
}
ZV_FUNCTION(f_set_application_title) {
    CArgs a{args, argc};
    if (a.IsString(0)) Platform_SetApplicationTitle(a.StdStr(0));
}
ZV_FUNCTION(f_set_program_priority) {
    Platform_SetPriority(CArgs{args, argc}.Int32(0));
}

ZV_FUNCTION(f_Wexa_GetPlatform) {
    result.SetReal(kOsType);
}
ZV_FUNCTION(f_Wexa_GetDevice) {
    result.SetReal(kOsDevice);
}
ZV_FUNCTION(f_Wexa_GetDomain) {
    result.SetString("unknown");
}
ZV_FUNCTION(f_Wexa_EnableAlphaBlend) {
    CArgs a{args, argc};
    if (argc == 1 && !a.IsString(0)) Platform_GpuSetBlendEnabled(a.RoundedBool(0));
}
// Calls meant for other platforms (web pages, timers, touch-screen keys): accepted, nothing done.
ZV_FUNCTION(f_Wexa_Nothing) {}

const RFunctionEntry kSystemFunctions[] = {
    {"sleep", 1, f_sleep},
    {"clipboard_has_text", 0, f_clipboard_has_text},
    {"clipboard_get_text", 0, f_clipboard_get_text},
    {"clipboard_set_text", 1, f_clipboard_set_text},
    {"window_handle", 0, f_window_handle},
    {"set_application_title", 1, f_set_application_title},
    {"set_program_priority", 1, f_set_program_priority},
    {"Wexa_GetPlatform", 0, f_Wexa_GetPlatform},
    {"Wexa_GetDevice", 0, f_Wexa_GetDevice},
    {"Wexa_GetDomain", 0, f_Wexa_GetDomain},
    {"Wexa_EnableAlphaBlend", 1, f_Wexa_EnableAlphaBlend},
    {"Wexa_OpenURL", 1, f_Wexa_Nothing},
    {"Wexa_OpenURL_ext", 2, f_Wexa_Nothing},
    {"Wexa_OpenURL_full", 3, f_Wexa_Nothing},
    {"Wexa_GetTimer", 0, f_Wexa_Nothing},
    {"Wexa_AddVirtualKey", 5, f_Wexa_Nothing},
    {"Wexa_DeleteVirtualKey", 1, f_Wexa_Nothing},
    {"Wexa_ShowVirtualKey", 1, f_Wexa_Nothing},
    {"Wexa_HideVirtualKey", 1, f_Wexa_Nothing},
};

bool GetOsType(CInstance*, int32_t, RValue& out) {
    out.SetReal(kOsType);
    return true;
}
bool GetOsDevice(CInstance*, int32_t, RValue& out) {
    out.SetReal(kOsDevice);
    return true;
}

const RBuiltinAccessor kSystemVariables[] = {
    {"os_type", GetOsType, nullptr},
    {"os_device", GetOsDevice, nullptr},
};

// What os_type, os_device and os_browser may say, and the kinds of control that games written for
// other platforms name; here only os_linux and device_ios_unknown ever come up.
const RConstantEntry kSystemConstants[] = {
    {"os_unknown", -1},
    {"os_win32", 0},
    {"os_win64", 1},
    {"os_macosx", 2},
    {"os_psp", 3},
    {"os_ios", 4},
    {"os_android", 5},
    {"os_linux", 6},
    {"device_ios_unknown", -1},
    {"device_ios_iphone", 0},
    {"device_ios_iphone_retina", 1},
    {"device_ios_ipad", 2},
    {"browser_not_a_browser", -1},
    {"browser_unknown", 0},
    {"browser_ie", 1},
    {"browser_firefox", 2},
    {"browser_chrome", 3},
    {"browser_safari", 4},
    {"browser_safari_mobile", 5},
    {"browser_opera", 6},
    {"text_type", 0},
    {"button_type", 1},
    {"input_type", 2},
};

} // namespace

ZV_FUNCTION_FAMILY(System, kSystemFunctions);
ZV_CONSTANT_FAMILY(System, kSystemConstants);
ZV_VARIABLE_FAMILY(System, kSystemVariables);
