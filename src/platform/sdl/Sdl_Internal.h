// What the platform's own files share: the process's windows and input routing. Not for the game.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform_Input.h"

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
    // The display mode the game chose for full screen (Platform_DisplaySetMode); none: the desktop's.
    bool gameMode = false;
    uint32_t modeFormat = 0;
    int32_t modeW = 0, modeH = 0, modeFrequency = 0;
    int32_t cursor = 0;
    SDL_Cursor* systemCursor = nullptr;
    bool focused = false;
    int32_t mouseX = 0, mouseY = 0;

    IPlatformInput* sink = nullptr;

    // Other platform windows (tool windows) see every event first; a hook returning true keeps it.
    std::vector<bool (*)(const SDL_Event&)> eventHooks;

    // Set by the loading window so the pump can tell its events apart.
    uint32_t loadWindowId = 0;

    // Keys the game struck (key, down) waiting for the next pump; keys it holds down that way; keys
    // gone down since their last direct check; Num Lock where no keyboard tells it.
    std::vector<std::pair<int32_t, bool>> simulated;
    bool simulatedHeld[256] = {};
    bool directPressed[256] = {};
    bool numLock = false;

    // The clipboard's text kept in the process, for when the system has no clipboard to offer.
    std::string clipboard;
    bool clipboardOwn = false; // the system took no text: the process's copy answers
    std::string applicationTitle;
};

PlatformState& Platform_State();
void Platform_AddEventHook(bool (*hook)(const SDL_Event&));
void Platform_RemoveEventHook(bool (*hook)(const SDL_Event&));
// The window an input or window event belongs to; 0 for any other event.
uint32_t Platform_EventWindowId(const SDL_Event& e);
void Platform_SetError(const std::string& text);
// The device lives in its own file; the window asks it to let go before the window goes.
void Platform_DeviceDestroy();
void Platform_LoadWindowHide();
