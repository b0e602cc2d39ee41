// The run modes a program reads from its environment, and the pacing clock every subsystem reads:
// real time, or under ZV_NO_WAIT a virtual clock that moves by whole frame slots.
#pragma once

#include <cstdint>
#include <string>

// Run modes read from the environment once at start.
struct RunModes {
    int64_t MaxFrames = -1; // ZV_MAX_FRAMES
    bool NoWait = false;    // ZV_NO_WAIT: a virtual clock advanced by whole frame slots
    bool HasSeed = false;   // ZV_SEED
    uint32_t Seed = 0;
    std::string CaptureDir;    // ZV_CAPTURE
    std::string CaptureFrames; // ZV_CAPTURE_FRAMES: "1,5,10-12"; empty means every frame
    std::string AudioOut;      // ZV_AUDIO_OUT: the wave file the mix is rendered into
};

// The clock of one running game: the modes and the virtual time. The frames played are counted in
// the run state's FrameCounter.
struct RunClockState {
    RunModes Modes;
    int64_t VirtualNow = 0;
};
RunClockState& Run_Clock();

RunModes& Run_Modes();
void Run_ReadModes();
// Whether frame n (counted from 1) is to be captured.
bool Run_CaptureWanted(int64_t frame);

// The pacing clock in microseconds (virtual under ZV_NO_WAIT).
int64_t Run_Time();
// Waits as the loop waits between frames: asleep for all but the last millisecond of a wait of 2
// milliseconds or more, then handling window messages until the time is up. Under ZV_NO_WAIT only the
// virtual clock moves.
void Run_Sleep(int64_t microseconds);
// Waits for the player (keyboard_wait, mouse_wait): passes of 50 milliseconds, each handling waiting
// messages, until arrived() is true. Each pass stands for one frame: under a script it plays the
// script's events of the next frame, and it counts towards ZV_MAX_FRAMES. The wait gives up (false)
// when no input can come any more (a script played out, no window on a real display), when the game
// is ending, and when the frame limit is reached (the game then ends as it would after its last frame).
bool Run_WaitForInput(bool (*arrived)());
