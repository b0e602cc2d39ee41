// Game start and end, the main loop with its pacing, one frame, and serving the room requests.
#pragma once

#include "core/Run_Clock.h"
#include "core/Run_Request.h"

#include <cstdint>
#include <string>

void Run_GameStart();
void Run_GameEnd();
// Runs the game: game start unless it already runs, then the loop; game end when it stops.
void Run_Game();
// One frame of play, in the fixed order of phases.
void Run_Frame();
// One turn of a game paused from the debug window: a single step asked for runs one pass of the loop
// (without pacing), otherwise the turn waits a little; false once the game runs again or has stopped.
bool Run_PausedTurn();
// One pass of the loop without its pacing: messages, a frame, the picture, the request.
void Run_StepPass();
// Handles a pending request; false when the game is to stop.
bool Run_HandleRequest();

// The presenting step of the loop, with captures; replaced in tests without a window.
void Run_Present();
// A turn of a window of its own holding the game: its picture is the frame's capture.
void Run_PresentOwnWindow();
// Draws the running room; while it runs, screen_redraw is refused.
void Run_DrawRoom();
