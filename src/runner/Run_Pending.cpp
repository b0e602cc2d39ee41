// The calls of the runner core into subsystems that have not arrived yet. Each does the least that
// keeps a game running; a subsystem that lands removes its entries here and implements them.
#include "runner/Run_Hooks.h"

bool DataFile_ExportAtStart() { return true; }
bool Extension_PrepareAll() { return true; }
bool Trigger_PrepareAll() { return true; }
bool TimeLine_CompileAll() { return true; }
bool Object_CompileAll() { return true; }
bool Sound_PrepareAll() { return true; }

void Event_RebuildLists() {}
bool Extension_InitAll() { return true; }
bool Extension_FinalizeAll() { return true; }

void Frame_SavePrevious() {}
void Frame_BeginStep() {}
void Frame_TimeLines() {}
void Frame_Alarms() {}
void Frame_Keyboard() {}
void Frame_Joystick() {}
void Frame_Mouse() {}
void Frame_Step() {}
void Frame_Motion() {}
void Frame_Outside() {}
void Frame_Collisions() {}
void Frame_EndStep() {}
void Frame_Particles() {}
void Frame_RemoveDestroyed() {}
void Frame_Animation() {}
void Frame_CloseButton() {}

bool GameInfo_ShownInWindow() { return false; }
bool Splash_ShownInWindow() { return false; }
void GameInfo_Show() {}
void Game_SaveQuick(const std::string&) {}
void Game_LoadNow(const std::string&) {}
