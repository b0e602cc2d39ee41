// The keyboard as game code polls it: the flags the window's input capture keeps per key, the key map,
// the keys as the system sees them, Num Lock, keys the game strikes itself, and waiting for a key.
#include "platform/Platform_Input.h"
#include "core/Run_Global.h"
#include "script/Function_Args.h"

#include <algorithm>
#include <array>

namespace {

constexpr int64_t kNoKey = 0;
constexpr int64_t kAnyKey = 1;

// Codes 0 and 1 ask about every key at once ("no key", "any key"); 2-255 name one key.
bool CheckKey(const std::array<uint8_t, 256>& flags, int64_t key) {
    if (key == kNoKey || key == kAnyKey) {
        const bool any = std::any_of(flags.begin(), flags.end(), [](uint8_t f) { return f != 0; });
        return key == kAnyKey ? any : !any;
    }
    return key >= 2 && key <= 255 && flags[size_t(key)] != 0;
}

ZV_FUNCTION(f_keyboard_check) {
    result.SetReal(CheckKey(Run_Global().Input.KeyHeld, CArgs{args, argc}.Int(0)));
}
ZV_FUNCTION(f_keyboard_check_pressed) {
    result.SetReal(CheckKey(Run_Global().Input.KeyPressed, CArgs{args, argc}.Int(0)));
}
ZV_FUNCTION(f_keyboard_check_released) {
    result.SetReal(CheckKey(Run_Global().Input.KeyReleased, CArgs{args, argc}.Int(0)));
}
ZV_FUNCTION(f_keyboard_check_direct) {
    result.SetReal(Platform_KeyDirect(CArgs{args, argc}.Int32(0)));
}

ZV_FUNCTION(f_keyboard_set_map) {
    CArgs a{args, argc};
    Input_SetKeyMap(a.Int32(0), a.Int32(1));
}
ZV_FUNCTION(f_keyboard_get_map) {
    result.SetReal(Input_GetKeyMap(CArgs{args, argc}.Int32(0)));
}
ZV_FUNCTION(f_keyboard_unset_map) {
    Input_ResetKeyMap();
}

ZV_FUNCTION(f_keyboard_get_numlock) {
    result.SetReal(Platform_NumLock());
}
ZV_FUNCTION(f_keyboard_set_numlock) {
    Platform_SetNumLock(CArgs{args, argc}.Bool(0));
}

// The strokes arrive as typed keys when messages are next handled (io_handle, the next frame).
ZV_FUNCTION(f_keyboard_key_press) {
    Platform_SimulateKey(CArgs{args, argc}.Int32(0), true);
}
ZV_FUNCTION(f_keyboard_key_release) {
    Platform_SimulateKey(CArgs{args, argc}.Int32(0), false);
}

// Keys already waiting in the queue are taken in first, so none of them arrives after the clearing.
ZV_FUNCTION(f_keyboard_clear) {
    Platform_PumpMessages();
    Input_ClearKey(CArgs{args, argc}.Int32(0));
}
ZV_FUNCTION(f_io_handle) {
    Platform_PumpMessages();
}
ZV_FUNCTION(f_keyboard_wait) {
    Input_WaitKey();
}

const RFunctionEntry kKeyboardFunctions[] = {
    {"keyboard_check", 1, f_keyboard_check},
    {"keyboard_check_pressed", 1, f_keyboard_check_pressed},
    {"keyboard_check_released", 1, f_keyboard_check_released},
    {"keyboard_check_direct", 1, f_keyboard_check_direct},
    {"keyboard_set_map", 2, f_keyboard_set_map},
    {"keyboard_get_map", 1, f_keyboard_get_map},
    {"keyboard_unset_map", 0, f_keyboard_unset_map},
    {"keyboard_get_numlock", 0, f_keyboard_get_numlock},
    {"keyboard_set_numlock", 1, f_keyboard_set_numlock},
    {"keyboard_key_press", 1, f_keyboard_key_press},
    {"keyboard_key_release", 1, f_keyboard_key_release},
    {"keyboard_clear", 1, f_keyboard_clear},
    {"io_handle", 0, f_io_handle},
    {"keyboard_wait", 0, f_keyboard_wait},
};

} // namespace

ZV_FUNCTION_FAMILY(Keyboard, kKeyboardFunctions);
