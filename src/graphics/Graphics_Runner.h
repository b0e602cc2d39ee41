// What the display needs from the main loop: the automatic drawing flag, whether the room is being
// drawn, the loop's own present and room drawing, and its pacing. Declared here, implemented by the runner
// (Run_Main.cpp).
#pragma once

// Whether the main loop draws and presents the room each frame.
void Runner_SetAutomaticDraw(bool on);
// True while the loop draws the room (its draw events are running).
bool Runner_RoomDrawing();
// Presents the frame as the loop does, with its captures, and begins the next one.
void Runner_PresentFrame();
// Draws the running room as the loop does (its views and draw events).
void Runner_DrawRoom();
// Waits for the next refresh of the display, or not at all under the virtual clock.
void Runner_WaitVerticalBlank();

class IRunOverlay;
// Shows the overlay inside the game window until it closes (or the game must end: false). The game's
// frames wait meanwhile; each turn is presented and captured as a frame.
bool Runner_HoldOverlay(IRunOverlay& overlay);
