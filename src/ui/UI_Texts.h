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
inline constexpr const char* DebugTitle = "Debug Information";
inline constexpr const char* DebugTitleGlobal = "Global Variables";
inline constexpr const char* DebugTitleInstances = "All Instances";
inline constexpr const char* DebugTitleMessages = "Messages";
inline constexpr const char* DebugAskExpression = "Provide an expression.";
inline constexpr const char* DebugPromptExpression = "Please type in the expression";
inline constexpr const char* DebugAskCode = "Execute some code.";
inline constexpr const char* DebugPromptCode = "Please type in the code";
inline constexpr const char* DebugAskSpeed = "Changing Game Speed.";
inline constexpr const char* DebugPromptSpeed = "Please provide the new speed";
inline constexpr const char* DebugAskLocal = "Showing Local Variables.";
inline constexpr const char* DebugPromptLocal = "Please provide the instance id or object name.";
// The watch files are named by typing: the window has no file chooser yet.
inline constexpr const char* DebugAskLoad = "Load the watch expressions from a file";
inline constexpr const char* DebugAskSave = "Save the watched expressions to a file";
inline constexpr const char* DebugPromptFile = "File name";
inline constexpr const char* DebugWatchFile = "watches.txt";
} // namespace UIText
