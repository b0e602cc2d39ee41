// The error window: every run-time error of the process in a scrolling list, with Abort, Ignore (when
// ignoring is allowed), Copy and Clear. Drawn over the game's last picture inside the game window.
#pragma once

#include <string>

// Adds the message to the list and shows the window until the player closes it; true when the player
// chose Ignore (any other way of closing aborts).
bool ErrorWindow_Show(const std::string& message, bool allowIgnore);
// The list as the window shows it, a line each.
const std::string& ErrorWindow_Text();
