// The settings store that stands in for the system registry: one SQLite database per user under the
// XDG data directory. Keys and value names are compared without regard to letter case; each write is
// one transaction, so a crash leaves the old value or the new.
#pragma once

#include <string>
#include <string_view>

// The four roots; games choose one by these numbers.
enum : int {
    kRegistryCurrentUser = 0,
    kRegistryLocalMachine = 1,
    kRegistryClassesRoot = 2,
    kRegistryUsers = 3
};

// A stored value keeps its type.
struct RRegistryValue {
    bool isString = false;
    double real = 0;
    std::string text;
};

// $XDG_DATA_HOME (else ~/.local/share) + "/zorvane-runner/registry.sqlite".
std::string Platform_RegistryPath();
// False when the value (or the whole store) does not exist. Reading never creates the store.
bool Platform_RegistryRead(int root, std::string_view key, std::string_view name, RRegistryValue& out);
// Creates the store, the key and the value as needed. False when the store cannot be written.
bool Platform_RegistryWrite(int root, std::string_view key, std::string_view name,
                            const RRegistryValue& value);
// Closes the store; the next use looks up its path again (tests change XDG_DATA_HOME).
void Platform_RegistryClose();
// Opens the store afresh and runs SQLite's integrity check: true when it reports no fault.
bool Platform_RegistryCheck(const std::string& path);
