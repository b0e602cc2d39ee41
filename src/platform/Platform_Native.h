// Native libraries a game brings along, and calls into their functions: dlopen for the libraries and
// libffi for the calls, so any mix of doubles and text pointers can be passed without one wrapper per
// signature.
#pragma once

#include <string>
#include <vector>

// One argument of a native call: a double, or a pointer to zero-terminated UTF-8 text.
struct PlatformNativeArg {
    bool isText = false;
    double real = 0;
    const char* text = nullptr;
};

// Loads a library. A name given with backslashes has them read as folder separators. A plain name
// (no folder) is looked for next to the executable, then in the working folder, then where the system
// keeps its libraries. When a name ending in ".dll" cannot be loaded, the same name ending in ".so",
// and then with "lib" put in front of the file name, are tried the same way. Null on failure, with the
// system's text of why the name as given failed in error.
void* Platform_LibraryOpen(const std::string& name, std::string& error);
void Platform_LibraryClose(void* handle);
// The entry point of an exported function; null with the system's text in error.
void* Platform_LibrarySymbol(void* handle, const std::string& name, std::string& error);

// Calls fn with the C calling convention of the machine (on x86-64 and ARM64 there is only one, so the
// stdcall and cdecl of the games' tables are called the same way). With textResult the function
// returns a pointer to text, copied into text ("" for a null pointer); otherwise a double into real.
// False when the call could not be prepared (more arguments than libffi takes).
bool Platform_NativeCall(void* fn, const std::vector<PlatformNativeArg>& args, bool textResult, double& real,
                         std::string& text);
