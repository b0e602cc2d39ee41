/*
 * Reports game errors. ShowError traces the message, shows it through the presenter (or prints it
 * to standard error when errors are not displayed), appends it to the error log when that is on,
 * and records it as the last error. On abort it sets the abort request and calls the abort
 * handler. The presenter and abort handler are process-wide pointers, while the context and flags
 * live in the run state. ShowErrorInContext first puts the heading from Error_Context in front of
 * the message.
 */
#include "core/Run_Error.h"

#include "core/Run_Global.h"
#include "core/Core_Texts.h"
#include "platform/Platform_Message.h"
#include "platform/Platform_Terminal.h"
#include "platform/Platform_Window.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Until the error window arrives, errors are printed and the player is taken to have ignored
// non-fatal ones, so a game run from a terminal or a test goes on.
bool PrintError(const std::string& message, bool abort) {
    Platform_WriteLine(stderr, message);
    // A non-fatal error counts as ignored, so only fatal ones end the game.
    return !abort;
}

ErrorPresenter g_presenter = PrintError;
AbortHandler g_abortHandler = nullptr;

} // namespace

struct ErrorState {
    ErrorContext Context;
};

ErrorContext& Error_Context() {
    return g_Run->Get<ErrorState>().Context;
}

void ShowMessage(const std::string& text) {
    Platform_ShowMessage(Platform_WindowGetCaption(), text);
}

void Error_SetPresenter(ErrorPresenter presenter) {
    // Null restores the printing default, so g_presenter is never null when ShowError calls it.
    g_presenter = presenter ? presenter : PrintError;
}
void Error_SetAbortHandler(AbortHandler handler) {
    g_abortHandler = handler;
}

void Trace(const std::string& text) {
    // Nothing is written without a run state or with tracing off; otherwise one line is appended
    // in the program directory.
    if (!g_Run || !Run_Global().TraceEnabled) return;
    std::filesystem::path dir = Run_Global().ProgramDirectory;
    std::ofstream f(dir / CoreText::TraceLogName, std::ios::app | std::ios::binary);
    f << text << "\n";
}

void ShowError(const std::string& message, bool abort) {
    RunGlobal& rg = Run_Global();
    Trace(message);
    // Once an abort is under way, later errors are only traced.
    if (rg.AbortUnderway) return;
    if (rg.Settings.AbortOnError) abort = true;
    if (rg.Settings.DisplayErrors) {
        bool ignored = g_presenter(message, abort);
        // A non-fatal error the player did not ignore is treated as fatal.
        if (!abort && !ignored) abort = true;
    } else {
        Platform_WriteLine(stderr, message);
    }
    io_clear();
    if (rg.Settings.WriteErrors) {
        // The first error of a run truncates the log and later ones append; ErrorLogStarted is set
        // even if the file fails to open.
        std::ofstream f(CoreText::ErrorLogName, rg.ErrorLogStarted ? std::ios::app | std::ios::binary
                                                                   : std::ios::trunc | std::ios::binary);
        rg.ErrorLogStarted = true;
        if (f) f << message << "\n\n\n";
    }
    rg.error_last = message;
    rg.error_occurred = true;
    if (abort) {
        rg.AbortUnderway = true;
        rg.RoomChangeRequest = kRequestAbort;
        if (g_abortHandler) g_abortHandler();
    }
}

std::string Error_ComposeInContext(const std::string& message, bool abort) {
    ErrorContext& c = Error_Context();
    // Fill runs before the texts are read, so the names are current.
    if (c.Fill) c.Fill(c);
    std::string text = abort ? "FATAL " : "";
    // Lines end in "\r\n"; ActionIndex 0 reads "action number 1".
    text += "ERROR in\r\naction number " + std::to_string(c.ActionIndex + 1) + "\r\n";
    if (c.InTimeLine)
        text += "at time step " + std::to_string(c.TimeLineStep) + "\r\nof time line " + c.TimeLineName +
                ":\r\n\r\n";
    else
        text += "of " + c.EventName + "\r\nfor object " + c.ObjectName + ":\r\n\r\n";
    return text + message;
}

void ShowErrorInContext(const std::string& message, bool abort) {
    ShowError(Error_ComposeInContext(message, abort), abort);
}
