// The executable's own location and the process's private temporary directory.
#pragma once

#include <string>

// Absolute path of the running executable ("" when it cannot be found).
std::string Platform_ExecutablePath();
// Its directory, without a trailing slash.
std::string Platform_ExecutableDirectory();

// Creates a fresh private directory base + "/zv_ttt_" + n (n random 0-99999, drawn again while the
// name is taken), mode 0700, falling back to "/tmp" and then the current directory. Returns its
// path, or "" when all three fail. Replaces (and removes) a directory made earlier.
std::string Platform_TempDirCreate(const std::string& base);
// The directory made by Platform_TempDirCreate, or "".
const std::string& Platform_TempDir();
// Removes the temporary directory with all it holds; symbolic links inside are removed themselves,
// never followed.
void Platform_TempDirRemove();

// Removes path and, when it is a real directory, everything below it, never following a symbolic
// link out of it. False when something could not be removed.
bool Platform_RemoveTree(const std::string& path);
