// Game start and end, the main loop with its pacing, one frame, and the room requests.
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
RunModes& Run_Modes();
void Run_ReadModes();
// Whether frame n (counted from 1) is to be captured.
bool Run_CaptureWanted(int64_t frame);

void RequestRoom(int32_t index, int32_t transition);
void game_end();
void game_restart();
void game_load(const std::string& fname);

void Run_GameStart();
void Run_GameEnd();
// Runs the game: game start unless it already runs, then the loop; game end when it stops.
void Run_Game();
// One frame of play, in the fixed order of phases.
void Run_Frame();
// Handles a pending request; false when the game is to stop.
bool Run_HandleRequest();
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

// The presenting step of the loop, with captures; replaced in tests without a window.
void Run_Present();
// Draws the running room; while it runs, screen_redraw is refused.
void Run_DrawRoom();
