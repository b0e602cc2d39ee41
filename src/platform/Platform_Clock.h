// Monotonic time for frame pacing.
#pragma once

#include <cstdint>

// Microseconds since an arbitrary fixed point; never runs backwards.
int64_t Platform_MicroTime();
void Platform_SleepMs(int32_t ms);
