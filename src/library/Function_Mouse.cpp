// The mouse buttons and wheel as game code polls them, and waiting for a button.
#include "platform/Platform_Input.h"
#include "core/Run_Global.h"
#include "script/Function_Args.h"

#include <array>

namespace {

constexpr int64_t kAnyButton = -1;
constexpr int64_t kNoButton = 0;

// Buttons 1 left, 2 right, 3 middle; -1 and 0 ask about all three ("any", "none").
bool CheckButton(const std::array<uint8_t, 4>& flags, int64_t button) {
    if (button == kAnyButton || button == kNoButton) {
        const bool any = flags[1] || flags[2] || flags[3];
        return button == kAnyButton ? any : !any;
    }
    return button >= 1 && button <= 3 && flags[size_t(button)] != 0;
}

ZV_FUNCTION(f_mouse_check_button) {
    result.SetReal(CheckButton(Run_Global().Input.MouseHeld, CArgs{args, argc}.Int(0)));
}
ZV_FUNCTION(f_mouse_check_button_pressed) {
    result.SetReal(CheckButton(Run_Global().Input.MousePressed, CArgs{args, argc}.Int(0)));
}
ZV_FUNCTION(f_mouse_check_button_released) {
    result.SetReal(CheckButton(Run_Global().Input.MouseReleased, CArgs{args, argc}.Int(0)));
}
ZV_FUNCTION(f_mouse_wheel_up) {
    result.SetReal(Run_Global().Input.WheelUp);
}
ZV_FUNCTION(f_mouse_wheel_down) {
    result.SetReal(Run_Global().Input.WheelDown);
}
// Clicks already waiting are taken in first, so none of them arrives after the clearing.
ZV_FUNCTION(f_mouse_clear) {
    Platform_PumpMessages();
    Input_ClearButton(CArgs{args, argc}.Int32(0));
}
ZV_FUNCTION(f_mouse_wait) {
    Input_WaitButton();
}

const RFunctionEntry kMouseFunctions[] = {
    {"mouse_check_button", 1, f_mouse_check_button},
    {"mouse_check_button_pressed", 1, f_mouse_check_button_pressed},
    {"mouse_check_button_released", 1, f_mouse_check_button_released},
    {"mouse_wheel_up", 0, f_mouse_wheel_up},
    {"mouse_wheel_down", 0, f_mouse_wheel_down},
    {"mouse_clear", 1, f_mouse_clear},
    {"mouse_wait", 0, f_mouse_wait},
};

const RConstantEntry kMouseConstants[] = {
    {"mb_any", kAnyButton}, {"mb_none", kNoButton}, {"mb_left", 1}, {"mb_right", 2}, {"mb_middle", 3},
};

} // namespace

ZV_FUNCTION_FAMILY(Mouse, kMouseFunctions);
ZV_CONSTANT_FAMILY(Mouse, kMouseConstants);
