// Message texts of the dialogs, in one place.
#pragma once

namespace UIText {
// Error texts for a message background or button that does not exist.
inline constexpr const char* MessageBackground = "Trying to set a non-existing message background";
inline constexpr const char* MessageButton = "Trying to set a non-existing message button";
inline constexpr const char* Ok = "OK";
inline constexpr const char* Yes = "Yes";
inline constexpr const char* No = "No";
// The debug window's.
inline constexpr const char* CompileError = "COMPILE ERROR";
// Ends in a space, so what is appended follows after one space.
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
inline constexpr const char* DebugMenuRun = "&Run";
inline constexpr const char* DebugMenuWatch = "&Watch";
inline constexpr const char* DebugMenuTools = "&Tools";
inline constexpr const char* DebugStopToolHint = "End the game";
inline constexpr const char* DebugSaveHint = "Save the information";
inline constexpr const char* DebugPrintHint = "Print the information";
// In the form Picker_ParseFilter reads, this gives two filters: "Text Files" with "*.txt", then
// "All Files" with "*.*".
inline constexpr const char* DebugWatchFilter = "Text Files|*.txt|All Files|*.*";
// Three filters, with the rich text one first.
inline constexpr const char* DebugInfoFilter = "Rich Text Files|*.rtf|Text Files|*.txt|All Files|*.*";
// The debug window's commands in the order of its menus: caption, hint and shortcut.
struct DebugCommandText {
    // Each field points to a string literal, which lasts for the whole program and is never freed.
    const char* caption;
    const char* hint;
    const char* shortcut;
};
// Seventeen entries. Shortcuts are display texts such as "Ctrl+A", not key codes; an empty string
// stands where an entry gives no hint or shortcut.
inline constexpr DebugCommandText DebugCommands[] = {
    {"&Run", "Run or resume the game", "R"},
    {"&Pause", "Pause the game", "P"},
    {"&Step", "Take a single step", "S"},
    {"R&estart", "Restart the game", "N"},
    {"Stop", "Ends the game", "F4"},
    {"&Add", "Add an expression to watch", "Ctrl+A"},
    {"C&hange", "Change the selected watch expression", "Ctrl+H"},
    {"&Delete", "Delete the selected watch expression", "Del"},
    {"&Clear", "Clear all watch expressions", "Ctrl+C"},
    {"&Load ...", "Load the watch expressions from a file", "Ctrl+L"},
    {"Sa&ve ...", "Save the watched expressions to a file", "Ctrl+S"},
    {"&Execute Code ...", "Execute a piece of code", "Ctrl+E"},
    {"&Set Speed ...", "Set the speed of the game", ""},
    {"Show &Global Variables", "Show the most important global variables", ""},
    {"Show &Local Variables", "Show the variables local to an instance", ""},
    {"Show &Instances", "Shows all the instances", ""},
    {"Show &Messages", "", ""},
};
} // namespace UIText
