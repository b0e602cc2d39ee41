// Writing included files out and deleting them at the end, under the secure mode.
#include "platform/Platform_Storage.h"
#include "library/DataNew_Class.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_Secure.h"
#include "library/Library_Texts.h"

namespace {

// True for a name with either separator, since a game may use both.
bool HasSeparator(const std::string& name) {
    return name.find_first_of("\\/") != std::string::npos;
}

std::string InTemp(const std::string& name) {
    return Run_Global().TempDirectory + "/" + name;
}

std::string InFolder(const std::string& dir, const std::string& name) {
    return dir + "/" + name;
}

} // namespace

// Returns false when there are no bytes, the path does not resolve, or the target exists and
// overwriting is off. Otherwise the whole byte buffer goes through one atomic write.
bool CDataFile::ExportIt(const std::string& path) const {
    if (!s_exists) return false;
    std::string target = Platform_FindPath(path);
    if (target.empty() || (Platform_FileInfo(target).exists && !s_overwrite)) return false;
    const auto& bytes = s_data.Data();
    return Platform_WriteFileAtomic(
        target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool CDataFile::Prepare() {
    if (!s_exists) return false;
    // Having nothing to write counts as success, and the bytes are kept.
    if (s_exportaction == kExportNone) return true;
    // A plain name may still be a link leading out of the folder; only the folder is open to a game
    // in secure mode.
    if (Secure_Mode() &&
        (HasSeparator(s_filename) || (s_exportaction == kExportAsStored && Secure_Outside(s_filename)))) {
        ShowError(LibraryText::SecureExportTo + s_filename, false);
        return false;
    }
    bool ok = false;
    switch (s_exportaction) {
    case kExportTempDir:
        ok = ExportIt(InTemp(s_filename));
        break;
    case kExportAsStored:
        ok = ExportIt(s_filename);
        break;
    // Writing to a chosen folder is refused in secure mode even for a plain name. Outside it, the
    // folder chain is made before the write.
    case kExportToFolder:
        if (Secure_Mode()) {
            ShowError(LibraryText::SecureExportDir, false);
            return false;
        }
        Platform_MakeDirectories(Platform_FindPath(s_exportdir));
        ok = ExportIt(InFolder(s_exportdir, s_filename));
        break;
    default:
        break;
    }
    // Discard follows every attempted write, failed or not; the refusals above return early and
    // keep the bytes.
    if (s_freedata) Discard();
    return ok;
}

// Deletes the target Prepare wrote to. In secure mode it skips names with separators and the
// folder case.
void CDataFile::Remove() const {
    if (!s_removeend) return;
    if (Secure_Mode() && HasSeparator(s_filename)) return;
    switch (s_exportaction) {
    case kExportTempDir:
        Platform_RemoveFile(Platform_FindPath(InTemp(s_filename)));
        break;
    case kExportAsStored:
        Platform_RemoveFile(Platform_FindPath(s_filename));
        break;
    case kExportToFolder:
        if (!Secure_Mode()) Platform_RemoveFile(Platform_FindPath(InFolder(s_exportdir, s_filename)));
        break;
    default:
        break;
    }
}

bool DataFile_ExportAtStart() {
    // Each file is tried whatever the others' results, and the return is true either way.
    for (auto& f : DataFile_Table()) f->Prepare();
    return true;
}

void DataFile_RemoveAtEnd() {
    for (const auto& f : DataFile_Table()) f->Remove();
}
