// Every message text and file name of the core, in one place.
#pragma once

namespace CoreText {
inline constexpr const char* ErrorLogName = "game_errors.log";
inline constexpr const char* TraceLogName = "Trace.log";
} // namespace CoreText
