// The debug window's state and texts: watches evaluated each frame, the status panels, the information
// windows (global variables, local variables of an instance, all instances, messages) and the game
// control (run, pause, step, restart, stop). Everything here is plain data the window shows, so a
// headless run drives the same calls and a test reads the same texts.
#pragma once

#include "core/Run_State.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RValue;

struct DebugWatch {
    std::string expression;
    std::string value;
};

// A window of the local variables of one instance, asked for by id or by object name.
struct DebugLocalWindow {
    std::string title;
    int32_t id = -1;
    std::string name;
    bool open = false;
    std::string text;
};

constexpr int32_t kDebugMaxLocalWindows = 100;

struct DebugState {
    std::vector<DebugWatch> watches;
    // Frames per second, instance count, instance under the mouse.
    std::array<std::string, 3> panels;
    bool showGlobal = false, showInstances = false, showMessages = false;
    std::string globalText, instancesText, messagesText;
    std::vector<DebugLocalWindow> locals;
    // Single steps asked for while paused; the main loop takes them one pass each.
    int32_t stepsRequested = 0;
    std::string lastCode;
    // Ctrl+E in the game window: the window asks for the code to execute.
    bool executeAsked = false;
};
DebugState& Debug_State();

// A value as the watches and the information windows show it: a string as is, a real near an integer
// as that integer, else with the fewest of 2, 4, 6 or 8 decimals that hold it, else with 10.
std::string Debug_ValueText(const RValue& v);
// "name:" padded to 20 characters, the value, a line end; NUL characters are dropped.
std::string Debug_InfoLine(std::string_view name, std::string_view value);
std::string Debug_GlobalText();
// The local variables of the first live instance whose id is `id` or whose object is named `name`.
std::string Debug_LocalText(int32_t id, const std::string& name);
std::string Debug_InstancesText();

// Watch editing. A row index equal to the number of watches is the grid's empty last row.
void Debug_WatchAdd(const std::string& expression);
void Debug_WatchChange(int32_t row, const std::string& expression);
void Debug_WatchDelete(int32_t row);
void Debug_WatchClear();
// Each line of the file becomes a watch; false when the file cannot be read.
bool Debug_WatchLoad(const std::string& path);
bool Debug_WatchSave(const std::string& path);
// An information window's text as a rich-text document (lines in a fixed-pitch font, so the columns
// stay), or as plain text when the file name ends in ".txt"; false when the file cannot be written.
std::string Debug_RichText(std::string_view text);
bool Debug_SaveInformation(const std::string& path, std::string_view text);

// Once per frame in debug mode and after every watch or show action: the panels, the watches and the
// open information windows.
void Debug_Refresh();
// The panel of the instance under the mouse; kept current while the game is paused.
void Debug_RefreshMouse();
// A line of the Messages window (show_debug_message).
void Debug_Message(std::string_view text);

// Opens the local-variable window for an answer (an instance id or an object name); false when 100 are
// already open.
bool Debug_ShowLocal(const std::string& answer);
void Debug_ShowGlobal();
void Debug_ShowInstances();
void Debug_ShowMessages();

// Game control on the running and paused flags and the requests the main loop serves.
bool Debug_CanRun();
bool Debug_CanPause();
void Debug_Run();
void Debug_Pause();
void Debug_Step();
void Debug_Restart();
void Debug_Stop();
// A key going down in the game window in debug mode, with the Ctrl and Alt keys as held: Ctrl+E asks
// for code to execute; Ctrl+Alt+R, P, S and N run, pause, step and restart.
void Debug_MainWindowKey(int32_t key, bool ctrl, bool alt);
// Runs code with a temporary instance as self and other; false when it does not compile.
bool Debug_ExecuteCode(const std::string& code);
// An integer answer becomes the room's speed; false for any other answer.
bool Debug_SetSpeed(const std::string& answer);

// The window on screen (a second window beside the game window). Opening makes none in a headless or
// scripted run, or outside debug mode; a turn shows the state and carries out what the developer did.
bool Debug_WindowOpen();
void Debug_WindowClose();
void Debug_WindowTurn();
