// Included files: arbitrary files the game carries and writes out at start or on request.
#pragma once

#include "core/Support_Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t kDataFileSectionVersion = 800;
constexpr int32_t kDataFileRecordVersion = 800;

// Where an included file is written.
enum : int32_t { kExportNone = 0, kExportTempDir = 1, kExportAsStored = 2, kExportToFolder = 3 };

class CDataFile {
  public:
    std::string s_filename;
    std::string s_origname;
    bool s_exists = false;
    int32_t s_size = 0;
    bool s_store = false;
    CStream s_data;
    int32_t s_exportaction = kExportAsStored;
    std::string s_exportdir;
    bool s_overwrite = false;
    bool s_freedata = true;
    bool s_removeend = true;

    void Clear() { *this = CDataFile(); }
    void Assign(const CDataFile& other) { *this = other; }
    // False for a wrong record version; throws EStreamError on truncation.
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;
    // Drops the bytes from memory; there is nothing left to export afterwards.
    void Discard();
    // Writes the bytes to path (a game's name: either separator) when they exist and path does not,
    // or may be replaced; whole or not at all. False when nothing was written.
    bool ExportIt(const std::string& path) const;
    // The export at start or on request, as the export action says; drops the bytes afterwards when
    // asked to.
    bool Prepare();
    // Deletes the exported file at game end when asked to.
    void Remove() const;
};

struct IncludedFileState {
    std::vector<std::unique_ptr<CDataFile>> files;
};

// The included files in data order; a file is found by its exact s_filename, first match first.
std::vector<std::unique_ptr<CDataFile>>& DataFile_Table();
CDataFile* DataFile_Find(const std::string& filename);
// Deletes the exported files marked for removal; the process end calls it.
void DataFile_RemoveAtEnd();
