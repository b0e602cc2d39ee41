// The one way every subsystem reports a game error.
#pragma once

#include <string>

// Reports a run-time error; with abort the game ends. Also written to standard error.
void ShowError(const std::string& message, bool abort);
// Prefixes the running action, event and object (or time line moment) to the message.
void ShowErrorInContext(const std::string& message, bool abort);
// Shows a plain message box with the window's caption (also written to standard error).
void ShowMessage(const std::string& text);
// Appends one line to "Trace.log" when tracing is on.
void Trace(const std::string& text);

// What is running, for the heading of an error: kept up to date by the event and time line code.
struct ErrorContext {
    int ActionIndex = 0;     // index of the running action (the heading shows it plus 1)
    bool InTimeLine = false; // a time line moment rather than an object event
    int TimeLineStep = 0;
    std::string TimeLineName;
    std::string EventName; // as event names are shown in error headings
    std::string ObjectName;
    // When set, fills the texts above just before a heading is composed, so the subsystem that runs
    // events need not build names for every event it performs.
    void (*Fill)(ErrorContext&) = nullptr;
};
ErrorContext& Error_Context();

// Builds the heading and message exactly as ShowErrorInContext passes it on.
std::string Error_ComposeInContext(const std::string& message, bool abort);

// How the error is shown to the player until the error window exists: returns true when the player
// chose to ignore a non-fatal error. Replaced by the windowed runner; the default only prints.
using ErrorPresenter = bool (*)(const std::string& message, bool abort);
void Error_SetPresenter(ErrorPresenter presenter);
// Called when an error aborts the game (after RoomChangeRequest is set to abort).
using AbortHandler = void (*)();
void Error_SetAbortHandler(AbortHandler handler);
