// Texts the multiplayer functions answer with, in one place.
#pragma once

namespace MPlayText {
// The sender of the current message is no longer among the session's players.
inline constexpr const char* UnknownPlayer = "(unknown)";
} // namespace MPlayText
