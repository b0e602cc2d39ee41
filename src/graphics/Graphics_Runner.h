// What the display needs from the main loop: the automatic drawing flag, whether the room is being
// drawn, and the loop's own present. Declared here, implemented by the runner (Run_Main.cpp).
#pragma once

// Whether the main loop draws and presents the room each frame.
void Runner_SetAutomaticDraw(bool on);
// True while the loop draws the room (its draw events are running).
bool Runner_RoomDrawing();
// Presents the frame as the loop does, with its captures, and begins the next one.
void Runner_PresentFrame();
