// The sound subsystem's messages.
#pragma once

namespace SoundText {
inline constexpr const char* NotExisting = "Sound does not exist.";
inline constexpr const char* NoDevice = "No sound device detected. Sounds might not play.";
inline constexpr const char* NewName = "__newsound";
} // namespace SoundText
