/*
 * Stores each request in the global run state, overwriting any pending one, so the last request
 * before the driver serves it wins. Only RequestRoom sets the transition kind.
 */
#include "core/Run_Request.h"

#include "core/Run_Global.h"

void RequestRoom(int32_t index, int32_t transition) {
    RunGlobal& rg = Run_Global();
    rg.RoomChangeRequest = index;
    rg.PendingTransition = transition;
}

bool Run_RequestPending() {
    return Run_Global().RoomChangeRequest != kRequestNone;
}

void RequestGameEnd() {
    Run_Global().RoomChangeRequest = kRequestEnd;
}
void RequestGameRestart() {
    Run_Global().RoomChangeRequest = kRequestRestart;
}
void RequestGameLoad(const std::string& fname) {
    Run_Global().PendingLoadFile = fname;
    Run_Global().RoomChangeRequest = kRequestLoad;
}
