// The desktop's own choosers (files, folders, a colour) and pop-up menus. They come from GTK 3, which
// is loaded the first time one is wanted, so a game that never asks starts without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of a file chooser's list of filters: its name and the shell patterns it lets through
// ("*.txt", "save?.dat").
struct PlatformFileFilter {
    std::string name;
    std::vector<std::string> patterns;
};

// Whether the desktop's choosers can be shown now: a real display, no input script, and GTK loaded
// and started (tried once, on the first call; a failure is final for the process). When this is
// false every Platform_Pick* call below answers as cancelled without showing anything.
bool Platform_PickersNative();

// The file chooser: opening or saving, with the filters (the first one active; none lets every file
// through), the proposed name, and the folder it starts in. A chosen file comes back as a full path
// and true; cancelling gives false. The process's current folder is the same afterwards.
bool Platform_PickFile(bool save, const std::vector<PlatformFileFilter>& filters, const std::string& proposed,
                       const std::string& startFolder, std::string& chosen);
// A folder chooser with this title, opened at startFolder (the current folder when that does not
// exist); shortcut, when not empty, is listed among the places beside it.
bool Platform_PickFolder(const std::string& title, const std::string& startFolder,
                         const std::string& shortcut, std::string& chosen);
// The colour chooser preset to a colour 0x00BBGGRR; the chosen colour in the same form, or -1.
int32_t Platform_PickColor(int32_t bgr);
// A pop-up menu of these captions ("-" draws a separator) with its top-left corner at a screen
// point, or at the mouse pointer when atPointer. Returns the number of the chosen item, counting
// only the items that are not separators from 0, or -1 when the menu closed without a choice.
int32_t Platform_PopupMenu(const std::vector<std::string>& captions, bool atPointer, int32_t x, int32_t y);
