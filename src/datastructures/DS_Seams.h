// What the data structures need from elsewhere: the engine's one random generator (shuffles draw from
// it like every other random choice of the game). Implemented by the runner, which owns the link to the
// general function library.
#pragma once

#include <cstdint>

// Integer draw in 0 .. n - 1 from the game's random generator.
uint32_t DS_RandomBelow(uint32_t n);
