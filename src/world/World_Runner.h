// What the world asks of the runner core while a frame runs. The world declares it and the runner
// implements it (Run_Main.cpp, Room_Main.cpp), so the world never reads or writes the core's fields
// itself.
#pragma once

#include <cstdint>

// Whether a room change, restart, load, game end or abort has been requested and not yet handled;
// the frame's event phases stop early while one is pending.
bool Run_RequestPending();

// The id for a new instance: the next number of the game's one counter, which room instances placed
// in the rooms and instances made at run time share.
int32_t Room_NewInstanceId();
