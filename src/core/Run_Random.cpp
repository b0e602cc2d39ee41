/*
 * Keeps the shared seed in the run state and steps it as a 32-bit linear congruential generator,
 * once per draw. The sequence therefore depends only on the seed and on how many draws came
 * before.
 */
#include "core/Run_Random.h"

#include "core/Run_State.h"
#include "platform/Platform_Clock.h"

#include <cstdlib>

static CRandomState& RandomState() {
    return g_Run->Get<CRandomState>();
}

void Random_SetSeed(uint32_t seed) {
    RandomState().seed = seed;
}
uint32_t Random_GetSeed() {
    return RandomState().seed;
}

void Random_Randomize() {
    Random_SetSeed(uint32_t(Platform_MicroTime()));
}

void Random_SeedGame(bool fromEnvironmentOrClock) {
    const char* env = fromEnvironmentOrClock ? std::getenv("ZV_SEED") : nullptr;
    if (env && *env) {
        // The number is cut to 32 bits, so "-1" seeds 0xFFFFFFFF; an empty value falls back to the
        // clock.
        Random_SetSeed(uint32_t(std::strtoll(env, nullptr, 10)));
        return;
    }
    Random_Randomize();
}

static uint32_t Advance() {
    uint32_t& seed = RandomState().seed;
    seed = seed * 134775813u + 1u;
    return seed;
}

uint32_t Random_Below(uint32_t n) {
    // Takes the high 32 bits of draw times n: a draw of 0x80000000 with n 10 gives 5, and n 0
    // always gives 0.
    return uint32_t((uint64_t(Advance()) * n) >> 32);
}
double Random_Real() {
    return Advance() / 4294967296.0;
}
