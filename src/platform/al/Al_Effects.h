// The effects of a path as EFX effects: which EFX effect stands for each kind and how the classic
// parameter blocks map onto EFX ranges.
#pragma once

#include "platform/Platform_Audio.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/efx.h>

#include <vector>

// Makes effect of the EFX type standing for kind and sets its parameters (params in the classic
// order; missing ones take the classic defaults). Returns the gain of its slot (the wet level).
float Effect_Setup(ALuint effect, AudioEffect kind, const std::vector<double>& params);
// Effects whose output replaces the signal rather than adding to it (equalizer, compressor, gargle,
// distortion): with one of them in the chain the dry signal is muted.
bool Effect_Replaces(AudioEffect kind);
