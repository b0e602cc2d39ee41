// The input script player as the window and input backends see it. The player keeps its own state
// (the loaded script, how far it has played, the keys, focus, answers and joysticks it has set) and
// knows no backend: a backend asks it for each frame's events and hands them to the input sink in
// its own way, and asks it what is held while a script plays instead of asking the devices.
#pragma once

#include <cstdint>

#include "platform/Platform_Input.h"
#include "platform/Platform_Joystick.h"

// Takes the next event due by this frame that has not been played yet; false when there is none (or
// no script plays). Taking it applies what the player itself keeps: held keys and buttons, focus,
// answers and the scripted joysticks. The backend then delivers its copy to the sink, which may load
// or clear a script meanwhile.
bool InputScript_NextDue(int64_t frame, InputScriptEvent& event);

// Whether the key (virtual-key code; 1, 2, 4 the mouse buttons) is held as the script has it; shift,
// control and alt count as held while either of their left or right keys is.
bool InputScript_KeyHeld(int32_t key);
// Whether the game's window has focus as the script has it (true until a focus line says otherwise).
bool InputScript_Focused();
// Scripted joystick 1 or 2 while it is plugged in, else null.
const PlatformJoystickState* InputScript_Joystick(int32_t id);
