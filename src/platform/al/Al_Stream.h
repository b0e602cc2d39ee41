// Streams of the audio layer, kept apart from the voices: the engine frees them in its release order
// and counts them.
#pragma once

#include <cstddef>

void Stream_FreeAll();
size_t Stream_Count();
