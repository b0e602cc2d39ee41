// The debug window: a second window beside the game window with the game's controls, the watches, the
// status panels and the information windows. The platform draws what it is given and reports what the
// developer did; it knows nothing of the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct DebugWindowText {
    std::string title;
    std::string text;
    bool open = false; // the developer closing it clears this
};

// The questions the window asks, each a caption and a prompt, with the answer offered at first.
enum DebugAsk : int32_t {
    kAskNone = -1,
    kAskAdd,
    kAskChange,
    kAskExecute,
    kAskSpeed,
    kAskLocal,
    kAskLoad,
    kAskSave,
    kAskCount
};
struct DebugWindowAsk {
    std::string caption, prompt, offered;
};

// What the window shows this turn.
struct DebugWindowView {
    std::array<DebugWindowAsk, kAskCount> asks;
    // A question to put at once (Ctrl+E in the game window asks for code).
    DebugAsk askNow = kAskNone;
    std::array<std::string, 3> panels;
    std::vector<std::pair<std::string, std::string>> watches; // expression, value
    bool running = false, paused = false;
    std::vector<DebugWindowText> texts; // global variables, all instances, messages, local windows
};

// What the developer did in it this turn.
struct DebugWindowInput {
    bool run = false, pause = false, step = false, restart = false, stop = false, closed = false;
    // A question answered (with OK) and its answer; `row` is the watch row it is about.
    DebugAsk answered = kAskNone;
    std::string answer;
    int32_t row = -1;
    int32_t deleteRow = -1;
    bool clear = false;
    bool showGlobal = false, showInstances = false, showMessages = false;
};

// Opens the window; false when it cannot be made (no display, a headless run).
bool Platform_DebugWindowOpen();
void Platform_DebugWindowClose();
bool Platform_DebugWindowShown();
// Takes the window's events from the pump, draws one picture of `view` and fills `in`; the open flags
// of the texts follow what the developer closed.
void Platform_DebugWindowFrame(DebugWindowView& view, DebugWindowInput& in);
