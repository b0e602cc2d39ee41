// The global run state of the runner core: game settings, room requests, frame counters and the
// captured input. Built-in variables such as `fps`, `score` or `keyboard_string` read and write it.
#pragma once

#include "core/Run_State.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TBitmap32;

struct GameSettings {
    bool FullScreen = false;
    bool Interpolate = false;
    bool NoBorder = false;
    bool ShowCursor = true;
    int32_t Scaling = 100;
    bool Sizeable = false;
    bool StayOnTop = false;
    int32_t WindowColor = 16777215;
    bool SetResolution = false;
    int32_t ColorDepth = 0;
    int32_t Resolution = 0;
    int32_t Frequency = 0;
    bool NoButtons = false;
    int32_t DeviceFlags = 0;
    bool DisableScreensaver = true;
    bool LetF4 = true;
    bool LetF1 = true;
    bool LetEsc = true;
    bool LetF5F6 = true;
    bool LetF9 = true;
    bool CloseAsEsc = true;
    int32_t Priority = 0;
    bool FreezeOnLoseFocus = false;
    bool ShowLoadBar = true;
    std::shared_ptr<TBitmap32> LoadBarBack;
    std::shared_ptr<TBitmap32> LoadBarFront;
    std::shared_ptr<TBitmap32> LoadingImage;
    bool LoadTransparent = false;
    int32_t LoadAlpha = 255;
    bool ScaleLoadBar = true;
    bool DisplayErrors = true;
    bool WriteErrors = false;
    bool AbortOnError = false;
    int32_t ErrorFlags = 0;
    int32_t Reserved820 = 0;
    bool CreateBeforeCode = false;
    // Derived from ErrorFlags when the record is read.
    bool TreatUninitAsZero = false;
    bool StrictArguments = true;
};

constexpr int32_t kSettingsMinVersion = 800;
constexpr int32_t kSettingsVersion820 = 820;

class CStream;
// Reads the settings record of the given version into gs; throws EStreamError on truncation.
void GameSettings_Read(CStream& s, int32_t version, GameSettings& gs);
void GameSettings_Write(CStream& s, int32_t version, const GameSettings& gs);

// RoomChangeRequest values other than a room index.
enum : int32_t {
    kRequestNone = -1,
    kRequestEnd = -100,
    kRequestRestart = -200,
    kRequestLoad = -300,
    kRequestAbort = -400,
};

class IRunOverlay;

struct InputState {
    std::array<uint8_t, 256> KeyHeld{}, KeyPressed{}, KeyReleased{};
    std::array<int32_t, 256> KeyMap{};
    int32_t keyboard_key = 0;
    int32_t keyboard_lastkey = 0;
    std::string keyboard_lastchar;
    std::string keyboard_string;
    std::array<uint8_t, 4> MouseHeld{}, MousePressed{}, MouseReleased{}; // index 1 left, 2 right, 3 middle
    int32_t mouse_button = 0;
    int32_t mouse_lastbutton = 0;
    bool WheelUp = false, WheelDown = false;
    // Mouse in window client coordinates, as last reported; the room position is the frame's.
    int32_t WindowMouseX = 0, WindowMouseY = 0;
    double MouseX = 0, MouseY = 0, MouseXPrevious = 0, MouseYPrevious = 0;
};

struct RunGlobal {
    GameSettings Settings;
    int32_t SettingsVersion = 0;
    bool DebugMode = false;
    int32_t GameId = 0;
    std::array<uint8_t, 16> GameGuid{};
    std::vector<std::string> LibInitCode;

    int32_t RoomChangeRequest = kRequestNone;
    int32_t PendingTransition = 0;
    std::string PendingLoadFile;
    bool GameRunning = false;
    bool GamePaused = false;
    bool AutomaticDraw = true;
    bool AbortUnderway = false;
    // Frames played since the process started: every pass of the loop, whether its phases all ran or a
    // request stopped them, and every turn of a wait or of a window that holds the game. Frame N of the
    // captures, the input scripts and the frame limit is the one this counter reaches N after.
    int32_t FrameCounter = 0;
    int32_t CursorFrame = 0;
    int32_t FramesPerSecond = 0;

    // Global built-in values kept by the core.
    double score = 0, lives = -1, health = 100;
    int32_t cursor_sprite = -1;
    // What the window caption shows besides the room's caption.
    bool show_score = true, show_lives = false, show_health = false;
    bool show_score_set = false; // the game wrote show_score itself
    std::string caption_score = "Score: ", caption_lives = "Lives: ", caption_health = "Health: ";
    std::string error_last;
    bool error_occurred = false;

    std::string TempDirectory;
    std::string ProgramDirectory;
    std::string WorkingDirectory;
    bool TraceEnabled = false;
    bool ErrorLogStarted = false; // the first write of game_errors.log truncates it

    InputState Input;
    // The window holding the game inside its window (game information, splash, message), or null.
    IRunOverlay* Overlay = nullptr;
};

inline RunGlobal& Run_Global() {
    return g_Run->Get<RunGlobal>();
}

// Clears every key, mouse and wheel flag and the typed text.
void io_clear();
// Resets the key map to identity.
void Input_ResetKeyMap();
// From now on the key `key` is recorded as `recordedAs` (both 0-255; others change nothing).
void Input_SetKeyMap(int32_t key, int32_t recordedAs);
// What the key is recorded as; 0 for a code outside 0-255.
int32_t Input_GetKeyMap(int32_t key);
// Clears the held, pressed and released flags of one key (0-255), or of one mouse button (1-3; -1 all).
void Input_ClearKey(int32_t key);
void Input_ClearButton(int32_t button);
// keyboard_wait and mouse_wait: keyboard_lastkey (mouse_lastbutton) to 0, then waiting until a key
// (button) is pressed; false when the wait gave up (see Run_WaitForInput).
bool Input_WaitKey();
bool Input_WaitButton();

// The window's input callbacks (key codes are Windows virtual-key codes 0-255).
void Input_KeyDown(int32_t key);
void Input_KeyUp(int32_t key);
// One typed character as UTF-8; 8 is backspace.
void Input_KeyPress(uint32_t codepoint);
void Input_MouseDown(int32_t button);
void Input_MouseUp(int32_t button);
void Input_Wheel(bool up);
// Clears the pressed and released flags of keys and buttons and the wheel, at the end of a frame.
void Input_EndFrame();
