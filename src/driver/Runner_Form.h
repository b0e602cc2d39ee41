// The main window of the game: its input callbacks and the loading window shown while the game data
// loads.
#pragma once

#include <string>

// Attaches the input callbacks to the main window.
void RunnerForm_AttachInput();
void RunnerForm_DetachInput();

// The loading window from the game settings, and its progress.
void LoadForm_Show();
void LoadForm_Progress(int percent, const std::string& text);
void LoadForm_Hide();

// Shows a run-time error until the error window exists; true when the player ignores it.
bool RunnerForm_ErrorPresenter(const std::string& message, bool abort);
