#include "platform/Platform_Process.h"

#include <algorithm>
#include <sys/resource.h>

int Platform_NiceForPriority(int level) {
    // Levels -3 .. 3; the top stays short of the strongest nice value so the desktop keeps a say.
    static constexpr int kNice[7] = {19, 10, 5, 0, -5, -10, -15};
    if (level < -3 || level > 3) level = 0;
    return kNice[level + 3];
}

void Platform_SetPriority(int level) {
    // On Linux the nice value belongs to the calling thread: the game's, which runs the frames.
    const int nice = std::clamp(Platform_NiceForPriority(level), -20, 19);
    setpriority(PRIO_PROCESS, 0, nice);
}
