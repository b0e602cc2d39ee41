// Built-in functions of saved games: saving at once, and loading after the frame (the rest of the running
// code finishes, later events do not run), as functions and as actions.
#include "core/Run_Request.h"
#include "script/Function_Args.h"
#include "world/Save_Game.h"

namespace {

ZV_FUNCTION(f_game_save) {
    SaveGame(CArgs{args, argc}.StdStr(0));
}
ZV_FUNCTION(f_game_load) {
    RequestGameLoad(CArgs{args, argc}.StdStr(0));
}

const RFunctionEntry kSaveGameFunctions[] = {
    {"game_save", 1, f_game_save},
    {"game_load", 1, f_game_load},
    {"action_save_game", 1, f_game_save},
    {"action_load_game", 1, f_game_load},
};

} // namespace

ZV_FUNCTION_FAMILY(SavedGames, kSaveGameFunctions);
