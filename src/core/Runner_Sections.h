// The readers and writers of the sixteen sections of the game data, in the order they are stored.
// Each reader fills its subsystem's tables in the running state and returns false on a bad section;
// each writer writes what its reader reads, from the same tables.
#pragma once

class CStream;

bool Extension_LoadSection(CStream& s);
void Extension_SaveSection(CStream& s);
bool Trigger_LoadSection(CStream& s);
void Trigger_SaveSection(CStream& s);
bool Constant_LoadSection(CStream& s);
void Constant_SaveSection(CStream& s);
bool Sound_LoadSection(CStream& s);
void Sound_SaveSection(CStream& s);
bool Sprite_LoadSection(CStream& s);
void Sprite_SaveSection(CStream& s);
bool Background_LoadSection(CStream& s);
void Background_SaveSection(CStream& s);
bool Path_LoadSection(CStream& s);
void Path_SaveSection(CStream& s);
bool Script_LoadSection(CStream& s);
void Script_SaveSection(CStream& s);
bool Font_LoadSection(CStream& s);
void Font_SaveSection(CStream& s);
bool TimeLine_LoadSection(CStream& s);
void TimeLine_SaveSection(CStream& s);
bool Object_LoadSection(CStream& s);
void Object_SaveSection(CStream& s);
// Includes the two trailing integers: last instance id and last tile id.
bool Room_LoadSection(CStream& s);
void Room_SaveSection(CStream& s);
bool DataFile_LoadSection(CStream& s);
void DataFile_SaveSection(CStream& s);
bool GameInfo_LoadSection(CStream& s);
void GameInfo_SaveSection(CStream& s);
bool LibInit_LoadSection(CStream& s);
void LibInit_SaveSection(CStream& s);
bool RoomOrder_LoadSection(CStream& s);
void RoomOrder_SaveSection(CStream& s);
