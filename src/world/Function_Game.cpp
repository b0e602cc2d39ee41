// Built-in functions of the game flow: ending and restarting the game, and clearing the input.
#include "platform/Platform_Input.h"
#include "core/Run_Global.h"
#include "core/Run_Request.h"
#include "script/Function_Args.h"

namespace {

// Both take effect after the frame: the rest of the running code finishes, later events do not run.
ZV_FUNCTION(f_game_end) {
    RequestGameEnd();
}
ZV_FUNCTION(f_game_restart) {
    RequestGameRestart();
}
// Input that waits in the window's queue is taken first, so none of it arrives after the clearing.
ZV_FUNCTION(f_io_clear) {
    Platform_PumpMessages();
    io_clear();
}

const RFunctionEntry kGameFunctions[] = {
    {"game_end", 0, f_game_end},
    {"game_restart", 0, f_game_restart},
    {"io_clear", 0, f_io_clear},
};

} // namespace

ZV_FUNCTION_FAMILY(Game, kGameFunctions);
