// Joysticks through SDL's joystick interface, or as the input script sets them.
#include <SDL.h>

#include <algorithm>

#include "platform/Platform_InputScript.h"
#include "platform/Platform_Joystick.h"
#include "platform/sdl/Sdl_Internal.h"

namespace {

// Devices are opened on first use; joystick 1 is SDL's device 0, joystick 2 its device 1.
struct JoystickDevices {
    bool tried = false, ok = false;
    SDL_Joystick* open[2] = {nullptr, nullptr};
};

JoystickDevices& Devices() {
    static JoystickDevices devices;
    return devices;
}

bool StartSystem() {
    JoystickDevices& d = Devices();
    if (!d.tried) {
        d.tried = true;
        // Joystick state is read by polling; no window needs to exist or have the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        d.ok = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    return d.ok;
}

// The opened device for joystick id, after taking in the latest state; null when there is none.
SDL_Joystick* Device(int32_t id) {
    if ((id != 1 && id != 2) || !StartSystem()) return nullptr;
    SDL_JoystickUpdate();
    SDL_Joystick*& j = Devices().open[id - 1];
    // A device that went away is closed, so that one plugged in later takes its place.
    if (j && !SDL_JoystickGetAttached(j)) {
        SDL_JoystickClose(j);
        j = nullptr;
    }
    if (!j && id <= SDL_NumJoysticks()) j = SDL_JoystickOpen(id - 1);
    return j;
}

// SDL's -32768..32767 onto 0..65535.
uint32_t Position(int16_t v) {
    return uint32_t(int32_t(v) + 32768);
}

uint32_t Pov(uint8_t hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return kJoystickPovCentred;
    }
}

} // namespace

bool Platform_JoystickPoll(int32_t id, PlatformJoystickState& state) {
    state = PlatformJoystickState{};
    if (Platform_InputScripted()) {
        const PlatformJoystickState* s = InputScript_Joystick(id);
        if (s) state = *s;
        return s != nullptr;
    }
    SDL_Joystick* j = Device(id);
    if (!j) return false;
    int axes = std::min(SDL_JoystickNumAxes(j), 6);
    for (int a = 0; a < axes; ++a) state.axis[a] = Position(SDL_JoystickGetAxis(j, a));
    int buttons = std::min(SDL_JoystickNumButtons(j), 32);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(j, b)) state.buttons |= 1u << b;
    if (SDL_JoystickNumHats(j) > 0) state.pov = Pov(SDL_JoystickGetHat(j, 0));
    return true;
}

bool Platform_JoystickInfo(int32_t id, PlatformJoystickInfo& info) {
    info = PlatformJoystickInfo{};
    if (Platform_InputScripted()) {
        if (!InputScript_Joystick(id)) return false;
        info.name = "Scripted joystick " + std::to_string(id);
        info.axes = 6;
        info.buttons = 32;
        info.hasPov = true;
        return true;
    }
    SDL_Joystick* j = Device(id);
    if (!j) return false;
    const char* name = SDL_JoystickName(j);
    info.name = name ? name : "";
    info.axes = std::clamp(SDL_JoystickNumAxes(j), 0, 6);
    info.buttons = std::clamp(SDL_JoystickNumButtons(j), 0, 32);
    info.hasPov = SDL_JoystickNumHats(j) > 0;
    return true;
}

void Platform_JoystickQuit() {
    JoystickDevices& d = Devices();
    for (SDL_Joystick*& j : d.open) {
        if (j) SDL_JoystickClose(j);
        j = nullptr;
    }
    if (d.ok) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    d = JoystickDevices{};
}
