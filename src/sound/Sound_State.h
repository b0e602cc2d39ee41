// The sound subsystem's part of the running state.
#pragma once

#include "runner/Run_State.h"
#include "sound/Sound_Class.h"

struct SoundState {
    CResourceTable<CSound> sounds;
};
