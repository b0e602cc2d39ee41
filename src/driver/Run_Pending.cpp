// The calls of the runner core into subsystems that have not arrived yet. Each does the least that
// keeps a game running; a subsystem that lands removes its entries here and implements them.
#include "core/Run_Hooks.h"

bool Extension_PrepareAll() {
    return true;
}

bool Extension_InitAll() {
    return true;
}
bool Extension_FinalizeAll() {
    return true;
}
