// What the world asks of the runner core while a frame runs. The world declares it and the runner
// implements it (Run_Main.cpp, Room_Main.cpp), so the world never reads or writes the core's fields
// itself.
#pragma once

#include <cstdint>
#include <string>

// Whether a room change, restart, load, game end or abort has been requested and not yet handled;
// the frame's event phases stop early while one is pending.
bool Run_RequestPending();

// The id for a new instance: the next number of the game's one counter, which room instances placed
// in the rooms and instances made at run time share.
int32_t Room_NewInstanceId();

// The score, lives and health as the actions read them; the score as they set it (lives and health
// are set through Run_SetLives and Run_SetHealth, which perform the events of their fall).
double Run_Score();
void Run_SetScore(double score);
double Run_Lives();
double Run_Health();
// What the window caption shows besides the room's caption, as the caption action chooses it.
void Run_SetCaptionParts(bool showScore, const std::string& scoreCaption, bool showLives,
                         const std::string& livesCaption, bool showHealth, const std::string& healthCaption);
// The sprite drawn as the mouse cursor (-1 none).
void Run_SetCursorSprite(int32_t sprite);
