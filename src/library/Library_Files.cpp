/*
 * Maps game file names to paths on disk and writes open files back when they close. A text slot
 * reaches the disk only in state 2, a binary slot only when changed; either way the slot is reset
 * to its defaults afterward, and the destructor closes every slot.
 */
#include "library/Library_Files.h"

#include "platform/Platform_Storage.h"
#include "core/Run_State.h"

std::string File_Path(std::string_view name) {
    std::string p = Platform_FindPath(name);
    return p.empty() ? p : Platform_ResolvePath(p);
}

FileState& File_State() {
    return g_Run->Get<FileState>();
}

bool File_TextClose(RTextSlot& slot) {
    bool ok = slot.state != 2 || Platform_WriteFileAtomic(slot.path, slot.data);
    slot = RTextSlot();
    return ok;
}

bool File_BinClose(RBinSlot& slot) {
    bool ok = !slot.changed || Platform_WriteFileAtomic(slot.path, slot.data);
    slot = RBinSlot();
    return ok;
}

FileState::~FileState() {
    for (auto& s : text) File_TextClose(s);
    for (auto& s : bin) File_BinClose(s);
}
