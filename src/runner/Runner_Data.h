// The runner core's resource data: the included files and the game information.
#pragma once

#include "runner/DataNew_Class.h"
#include "runner/GameInfo_Class.h"
#include "runner/Run_State.h"

struct RunnerDataState {
    std::vector<std::unique_ptr<CDataFile>> files;
    CGameInfo info;
};
