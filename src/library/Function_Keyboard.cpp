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

// The key codes game code names (the window's virtual key codes).
const RConstantEntry kKeyConstants[] = {
    {"vk_nokey", kNoKey},   {"vk_anykey", kAnyKey}, {"vk_enter", 13},     {"vk_return", 13},
    {"vk_shift", 16},       {"vk_control", 17},     {"vk_alt", 18},       {"vk_escape", 27},
    {"vk_space", 32},       {"vk_backspace", 8},    {"vk_tab", 9},        {"vk_pause", 19},
    {"vk_printscreen", 44}, {"vk_left", 37},        {"vk_right", 39},     {"vk_up", 38},
    {"vk_down", 40},        {"vk_home", 36},        {"vk_end", 35},       {"vk_delete", 46},
    {"vk_insert", 45},      {"vk_pageup", 33},      {"vk_pagedown", 34},  {"vk_f1", 112},
    {"vk_f2", 113},         {"vk_f3", 114},         {"vk_f4", 115},       {"vk_f5", 116},
    {"vk_f6", 117},         {"vk_f7", 118},         {"vk_f8", 119},       {"vk_f9", 120},
    {"vk_f10", 121},        {"vk_f11", 122},        {"vk_f12", 123},      {"vk_numpad0", 96},
    {"vk_numpad1", 97},     {"vk_numpad2", 98},     {"vk_numpad3", 99},   {"vk_numpad4", 100},
    {"vk_numpad5", 101},    {"vk_numpad6", 102},    {"vk_numpad7", 103},  {"vk_numpad8", 104},
    {"vk_numpad9", 105},    {"vk_divide", 111},     {"vk_multiply", 106}, {"vk_subtract", 109},
    {"vk_add", 107},        {"vk_decimal", 110},    {"vk_lshift", 160},   {"vk_lcontrol", 162},
    {"vk_lalt", 164},       {"vk_rshift", 161},     {"vk_rcontrol", 163}, {"vk_ralt", 165},
};

} // namespace

ZV_FUNCTION_FAMILY(Keyboard, kKeyboardFunctions);
ZV_CONSTANT_FAMILY(Keyboard, kKeyConstants);
