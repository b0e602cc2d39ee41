// Files as games use them: written so that a crash leaves the old contents or the new, never a part;
// names written with either separator and found without regard to letter case; paths resolved through
// links, so a caller can tell where a write really lands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes bytes to path through a temporary file in the same directory, flushed to disk and then renamed
// over path (a link at path is replaced, not followed). An existing file keeps its permission bits.
// False when anything fails; path is then untouched and no temporary file is left. The temporary file
// has one fixed name per target (".NAME.zvtmp"), locked while it is written: a writer killed half-way
// leaves only that one behind, and the next write of the target takes it over.
bool Platform_WriteFileAtomic(const std::string& path, std::string_view bytes);
// The whole file; false when it cannot be read (missing, a directory, no permission).
bool Platform_ReadFile(const std::string& path, std::string& bytes);
bool Platform_ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

// The absolute path with every symbolic link of the existing part followed (dangling ones too) and
// "." and ".." taken away, so that no link or ".." is left that could lead elsewhere.
std::string Platform_ResolvePath(const std::string& path);
// True when path (resolved) is dir (resolved) or lies below it.
bool Platform_PathInside(const std::string& path, const std::string& dir);

// A game's file name as a path here: "\" read as "/"; when the name is not found as written, each
// component that is missing is looked up in its directory without regard to letter case. Components
// found neither way stay as written.
std::string Platform_FindPath(std::string_view name);

struct RFileInfo {
    bool exists = false;
    bool directory = false;
    bool regular = false;
    bool readOnly = false; // the user may not write it
    bool hidden = false;   // the name starts with a dot
};
// Links are followed.
RFileInfo Platform_FileInfo(const std::string& path);

struct RDirEntry {
    std::string name;
    RFileInfo info;
};
// The entries of a directory other than "." and "..", sorted by name; empty when it cannot be read.
std::vector<RDirEntry> Platform_ListDirectory(const std::string& dir);

// Creates a directory and its missing parents; true when it exists afterwards.
bool Platform_MakeDirectories(const std::string& path);
// Removes a file (never a directory); true when it is gone afterwards.
bool Platform_RemoveFile(const std::string& path);
// Renames without replacing: false when newPath exists already or the rename fails.
bool Platform_RenameNoReplace(const std::string& oldPath, const std::string& newPath);

// Free and total bytes of the file system holding path; false when it cannot be asked.
bool Platform_DiskSpace(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes);

// The current directory, absolute.
std::string Platform_CurrentDirectory();
