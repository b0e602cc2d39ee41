// The one way every subsystem reports a game error.
#pragma once

#include <string>

// Reports a run-time error; with abort the game ends. Also written to standard error.
void ShowError(const std::string& message, bool abort);
// Prefixes the running action, event and object (or time line moment) to the message.
void ShowErrorInContext(const std::string& message, bool abort);
// Appends one line to "Trace.log" when tracing is on.
void Trace(const std::string& text);
