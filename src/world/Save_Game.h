// Saved games: the whole running game in one file (the run values, the global variables, every kept
// room state with its instances and tiles, and the id counters). Saving writes the file whole or not
// at all; loading reads the whole file into a state of its own and puts it in place only when every
// byte of it made sense, so a file that is damaged or of another game changes nothing.
#pragma once

#include "script/Variable_Class.h"
#include "world/Room_Run.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStream;

// The version word at the head of the file and of each saved room.
constexpr int32_t kSaveVersion = 540;

// Writes the running game to fname (game_save, F5); a failure is reported (not fatal) and gives false.
bool SaveGame(const std::string& fname);
// Puts the game saved in fname in place of the running one (the load request, F6). A missing file does
// nothing; one that cannot be read, is of another version or game, or is damaged is reported and
// changes nothing. No event runs.
void LoadGame(const std::string& fname);

// The file's bytes for the running game.
void SaveGame_Write(CStream& s);

// A saved game as read, owning everything it holds until it takes the running game's place.
struct RSavedGame {
    int32_t room = -1;
    int32_t transition = 0;
    int32_t score = 0;
    int32_t lives = 0;
    double health = 0;
    int32_t cursorSprite = -1;
    int32_t cursorFrame = 0;
    bool automaticDraw = true;
    bool hasGlobals = false; // a globals block of another version leaves the running globals as they are
    RGlobalsImage globals;
    std::vector<std::unique_ptr<CRunRoom>> kept;
    int32_t lastInstanceId = 0;
    int32_t lastTileId = 0;
};

enum class ESavedRead { Whole, OtherVersion, OtherGame, Damaged };

// Reads the file's bytes for the game with this id. Anything but Whole leaves out unusable.
ESavedRead SaveGame_Read(CStream& s, int32_t gameId, RSavedGame& out);
// Makes a whole saved game the running one: its kept rooms replace the running game's (which are
// freed), its current room runs, and the window region is sized for that room.
void SaveGame_Apply(RSavedGame& saved);
