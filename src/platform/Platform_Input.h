// Window messages and input, real or scripted, delivered to the game side through one sink.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The game side implements this; every call happens inside Platform_PumpMessages or
// Platform_BeginFrameInput, never in the middle of the game's own work.
class IPlatformInput {
  public:
    virtual ~IPlatformInput() = default;
    // Key codes are the virtual-key numbers 0-255 the games use (65 'A', 37 left, 112 F1 ...).
    virtual void OnKeyDown(int32_t key) {}
    virtual void OnKeyUp(int32_t key) {}
    // One call per typed character (a Unicode code point); backspace arrives as 8.
    virtual void OnChar(uint32_t character) {}
    // Buttons: 1 left, 2 right, 3 middle.
    virtual void OnMouseDown(int32_t button) {}
    virtual void OnMouseUp(int32_t button) {}
    // Client coordinates of the main window.
    virtual void OnMouseMove(int32_t x, int32_t y) {}
    // +1 a notch up (away from the player), -1 down.
    virtual void OnWheel(int32_t direction) {}
    // The player asked to close the main window; it stays open.
    virtual void OnCloseRequest() {}
    virtual void OnFocus(bool active) {}
    // The main window's client area changed size or was uncovered; the platform has already shown the
    // last presented picture again, fitted to the new size.
    virtual void OnWindowResized(int32_t w, int32_t h) {}
    virtual void OnWindowExposed() {}
};

// The sink may be null (messages are then pumped and dropped).
void Platform_SetInputSink(IPlatformInput* sink);
// Removes and dispatches every waiting message. While a script is loaded, real keyboard, mouse,
// focus and close events are dropped so that a run depends on the script alone.
void Platform_PumpMessages();

// Virtual-key code for an SDL key code (SDL_Keycode value), 0 when it has none.
int32_t Platform_KeyFromSdl(int32_t sdlKey);
// Whether the key (virtual-key code; 1, 2, 4 the left, right, middle mouse buttons) is held right
// now on the real keyboard and mouse, or, while a script plays, according to the script.
bool Platform_KeyIsDown(int32_t key);

// Whether the key is down for a direct check (keyboard_check_direct): held on the keyboard (or, while
// a script plays, as the script has it), held by a simulated key not yet released, or gone down since
// the last direct check of that key. Asks no window, so focus and the key map play no part.
bool Platform_KeyDirect(int32_t key);

// Keys the game itself strikes. They join the runner's own queue, which Platform_PumpMessages empties
// into the sink before the system's events, exactly as typed keys arrive (so they also arrive while a
// script plays, and pass the key map). Keys 1-255; others are ignored.
void Platform_SimulateKey(int32_t key, bool down);

// Num Lock as the runner sees it. With a keyboard at hand it is the keyboard's state; under a script
// or a headless driver it starts off and a Num Lock key (144) going down through the script or the
// game's own queue turns it over.
bool Platform_NumLock();
// Strikes Num Lock (down and up through the game's queue) when its state differs from on. The lamp on
// the keyboard is the desktop's business: only the runner's own idea of the state turns over.
void Platform_SetNumLock(bool on);

// Whether input from a person can still arrive: a window on a real display and no script playing.
bool Platform_PlayerInputPossible();

// Key names used by the input script ("left", "a", "f1", "numpad0", ...); -1 when unknown.
// Key codes written as numbers of two or more digits ("05", "65") and the prefix "vk_" are accepted
// too; a single digit names the digit key.
int32_t Platform_KeyFromName(std::string_view name);
// Canonical name of a key code, or its number as text ("07").
std::string Platform_KeyName(int32_t key);

// ---- Scripted input (ZV_INPUT) ----

enum class InputScriptKind : int32_t {
    KeyDown,
    KeyUp,
    Text,      // text holds the characters (UTF-8)
    MouseMove, // a, b = x, y
    MouseDown, // a = button
    MouseUp,
    Wheel, // a = +1 up, -1 down
    Close,
    Focus,  // a = 1 gained, 0 lost
    Answer, // text holds the answer for the next dialog
    // Joysticks: a = joystick 1 or 2.
    JoyPlug,
    JoyUnplug,
    JoyAxis,   // b = axis 0-5 (x, y, z, r, u, v), c = position 0-65535
    JoyButton, // b = button 1-32, c = 1 down, 0 up
    JoyPov,    // c = hundredths of a degree, above 36000 centred
};

struct InputScriptEvent {
    int64_t frame = 0;
    int32_t line = 0;
    InputScriptKind kind = InputScriptKind::KeyDown;
    int32_t a = 0, b = 0, c = 0;
    std::string text;
};

// Parses the script text. On failure returns false with error = "line N: what is wrong".
bool Platform_InputScriptParse(std::string_view text, std::vector<InputScriptEvent>& events,
                               std::string& error);
// Reads and parses the file and makes it the active script ("<path>: line N: ..." on failure).
bool Platform_InputScriptLoad(const std::string& path, std::string& error);
// Makes already parsed events the active script.
void Platform_InputScriptSet(std::vector<InputScriptEvent> events);
void Platform_InputScriptClear();
bool Platform_InputScripted();
// Whether the playing script still has events that were not delivered.
bool Platform_InputScriptPending();
// Delivers, through the sink, every scripted event whose frame is at most frame and that was not
// delivered yet, in file order; answers go to the answer queue. Call at the start of each frame.
void Platform_BeginFrameInput(int64_t frame);
// Takes the oldest delivered answer that no dialog has used yet; false when there is none.
bool Platform_TakeAnswer(std::string& answer);
