#include "platform/Platform_Process.h"

#include <sys/resource.h>

void Platform_SetPriority(int level) {
    if (level == 1)
        setpriority(PRIO_PROCESS, 0, -5);
    else if (level == 2)
        setpriority(PRIO_PROCESS, 0, -10);
}
