// The game's main window: one per process, created hidden, driven by the game side.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform_Types.h"

// Starts the video system once (later calls return the first result). False when no display
// driver could start; Platform_LastError then says why.
bool Platform_VideoInit();
// Closes every platform window and the video system.
void Platform_VideoQuit();
const std::string& Platform_LastError();
// The system's screen saver and monitor power-off may run (off from the start of the video system).
void Platform_SetScreenSaverAllowed(bool allowed);
// True under the offscreen (or dummy) video driver: nothing is visible and no person is there to ask.
bool Platform_IsHeadless();

// Creates the hidden main window, ready for an OpenGL context, with the client size w x h.
bool Platform_WindowCreate(int32_t w, int32_t h);
void Platform_WindowDestroy();
bool Platform_WindowExists();

void Platform_WindowSetVisible(bool visible);
bool Platform_WindowGetVisible();
void Platform_WindowSetCaption(const std::string& utf8);
std::string Platform_WindowGetCaption();

// Client area: its origin on the screen and its size (in full screen, the full-screen bounds).
PlatformRect Platform_WindowGetClientRect();
void Platform_WindowSetClientRect(int32_t x, int32_t y, int32_t w, int32_t h);
void Platform_WindowSetClientPosition(int32_t x, int32_t y);
void Platform_WindowSetClientSize(int32_t w, int32_t h);
// Centres the client area on the desktop.
void Platform_WindowCenter();
// The player cannot shrink a sizeable window below this (0, 0 for no limit).
void Platform_WindowSetMinimumClientSize(int32_t w, int32_t h);

// Style flags. The caption icons cannot be removed one by one here: the flag is kept and reported.
void Platform_WindowSetBorder(bool shown);
bool Platform_WindowGetBorder();
void Platform_WindowSetIcons(bool shown);
bool Platform_WindowGetIcons();
void Platform_WindowSetSizeable(bool sizeable);
bool Platform_WindowGetSizeable();
void Platform_WindowSetStayOnTop(bool onTop);
bool Platform_WindowGetStayOnTop();
// Full screen covers the desktop without changing the display mode; leaving it restores the
// windowed geometry.
void Platform_WindowSetFullScreen(bool fullScreen);
bool Platform_WindowGetFullScreen();

// Window cursor by the game's cursor numbers: 0 default, -1 none, -2 arrow, -3 cross, -4 I-beam,
// -6 .. -9 size arrows, -11 hourglass, -18 no, -19 app start, -21 hand, -22 size all; others: default.
void Platform_WindowSetCursor(int32_t cursor);
int32_t Platform_WindowGetCursor();

// The application is active when the main window has the keyboard focus. Under scripted input it
// follows the script's focus lines only (active at start), so runs do not depend on the desktop.
bool Platform_WindowIsActive();

// Display 0's mode as it is now: the desktop's, or the game's own while its window is full screen.
void Platform_DesktopSize(int32_t& w, int32_t& h);
int32_t Platform_DesktopColorDepth();
int32_t Platform_DesktopFrequency();
// Whether display 0 offers a mode of this size, frequency and colour depth (a value of 0 or less
// matches anything).
bool Platform_DisplayHasMode(int32_t w, int32_t h, int32_t frequency, int32_t depth);
// Makes such a mode the one the main window uses in full screen (the desktop keeps its own mode
// while the window is not full screen). False, with nothing changed, when display 0 has no such mode.
bool Platform_DisplaySetMode(int32_t w, int32_t h, int32_t frequency, int32_t depth);
// Full screen on the desktop's own mode again.
void Platform_DisplayRestoreMode();

// Mouse in client coordinates of the main window (last known position, also from scripted input),
// and in screen coordinates.
void Platform_MouseGetWindowPosition(int32_t& x, int32_t& y);
void Platform_MouseSetWindowPosition(int32_t x, int32_t y);
void Platform_MouseGetScreenPosition(int32_t& x, int32_t& y);
void Platform_MouseSetScreenPosition(int32_t x, int32_t y);
