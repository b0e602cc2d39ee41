// The desktop services game code may ask for: the clipboard, the window's system handle and the
// application's title.
#pragma once

#include <cstdint>
#include <string>

// Clipboard text (UTF-8). Where the system offers no clipboard (no video system, or a display driver
// without one) the text is kept within the process, so copying and pasting inside the game still works.
bool Platform_ClipboardHasText();
std::string Platform_ClipboardGetText();
void Platform_ClipboardSetText(const std::string& text);

// The main window's handle as the desktop knows it: the X11 window id, or the address of the Wayland
// surface. A driver without such handles (offscreen) gives SDL's own window number; no window gives 0.
uint64_t Platform_WindowHandle();

// The application's name as the desktop may show it (task lists, the sound server). The window's
// caption stays the room's.
void Platform_SetApplicationTitle(const std::string& title);
const std::string& Platform_ApplicationTitle();
