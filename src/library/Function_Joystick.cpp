// Joysticks as game code polls them. Every call polls the device afresh; id 2 is the second joystick
// and every other id the first.
#include "platform/Platform_Joystick.h"
#include "script/Function_Args.h"

#include <string>

namespace {

// Only an argument of exactly 2 selects the second joystick. 0, 3, negative numbers and any other
// value select joystick 1.
int32_t JoystickId(const CArgs& a) {
    return a.Int(0) == 2 ? 2 : 1;
}

// Reads the device again on every call. A false result means the joystick could not be read, and
// the caller then must not use the state.
bool Poll(const CArgs& a, PlatformJoystickState& state) {
    return Platform_JoystickPoll(JoystickId(a), state);
}

ZV_FUNCTION(f_joystick_exists) {
    PlatformJoystickState js;
    // The poll's success alone gives 1 or 0. The polled state is thrown away.
    result.SetReal(Poll(CArgs{args, argc}, js));
}

ZV_FUNCTION(f_joystick_name) {
    PlatformJoystickInfo info;
    // When the device info cannot be read, the name is the empty string.
    result.SetString(Platform_JoystickInfo(JoystickId(CArgs{args, argc}), info) ? info.name : std::string());
}
ZV_FUNCTION(f_joystick_axes) {
    PlatformJoystickInfo info;
    result.SetReal(Platform_JoystickInfo(JoystickId(CArgs{args, argc}), info) ? info.axes : 0);
}
ZV_FUNCTION(f_joystick_buttons) {
    PlatformJoystickInfo info;
    result.SetReal(Platform_JoystickInfo(JoystickId(CArgs{args, argc}), info) ? info.buttons : 0);
}
ZV_FUNCTION(f_joystick_has_pov) {
    PlatformJoystickInfo info;
    result.SetReal(Platform_JoystickInfo(JoystickId(CArgs{args, argc}), info) && info.hasPov);
}

// The keypad key that lies in the stick's direction: 7 8 9 above 4 5 6 above 1 2 3, from 96 for 0.
ZV_FUNCTION(f_joystick_direction) {
    constexpr int32_t kKeypadZero = 96;
    PlatformJoystickState js;
    // When the stick cannot be polled, the result is the centre key, 96 + 5 = 101, which is keypad
    // 5.
    if (!Poll(CArgs{args, argc}, js)) {
        result.SetReal(kKeypadZero + 5);
        return;
    }
    const uint32_t x = js.axis[0], y = js.axis[1];
    // Row and column offsets add to the keypad digit. For example, x above kJoystickHigh with y
    // below kJoystickLow gives 96 + 6 + 3 = 105, which is keypad 9. Both axes between the limits
    // give 96 + 3 + 2 = 101.
    const int32_t row = y < kJoystickLow ? 6 : y > kJoystickHigh ? 0 : 3;
    const int32_t column = x < kJoystickLow ? 1 : x > kJoystickHigh ? 3 : 2;
    result.SetReal(kKeypadZero + row + column);
}

ZV_FUNCTION(f_joystick_check_button) {
    CArgs a{args, argc};
    const int64_t button = a.Int(1);
    PlatformJoystickState js;
    // Buttons 1 to 32 map to bits 0 to 31, so button 3 reads bit 2. An out-of-range button or a
    // failed poll leaves result as supplied.
    if (button < 1 || button > 32 || !Poll(a, js)) return;
    result.SetReal((js.buttons >> (button - 1)) & 1u);
}

// Positions 0-65535 as -1 to about 1.
template <int Axis> ZV_FUNCTION(f_joystick_pos) {
    PlatformJoystickState js;
    if (!Poll(CArgs{args, argc}, js)) return;
    // For example, 0 gives -1, 32767 gives 0, and 65535 gives about 1.00003.
    result.SetReal(double(js.axis[Axis]) / 32767.0 - 1.0);
}

ZV_FUNCTION(f_joystick_pov) {
    PlatformJoystickState js;
    // The POV reading is in hundredths of a degree, so 9000 gives 90.
    const double degrees = Poll(CArgs{args, argc}, js) ? js.pov / 100.0 : -1.0;
    // A failed poll, or any reading above 36000 (for example 65535, which is 655.35 degrees),
    // gives -1.
    result.SetReal(degrees > 360 ? -1.0 : degrees);
}

// The six axis functions share one template, instantiated with axis indices 0 to 5.
const RFunctionEntry kJoystickFunctions[] = {
    {"joystick_exists", 1, f_joystick_exists},
    {"joystick_name", 1, f_joystick_name},
    {"joystick_axes", 1, f_joystick_axes},
    {"joystick_buttons", 1, f_joystick_buttons},
    {"joystick_has_pov", 1, f_joystick_has_pov},
    {"joystick_direction", 1, f_joystick_direction},
    {"joystick_check_button", 2, f_joystick_check_button},
    {"joystick_xpos", 1, f_joystick_pos<0>},
    {"joystick_ypos", 1, f_joystick_pos<1>},
    {"joystick_zpos", 1, f_joystick_pos<2>},
    {"joystick_rpos", 1, f_joystick_pos<3>},
    {"joystick_upos", 1, f_joystick_pos<4>},
    {"joystick_vpos", 1, f_joystick_pos<5>},
    {"joystick_pov", 1, f_joystick_pov},
};

} // namespace

ZV_FUNCTION_FAMILY(Joystick, kJoystickFunctions);
