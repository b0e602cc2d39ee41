/*
 * Reads the steady clock for pacing, the system clock for calendar time, sleeps, and asks the C
 * library for the local zone's UTC offset at a moment.
 */
#include "platform/Platform_Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

int64_t Platform_MicroTime() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void Platform_SleepMs(int32_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t Platform_WallMicroTime() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Platform_LocalOffset(int64_t unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm local{};
    // A failed conversion gives offset 0, as if local time were UTC.
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}
