// What the world asks of the runner core while a frame runs. The world declares it and the runner
// implements it (Run_Main.cpp), so the world never reads the core's request fields itself.
#pragma once

// Whether a room change, restart, load, game end or abort has been requested and not yet handled;
// the frame's event phases stop early while one is pending.
bool Run_RequestPending();
