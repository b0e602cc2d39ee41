// Monotonic time for frame pacing.
#pragma once

#include <cstdint>

// Microseconds since an arbitrary fixed point; never runs backwards.
int64_t Platform_MicroTime();
void Platform_SleepMs(int32_t ms);

// The calendar clock: microseconds since 1 January 1970 UTC.
int64_t Platform_WallMicroTime();
// Seconds the local time zone is ahead of UTC at a moment given in seconds since 1970 UTC.
int64_t Platform_LocalOffset(int64_t unixSeconds);
