// Process-wide settings of the operating system.
#pragma once

// Scheduling priority of the game's thread by the game's levels: -3 idle, -2 and -1 lowered, 0 normal,
// 1 raised, 2 high, 3 highest (any other level counts as 0). It is the thread's nice value only: the
// ordinary time-sharing policy is never left, so no level takes the machine from the desktop. Raising
// needs privileges; without them nothing changes, and a lowered priority may then not come back.
void Platform_SetPriority(int level);
// The nice value a level asks for (19 for -3 down to -15 for 3).
int Platform_NiceForPriority(int level);
