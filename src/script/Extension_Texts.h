// The messages of extension packages and native calls, in one place.
#pragma once

#include <cstdint>
#include <string>

namespace ExtText {

// Reported by the extension call and by the initialisation and finalisation runs when secure mode
// is on.
inline constexpr const char* SecurePackages = "In secure mode you cannot use extension packages.";
inline constexpr const char* SecureDlls = "In secure mode you cannot use DLLs";
inline constexpr const char* WrongDefineArgs = "Wrong number of arguments to external_define()";
inline constexpr const char* TooManyArgs = "DLL functions can have at most 16 arguments";
inline constexpr const char* StringArgs =
    "DLL functions with more than 4 arguments cannot have string arguments";
inline constexpr const char* DefineFailed = "Error defining an external function.";
inline constexpr const char* WrongCallArgs = "Calling DLL function with wrong number of arguments.";
inline constexpr const char* Unloaded = "Calling DLL function - unable to load DLL";

// NoFunction(7) gives "Unable to find DLL function with id=7".
inline std::string NoFunction(int64_t id) {
    return "Unable to find DLL function with id=" + std::to_string(id);
}
inline std::string LoadFailed(const std::string& path, const std::string& why) {
    return "LoadLibrary on DLL " + path + " failed - error - " + why;
}
inline std::string SymbolFailed(const std::string& name, const std::string& path, const std::string& why) {
    return "GetProcAddress for " + name + " on DLL " + path + " failed - error - " + why;
}
// The CR puts the compiler's error text under the heading naming the package, as
// Extension_PrepareAll shows it.
inline std::string CompileFailed(const std::string& package, const std::string& error) {
    return "COMPILATION ERROR in extension package " + package + "\r" + error;
}
// Passed to the initialisation run as its text for a named function that the file does not define.
inline std::string NoInit(const std::string& name) {
    return "Could not locate initialization function " + name;
}
// The finalisation counterpart of NoInit.
inline std::string NoFinal(const std::string& name) {
    return "Could not locate finalization function " + name;
}
// Put before a non-fatal error raised inside a script extension function, on its own line ending
// in CR.
inline std::string InFunction(const std::string& name) {
    return "In extension function " + name + ":\r";
}

} // namespace ExtText
