// What the runner core calls in the other subsystems during preparation, game start and end, and
// each frame. Each is implemented by its subsystem.
#pragma once

#include <cstdint>
#include <string>

class CRoom;

// Preparation, each false on failure.
bool DataFile_ExportAtStart();
bool Extension_PrepareAll();
bool Constant_DefineAll();
bool Trigger_PrepareAll();
bool Script_CompileAll();
bool TimeLine_CompileAll();
bool Object_CompileAll();
// Compiles every room's creation code and its instances' for their variable names only; never fails.
bool Room_NameCreationCode();
bool Sound_PrepareAll();
// Sound: one frame slot of audio (seconds long) has passed (with ZV_AUDIO_OUT it is rendered now); the game's
// sounds are released at game end; the audio output is closed at process exit.
void Sound_Frame(double seconds);
void Sound_GameEnd();
void Sound_Shutdown();

// Game start and end.
void Event_RebuildLists();
void Variable_NewGlobals();
void Random_SeedGame(bool fromEnvironmentOrClock);
// Compiles and runs one entry of the library init code with a temporary instance; false with the
// compiler's message when it does not compile.
bool Code_RunLibraryInit(const std::string& code, std::string& compileError);
bool Extension_InitAll();
bool Extension_FinalizeAll();
// Empties every data-structure registry (game end and restart).
void DataStructures_GameEnd();
// Frees every particle system and type (the simple effects' too) and the particles' textures.
void Particles_GameEnd();
// The actions forget the particle system, types and emitters they made.
void Actions_GameEnd();
void Room_GameStart(int room); // starts the first room as the game's first room
void Room_GameEnd();           // ends the running room with the game-end flag, frees kept states
void Room_Change(int room);    // ends the running room and starts another
bool Room_Exists(int room);
int Room_First();        // first room of the room order
int Room_CurrentSpeed(); // the running room's speed, raised to at least 1 in the room itself
void Room_Draw();        // draws the running room (or clears to its colour)
void Room_ScrollBackgrounds();

// The no-more-lives and no-more-health events, performed for every instance.
void Event_NoMoreLives();
void Event_NoMoreHealth();

// The frame's phases around its event phases (those the world lists with the event kinds).
void Frame_SavePrevious();
void Frame_Particles();
void Frame_RemoveDestroyed();
void Frame_Animation();
void Frame_CloseButton(); // the close-button event for all instances
// The game information (F1), and saving.
void GameInfo_Show();
// A window of the runner's own that lets the game go on (game information, splash): each frame it
// advances by the frame slot and is painted; at game end it closes.
void Windows_Frame(double seconds);
void Windows_CloseAll();
void Game_SaveQuick(const std::string& file);
void Game_LoadNow(const std::string& file);

// The display, the window and the device (graphics).
// Opens the window and the device as the game settings say and begins the first frame; false when
// the game cannot start (the player has been told why).
bool Graphics_Init();
void Graphics_Shutdown();
// The region the room needs: its size, or with views on the extent of the visible views' ports (at
// least 8 x 8); never more than the display. A new region is set (adapted), the window defaulted and
// the drawing area made the same. Nothing without a device.
void Display_RoomStart(const CRoom& room);
void Display_SetFullScreen(bool on);
bool Display_FullScreen();
// The window cursor by the game's numbers (-1 none).
void Display_SetCursor(int32_t cursor);
// After each present: serves a device reset asked for during the frame.
void Display_FramePresented();
// At the end of each frame: what freed surfaces left for reuse ages by one step.
void Surface_EndFrame();
// Sleeps until the display's next refresh.
void Display_WaitVSync();
// Room transitions. Before a room ends (not at game end), the picture it showed last is kept for the
// transition kind pending; after the new room started and drew its first picture (drawn: whether the
// room start drew the room), the transition plays from one to the other in place of a present. Play
// returns whether pictures were shown.
void Transition_Prepare(int32_t kind);
bool Transition_Play(bool drawn);
