// Lines for a terminal. The runner's texts separate their parts with carriage returns, as its message
// boxes show them; written as they are, a terminal would return to the start of the line and show
// only the last part. Standard output and standard error get line feeds instead.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The text with each carriage return, or carriage return and line feed, turned into one line feed.
std::string Platform_TerminalText(std::string_view text);
// Writes the text as one or more whole lines (a line feed at the end) and flushes.
void Platform_WriteLine(std::FILE* to, std::string_view text);
