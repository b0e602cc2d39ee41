// Secure mode: one policy for everything that opens, writes, removes or runs something on a game's
// behalf (files, INI files, exports, image and sound saving, programs), so no subsystem decides alone.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The flag as fixed at start (`secure_mode`).
bool Secure_Mode();
// Start-up (and tests) fix the flag.
void Secure_SetMode(bool on);
// Reads the flag from the player's preferences in the registry store; called once at start.
void Secure_ReadAtStart();

// True when writing under name would leave the game's folder: the name holds a folder separator, or
// it resolves (through links and "..") to a place outside the working directory.
bool Secure_Outside(std::string_view name);
// In secure mode, when any of names is outside: reports message as a non-fatal error of the running
// action and returns true (the caller then does nothing). Otherwise false.
bool Secure_Refuses(std::initializer_list<std::string_view> names, const std::string& message);
// In secure mode: reports message (non-fatal, in context) and returns true.
bool Secure_RefusesAlways(const std::string& message);
