// Scripts of the game: adding, finding and compiling them at start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends a script (tools and tests; the game data arrives through the scripts section).
int32_t Script_Add(const std::string& name, const std::string& text);
int32_t Script_Find(std::string_view name);
// Compiles every script not yet compiled, in index order; false with the text of the first failure.
bool Script_CompileScripts(std::string& message);
// The start-up step: a failure goes to the error routine as fatal.
bool Script_CompileAll();

// Where show_debug_message lines go besides standard output (the debug window's Messages); the driver
// installs it, and without it the lines go to standard output only.
void Script_SetDebugMessageSink(void (*sink)(std::string_view text));
