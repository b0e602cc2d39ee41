// Every message text of the runner core, in one place.
#pragma once

namespace RunnerText {
// Every text here reaches the user through the runner's message box or the trace, so a change to
// the wording changes what the player sees.
inline constexpr const char* CannotRead = "Error: Cannot read the game file.";
inline constexpr const char* NotValid = "Error: Not a valid game file.";
inline constexpr const char* WrongVersion = "Error: Wrong version number.";
inline constexpr const char* ResourceData = "Error: Error in resource data.";
// When a load fails with exactly this text, the runner shows it and then ResourceData as a second
// message, so that comparison depends on this string staying unchanged.
inline constexpr const char* ExtensionPackages = "Error in loading extension packages.";
inline constexpr const char* Corrupted = "Failed to load the game data. File seems corrupted.";
inline constexpr const char* D3DX = "Error: Failed to initialize D3DX.";
inline constexpr const char* ExtractIncluded = "Failed to extract the included files.";
inline constexpr const char* PrepareExtensions = "Failed to prepare extension packages.";
inline constexpr const char* DefineConstants = "Failed to define the constants.";
inline constexpr const char* PrepareTriggers = "Failed to prepare triggers.";
inline constexpr const char* CompileScripts = "Failed to compile the scripts.";
inline constexpr const char* CompileTimeLines = "Failed to compile the actions in the time lines.";
inline constexpr const char* CompileObjects = "Failed to compile the actions in the objects.";
inline constexpr const char* PrepareSounds = "Failed to prepare the sounds.";
inline constexpr const char* Unexpected = "Unexpected error occured when running the game.";
// Shown when the temp directory cannot be created, yet startup still goes on after the message.
inline constexpr const char* TempDir =
    "Failed to create temp dir. This can cause serious problems with sounds, etc.";
inline constexpr const char* LibInitCompile = "COMPILATION ERROR in library initialization code\r";
inline constexpr const char* ErrorWindowCaption = "Error Messages";
inline constexpr const char* ProgressLoading = "Loading";
inline constexpr const char* ProgressReading = "Reading data";
inline constexpr const char* ProgressGraphics = "Preparing graphics";
inline constexpr const char* ProgressReady = "Ready";
inline constexpr const char* NoWindow = "Cannot open the game window: ";
inline constexpr const char* UnhandledException = "Unhandled Exception - ";
inline constexpr const char* StackTrace = "Stack Trace";
// Recognised only as a whole, case-sensitive command-line argument placed before the last one.
inline constexpr const char* TraceSwitch = "--WXTrace";
// Tracing turns on when this variable is exactly "1"; any other value falls through to the
// argument check.
inline constexpr const char* TraceEnv = "WXLOG_TRACE";
// Read from the executable's directory; its first line, minus a trailing carriage return, names
// the temp base and wins over TEMP, TMP and /tmp.
inline constexpr const char* TempDirFile = "tempdir.txt";
} // namespace RunnerText
