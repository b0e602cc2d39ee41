// The debug window: a second window beside the game window with the game's controls, the watches, the
// status panels and the information windows. The platform draws what it is given and reports what the
// developer did; it knows nothing of the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The window's commands, in the order its menus list them.
enum DebugCommand : int32_t {
    kCmdRun,
    kCmdPause,
    kCmdStep,
    kCmdRestart,
    kCmdStop,
    kCmdWatchAdd,
    kCmdWatchChange,
    kCmdWatchDelete,
    kCmdWatchClear,
    kCmdWatchLoad,
    kCmdWatchSave,
    kCmdExecute,
    kCmdSpeed,
    kCmdShowGlobal,
    kCmdShowLocal,
    kCmdShowInstances,
    kCmdShowMessages,
    kCmdCount
};

// A command as the menus and the toolbar show it. The caption marks its access key with "&"; the
// shortcut is a key name ("R", "F4", "Del") with "Ctrl+" before it when Ctrl is held, or empty.
struct DebugWindowCommand {
    std::string caption, hint, shortcut;
    bool enabled = true;
};

// A menu of the menu bar: its caption and the commands from `first` up to, not including, `end`.
struct DebugWindowMenu {
    std::string caption;
    DebugCommand first, end;
};

// A toolbar button: the command and the hint the button shows (which may differ from the menu's).
struct DebugWindowTool {
    DebugCommand command;
    std::string hint;
};

struct DebugWindowText {
    std::string title;
    std::string text;
    bool open = false; // the developer closing it clears this
};

// The questions the window asks, each a caption and a prompt, with the answer offered at first.
enum DebugAsk : int32_t { kAskNone = -1, kAskAdd, kAskChange, kAskExecute, kAskSpeed, kAskLocal, kAskCount };
struct DebugWindowAsk {
    std::string caption, prompt, offered;
};

// What the window shows this turn.
struct DebugWindowView {
    std::array<DebugWindowCommand, kCmdCount> commands;
    std::vector<DebugWindowMenu> menus;
    std::vector<DebugWindowTool> tools;
    // The hints of an information window's Save and Print buttons.
    std::string saveHint, printHint;
    std::array<DebugWindowAsk, kAskCount> asks;
    // A question to put at once (Ctrl+E in the game window asks for code).
    DebugAsk askNow = kAskNone;
    std::array<std::string, 3> panels;
    std::vector<std::pair<std::string, std::string>> watches; // expression, value
    std::vector<DebugWindowText> texts; // global variables, all instances, messages, local windows
};

// What the developer did in it this turn.
struct DebugWindowInput {
    // Commands chosen from a menu, the toolbar or a shortcut, in order. Those that ask a question
    // (add, change, execute, speed, local variables) come back as answers instead.
    std::vector<DebugCommand> commands;
    bool closed = false;
    // A question answered (with OK) and its answer; `row` is the selected watch row.
    DebugAsk answered = kAskNone;
    std::string answer;
    int32_t row = -1;
    // An information window whose Save or Print button was pressed (its index in the view's texts).
    int32_t saveText = -1, printText = -1;
};

// Opens the window; false when it cannot be made (no display, a headless run).
bool Platform_DebugWindowOpen();
void Platform_DebugWindowClose();
bool Platform_DebugWindowShown();
// Takes the window's events from the pump, draws one picture of `view` and fills `in`; the open flags
// of the texts follow what the developer closed.
void Platform_DebugWindowFrame(DebugWindowView& view, DebugWindowInput& in);

// Prints a text on the desktop's printer through its print dialog, with a margin on every side in the
// printer's own dots; false when there is no desktop to print from or the developer cancelled.
bool Platform_PrintText(const std::string& title, const std::string& text, double margin);
