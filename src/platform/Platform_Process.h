// Process-wide settings of the operating system.
#pragma once

// 0 normal, 1 above normal, 2 high. Raising needs privileges; without them nothing changes.
void Platform_SetPriority(int level);
