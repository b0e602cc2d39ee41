// The game's own values as the world keeps them: the instance id counter, the score, lives and
// health with the events of their fall, the caption parts and the cursor sprite. They live in the
// core's run state; these are the only ways the world's actions and functions change them.
#pragma once

#include <cstdint>
#include <string>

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
// Set lives and health as game code and actions do: falling from above 0 to 0 or below performs the
// no-more-lives or no-more-health event for every instance.
void Run_SetLives(double lives);
// The window caption for a room caption: with the score, lives and health as the game asks.
std::string Run_Caption(const std::string& roomCaption);
void Run_SetHealth(double health);
