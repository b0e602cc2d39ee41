// Starting other programs without a shell, and the process's own command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a parameter text into arguments: blanks and tabs separate; double quotes group blanks into
// one argument and are dropped; \" gives a quote. Other backslashes stay (they are path separators).
std::vector<std::string> Platform_SplitArguments(std::string_view text);
// Starts program with args (program itself is not among them); a program name without "/" is looked
// for in PATH. With wait, returns when it has ended. False when it could not be started.
bool Platform_RunProgram(const std::string& program, const std::vector<std::string>& args, bool wait);
// Hands target (a document, folder or address) to the desktop's handler (xdg-open) as one argument.
bool Platform_OpenWithDesktop(const std::string& target);
// The process's command line, the program first.
std::vector<std::string> Platform_CommandLine();
