// The sound subsystem's part of the running state.
#pragma once

#include "core/Run_State.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Engine.h"

struct SoundState {
    CResourceTable<CSound> sounds;
    SoundEngineState engine;
    // Gives the engine's samples and paths back to the audio layer.
    ~SoundState();
};
