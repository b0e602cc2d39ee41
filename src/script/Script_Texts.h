// Message texts of the script subsystem that are not compiler or run-time errors of game code.
#pragma once

#include <string>
#include <string_view>

namespace ScriptText {
// A built-in name registered a second time; names both places.
inline std::string RegisteredTwice(std::string_view name, const char* kind1, const char* family1,
                                   const char* kind2, const char* family2) {
    return "The built-in name \"" + std::string(name) + "\" is registered twice: as a " + kind1 +
           " of the family " + family1 + " and as a " + kind2 + " of the family " + family2 + ".";
}
inline std::string ListedTwice(std::string_view name) {
    return "The built-in variable \"" + std::string(name) +
           "\" is listed twice in the order of built-in variables.";
}
inline std::string WithoutPlace(std::string_view name) {
    return "The built-in variable \"" + std::string(name) +
           "\" has no place in the order of built-in variables.";
}
inline constexpr const char* KindFunction = "function";
inline constexpr const char* KindVariable = "variable";
inline constexpr const char* KindConstant = "constant";
inline constexpr const char* TooManyVariables = "INTERNAL ERROR: Adding too many variables";
} // namespace ScriptText
