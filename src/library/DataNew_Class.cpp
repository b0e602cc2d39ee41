/*
 * Keeps the included-file table in the run state and reads and writes it as a versioned section.
 * Each CDataFile record is a flat list of fields; its stored bytes appear only when the file both
 * exists and is stored. The section wraps every record in its own nested stream, written in table
 * order.
 */
#include "library/DataNew_Class.h"

#include "core/Run_State.h"
#include "core/Runner_Sections.h"

std::vector<std::unique_ptr<CDataFile>>& DataFile_Table() {
    return g_Run->Get<IncludedFileState>().files;
}

CDataFile* DataFile_Find(const std::string& filename) {
    for (auto& f : DataFile_Table())
        if (f->s_filename == filename) return f.get();
    return nullptr;
}

// The name and export settings stay; only the bytes and the exists flag go.
void CDataFile::Discard() {
    s_data.Clear();
    s_exists = false;
}

bool CDataFile::LoadFromStream(CStream& s) {
    // Clear runs first, so a wrong version leaves a default record.
    Clear();
    if (s.ReadInteger() != kDataFileRecordVersion) return false;
    s_filename = s.ReadString();
    s_origname = s.ReadString();
    s_exists = s.ReadBoolean();
    s_size = s.ReadInteger();
    s_store = s.ReadBoolean();
    if (s_exists && s_store) {
        s_data = std::move(*s.ReadStream());
        // Rewound so that later reads of the bytes start at their beginning.
        s_data.SetPosition(0);
    }
    s_exportaction = s.ReadInteger();
    s_exportdir = s.ReadString();
    s_overwrite = s.ReadBoolean();
    s_freedata = s.ReadBoolean();
    s_removeend = s.ReadBoolean();
    return true;
}

void CDataFile::SaveToStream(CStream& s) const {
    s.WriteInteger(kDataFileRecordVersion);
    s.WriteString(s_filename);
    s.WriteString(s_origname);
    s.WriteBoolean(s_exists);
    s.WriteInteger(s_size);
    s.WriteBoolean(s_store);
    if (s_exists && s_store) s.WriteStream(s_data);
    s.WriteInteger(s_exportaction);
    s.WriteString(s_exportdir);
    s.WriteBoolean(s_overwrite);
    s.WriteBoolean(s_freedata);
    s.WriteBoolean(s_removeend);
}

bool DataFile_LoadSection(CStream& s) {
    if (s.ReadInteger() != kDataFileSectionVersion) return false;
    int32_t count = s.ReadInteger();
    if (count < 0) return false;
    auto& table = DataFile_Table();
    // The old table is dropped before reading; a bad record returns false and keeps the records
    // read before it.
    table.clear();
    for (int32_t i = 0; i < count; ++i) {
        auto entry = s.ReadStreamC();
        auto file = std::make_unique<CDataFile>();
        if (!file->LoadFromStream(*entry)) return false;
        table.push_back(std::move(file));
    }
    return true;
}

void DataFile_SaveSection(CStream& s) {
    const auto& table = DataFile_Table();
    s.WriteInteger(kDataFileSectionVersion);
    s.WriteInteger(int32_t(table.size()));
    for (const auto& f : table) {
        CStream entry;
        f->SaveToStream(entry);
        s.WriteStreamC(entry);
    }
}
