// What the platform's own files share: the process's windows and input routing. Not for the game.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Platform_Input.h"
#include "platform/Platform_Joystick.h"

struct SDL_Window;
union SDL_Event;
struct SDL_Cursor;
typedef void* SDL_GLContext;

// The platform layer serves one process with one main window, so its state lives in one struct.
struct PlatformState {
    bool videoTried = false, videoOk = false;
    std::string lastError;

    SDL_Window* window = nullptr;
    uint32_t windowId = 0;
    std::string caption;
    bool border = true, icons = true, sizeable = false, stayOnTop = false, fullScreen = false;
    int32_t cursor = 0;
    SDL_Cursor* systemCursor = nullptr;
    bool focused = false;
    int32_t mouseX = 0, mouseY = 0;

    IPlatformInput* sink = nullptr;
    bool scripted = false;
    bool scriptActive = true; // focus as the script says
    std::vector<InputScriptEvent> script;
    size_t scriptNext = 0;
    std::deque<std::string> answers;
    // Keys and mouse buttons (by virtual-key code) held according to the script.
    bool scriptHeld[256] = {};
    // Joysticks 1 and 2 as the script sets them; while a script plays only plugged ones exist.
    struct ScriptJoystick {
        bool plugged = false;
        PlatformJoystickState state;
    };
    ScriptJoystick scriptJoy[2];

    // Other platform windows (tool windows) see every event first; a hook returning true keeps it.
    std::vector<bool (*)(const SDL_Event&)> eventHooks;

    // Set by the loading window so the pump can tell its events apart.
    uint32_t loadWindowId = 0;
};

PlatformState& Platform_State();
void Platform_AddEventHook(bool (*hook)(const SDL_Event&));
void Platform_RemoveEventHook(bool (*hook)(const SDL_Event&));
void Platform_SetError(const std::string& text);
// Delivers one scripted event through the sink (shared by the script player).
void Platform_DeliverScripted(const InputScriptEvent& event);
// Applies one scripted joystick event to the scripted joysticks.
void Platform_JoystickScripted(const InputScriptEvent& event);
// The device lives in its own file; the window asks it to let go before the window goes.
void Platform_DeviceDestroy();
void Platform_LoadWindowHide();
