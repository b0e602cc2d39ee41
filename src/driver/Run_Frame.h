// The phases of one frame, in their order, as one table: the main loop runs it after the window's
// own checks (skipping the frame, function keys, clearing input of an inactive window), and the tests
// run the same table, so both always play the same frame.
#pragma once

struct FramePhase {
    const char* name;
    void (*run)();
    // A room change, restart, end or load requested by now ends the frame after this phase.
    bool stopIfPending;
};

// Runs the phases in order; false when a pending request ended the frame early.
bool Run_FramePhasesAll();
