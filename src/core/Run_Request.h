// What the game asks of the main loop: a room change, a restart, a load or the end. A subsystem sets
// the request here; the driver serves it between frames, and the frame's event phases stop early
// while one is pending.
#pragma once

#include <cstdint>
#include <string>

// Asks for room index with the transition kind; the world checks that the room exists first.
void RequestRoom(int32_t index, int32_t transition);
void RequestGameEnd();
void RequestGameRestart();
// Asks for the saved game in fname to be loaded after the current frame.
void RequestGameLoad(const std::string& fname);
// Whether a room change, restart, load, game end or abort has been requested and not yet handled.
bool Run_RequestPending();
