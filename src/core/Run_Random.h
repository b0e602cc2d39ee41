// The game's one random generator, shared by every random choice of the game (script functions,
// shuffles, particles, actions). Its state is part of the run state, so a seed gives the same game.
#pragma once

#include <cstdint>

struct CRandomState {
    uint32_t seed = 0;
};

void Random_SetSeed(uint32_t seed);
uint32_t Random_GetSeed();
// A new seed from the high-resolution clock.
void Random_Randomize();
// Game start: the seed from the environment variable ZV_SEED when set (and asked for), else the clock.
void Random_SeedGame(bool fromEnvironmentOrClock);
// Integer draw in 0 .. n - 1 (n taken as an unsigned 32-bit count).
uint32_t Random_Below(uint32_t n);
// Real draw in [0, 1).
double Random_Real();
