// Message texts of the dialogs, in one place.
#pragma once

namespace UIText {
inline constexpr const char* MessageBackground = "Trying to set a non-existing message background";
inline constexpr const char* MessageButton = "Trying to set a non-existing message button";
inline constexpr const char* Ok = "OK";
inline constexpr const char* Yes = "Yes";
inline constexpr const char* No = "No";
// The debug window's.
inline constexpr const char* CompileError = "COMPILE ERROR";
inline constexpr const char* MouseId = "mouse id: ";
inline constexpr const char* NoSuchInstance = "NO SUCH INSTANCE EXISTS";
} // namespace UIText
