// Joysticks 1 and 2, polled afresh on every call: positions, buttons, the hat and what the device is.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kJoystickCentre = 32767;
// A stick counts as pushed left (up) below the low position and right (down) above the high one.
constexpr uint32_t kJoystickLow = 20000;
constexpr uint32_t kJoystickHigh = 44000;
// The hat value when it points nowhere (any value above 36000 means centred).
constexpr uint32_t kJoystickPovCentred = 65535;

struct PlatformJoystickState {
    // Axis positions 0-65535 (x, y, z, r, u, v); an axis the device lacks rests at the centre.
    uint32_t axis[6] = {kJoystickCentre, kJoystickCentre, kJoystickCentre,
                        kJoystickCentre, kJoystickCentre, kJoystickCentre};
    uint32_t buttons = 0;               // bit b-1 for button b (1-32)
    uint32_t pov = kJoystickPovCentred; // hundredths of a degree clockwise from up
};

struct PlatformJoystickInfo {
    std::string name;
    int32_t axes = 0;    // at most 6
    int32_t buttons = 0; // at most 32
    bool hasPov = false;
};

// Joystick id is 1 or 2; false when there is no such device (the out value is then left at rest).
// While an input script plays, only the joysticks the script has plugged in exist.
bool Platform_JoystickPoll(int32_t id, PlatformJoystickState& state);
bool Platform_JoystickInfo(int32_t id, PlatformJoystickInfo& info);
// Closes the opened devices and the joystick system (they open again on the next poll).
void Platform_JoystickQuit();
