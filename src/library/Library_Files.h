// What the file functions share: game names as paths here, and the open text and binary files.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

constexpr int kFileSlots = 32;

// A game's file name as a path here ("\" as "/", letter case found as on disk), with links followed,
// so the file written is the one the secure check saw.
std::string File_Path(std::string_view name);

// An open file lives in memory; files opened for writing reach the disk whole on closing (temporary
// file, flush, rename), so a crash never leaves half of one.
struct RTextSlot {
    int state = 0; // 0 free, 1 reading, 2 writing
    std::string path;
    std::string data;
    size_t pos = 0;
};
struct RBinSlot {
    bool open = false;
    bool writable = false;
    bool changed = false;
    std::string path;
    std::string data;
    size_t pos = 0;
};

struct FileState {
    std::array<RTextSlot, kFileSlots + 1> text; // 0 serves the single-file functions
    std::array<RBinSlot, kFileSlots + 1> bin;   // 1 .. 32
    // Writes what is still open when the game goes, so nothing written is lost.
    ~FileState();
};
FileState& File_State();

// Writes a text slot open for writing to disk and frees the slot; false when the write failed.
bool File_TextClose(RTextSlot& slot);
bool File_BinClose(RBinSlot& slot);
