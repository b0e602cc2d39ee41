// Files and directories by name, file name parts, other programs, the command line, the environment
// and the disks; and `secure_mode`.
#include "library/Library_FileTexts.h"
#include "library/Library_Files.h"
#include "platform/Platform_Spawn.h"
#include "platform/Platform_Storage.h"
#include "core/Run_Error.h"
#include "core/Run_Secure.h"
#include "core/Run_State.h"
#include "script/Function_Args.h"
#include "script/Variable_BuiltIn.h"

#include <fnmatch.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The attribute bits games test files for.
enum : int64_t {
    // Each value is a separate bit, so the games' masks can be combined with | and tested with &.
    kAttrReadOnly = 1,
    kAttrHidden = 2,
    kAttrSysFile = 4,
    kAttrVolumeId = 8,
    kAttrDirectory = 16,
    kAttrArchive = 32,
};

// Example: a regular read-only file gives 1 | 32 = 33, a directory 16 and a socket 4. Volume id is
// never set here.
int64_t Attributes(const RFileInfo& info) {
    int64_t a = 0;
    if (info.readOnly) a |= kAttrReadOnly;
    if (info.hidden) a |= kAttrHidden;
    if (info.directory) a |= kAttrDirectory;
    // What is neither a file nor a folder (a device, a socket, a pipe) counts as a system file.
    if (!info.directory && !info.regular) a |= kAttrSysFile;
    if (info.regular) a |= kAttrArchive;
    return a;
}

// names holds every match that file_find_first collected; next is the index of the next one to
// hand out.
struct FindState {
    std::vector<std::string> names;
    size_t next = 0;
};
// There is only one search state per run, so a new file_find_first ends any search still going.
FindState& Find() {
    return g_Run->Get<FindState>();
}

// What the file named by the first argument is.
RFileInfo Info(const CArgs& a) {
    return Platform_FileInfo(File_Path(a.Str(0)));
}

ZV_FUNCTION(f_file_exists) {
    RFileInfo info = Info({args, argc});
    result.SetReal(info.exists && !info.directory ? 1 : 0);
}
ZV_FUNCTION(f_directory_exists) {
    result.SetReal(Info({args, argc}).directory ? 1 : 0);
}
ZV_FUNCTION(f_file_delete) {
    CArgs a{args, argc};
    // The name appears in the refusal message. When secure mode refuses, nothing is deleted.
    if (Secure_Refuses({a.Str(0)}, FileText::SecureDelete + a.StdStr(0))) return;
    // Through a link only the link goes, never what it points at.
    Platform_RemoveFile(Platform_FindPath(a.Str(0)));
}
ZV_FUNCTION(f_file_rename) {
    CArgs a{args, argc};
    if (Secure_Refuses({a.Str(0), a.Str(1)},
                       FileText::SecureRename + a.StdStr(0) + FileText::SecureRenameInto + a.StdStr(1)))
        return;
    // An existing file of the new name is kept rather than replaced.
    Platform_RenameNoReplace(Platform_FindPath(a.Str(0)), File_Path(a.Str(1)));
}
ZV_FUNCTION(f_file_copy) {
    CArgs a{args, argc};
    if (Secure_Refuses({a.Str(0), a.Str(1)},
                       FileText::SecureCopy + a.StdStr(0) + FileText::SecureCopyTo + a.StdStr(1)))
        return;
    std::string bytes;
    // The source is read whole into memory before the target is written. A failed read does
    // nothing and reports nothing, and the result of the write is ignored.
    if (Platform_ReadFile(File_Path(a.Str(0)), bytes)) Platform_WriteFileAtomic(File_Path(a.Str(1)), bytes);
}
ZV_FUNCTION(f_directory_create) {
    CArgs a{args, argc};
    // A refusal stops the call before any directory is made.
    if (Secure_Refuses({a.Str(0)}, FileText::SecureDirectory + a.StdStr(0))) return;
    Platform_MakeDirectories(File_Path(a.Str(0)));
}

// A mask's folder part and its pattern; "*.*" means every name, as games write it.
ZV_FUNCTION(f_file_find_first) {
    CArgs a{args, argc};
    FindState& f = Find();
    // The state is reset first, so names left over from an earlier search are dropped.
    f = FindState();
    std::string mask = a.StdStr(0);
    for (char& c : mask)
        if (c == '\\') c = '/';
    size_t slash = mask.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : mask.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
    // Under fnmatch, "*.*" would need a dot, so names without an extension would be missed.
    if (pattern == "*.*") pattern = "*";
    // Files of these kinds are found only when asked for; read-only and archive files always are.
    int64_t excluded = ~a.Int(1) & (kAttrHidden | kAttrSysFile | kAttrVolumeId | kAttrDirectory);
    std::string where = dir.empty() ? "." : Platform_FindPath(dir);
    for (const RDirEntry& e : Platform_ListDirectory(where)) {
        // FNM_CASEFOLD ignores case, so "SAVE1.SAV" matches "*.sav".
        if (fnmatch(pattern.c_str(), e.name.c_str(), FNM_CASEFOLD) != 0) continue;
        if (Attributes(e.info) & excluded) continue;
        f.names.push_back(e.name);
    }
    // The first match is returned at once and next moves to 1. With no matches the answer is the
    // empty string.
    if (!f.names.empty())
        result.SetString(f.names[f.next++]);
    else
        result.SetString("");
}
ZV_FUNCTION(f_file_find_next) {
    FindState& f = Find();
    // Once the list is used up, every further call gives the empty string.
    result.SetString(f.next < f.names.size() ? f.names[f.next++] : std::string());
}
ZV_FUNCTION(f_file_find_close) {
    Find() = FindState();
}
ZV_FUNCTION(f_file_attributes) {
    CArgs a{args, argc};
    RFileInfo info = Info(a);
    // A missing file gives -1. Otherwise the answer is 1 when any asked-for bit is set: a
    // read-only file asked with 1 | 16 gives 33 & 17 = 1, so 1.
    if (!info.exists) return result.SetReal(-1);
    result.SetReal((Attributes(info) & a.Int(1)) != 0 ? 1 : 0);
}

// -- parts of file names (either separator; a drive is "X:") ----------------------------------------

bool IsDelimiter(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}
// Position of the last character of set in s, or npos.
size_t LastOf(std::string_view s, std::string_view set) {
    // The i-- > 0 test scans backwards and stops cleanly on an empty string.
    for (size_t i = s.size(); i-- > 0;)
        if (IsDelimiter(s[i], set)) return i;
    return std::string_view::npos;
}
// ':' ends the name part too, so "C:save.dat" splits after the drive.
constexpr std::string_view kNameEnds = "\\/:";
// Adding '.' lets LastOf find whichever comes last. A dot after the last separator is an
// extension; in "a.b/c" the '/' comes last, so there is none.
constexpr std::string_view kExtEnds = ".\\/:";

// The separator is kept: "C:\games\save.dat" gives "C:\games\", and a bare name gives "".
std::string PathPart(std::string_view s) {
    size_t k = LastOf(s, kNameEnds);
    return k == std::string_view::npos ? std::string() : std::string(s.substr(0, k + 1));
}
ZV_FUNCTION(f_filename_name) {
    std::string_view s = CArgs{args, argc}.Str(0);
    size_t k = LastOf(s, kNameEnds);
    // "C:\games\save.dat" gives "save.dat"; a name without any separator comes back whole.
    result.SetString(k == std::string_view::npos ? s : s.substr(k + 1));
}
ZV_FUNCTION(f_filename_path) {
    result.SetString(PathPart(CArgs{args, argc}.Str(0)));
}
ZV_FUNCTION(f_filename_dir) {
    std::string p = PathPart(CArgs{args, argc}.Str(0));
    // The separator goes unless it is the root's ("\" or "C:\").
    if (p.size() > 1 && (p.back() == '\\' || p.back() == '/') && !IsDelimiter(p[p.size() - 2], kNameEnds))
        p.pop_back();
    result.SetString(p);
}
ZV_FUNCTION(f_filename_drive) {
    std::string_view s = CArgs{args, argc}.Str(0);
    // "C:\x" gives "C:".
    if (s.size() >= 2 && s[1] == ':') return result.SetString(s.substr(0, 2));
    // A network name: "\\server\share".
    if (s.size() >= 2 && IsDelimiter(s[0], "\\/") && IsDelimiter(s[1], "\\/")) {
        // Example: in "\\server\share\file" the server ends at index 8 and the share at 14, giving
        // "\\server\share". The server > 2 test rejects an empty server name such as "\\\x".
        size_t server = s.find_first_of("\\/", 2);
        if (server != std::string_view::npos && server > 2) {
            size_t share = s.find_first_of("\\/", server + 1);
            return result.SetString(s.substr(0, share == std::string_view::npos ? s.size() : share));
        }
    }
    result.SetString("");
}
ZV_FUNCTION(f_filename_ext) {
    std::string_view s = CArgs{args, argc}.Str(0);
    size_t k = LastOf(s, kExtEnds);
    // The extension keeps its dot: "save.dat" gives ".dat", and "dir.d/file" gives "".
    result.SetString(k != std::string_view::npos && s[k] == '.' ? s.substr(k) : std::string_view());
}
ZV_FUNCTION(f_filename_change_ext) {
    CArgs a{args, argc};
    std::string_view s = a.Str(0);
    size_t k = LastOf(s, kExtEnds);
    // With no extension the new one is appended. "save.dat" with ".bak" gives "save.bak", and
    // "readme" with ".txt" gives "readme.txt".
    if (k == std::string_view::npos || s[k] != '.') k = s.size();
    result.SetString(std::string(s.substr(0, k)) + a.StdStr(1));
}

// -- other programs --------------------------------------------------------------------------------

// A program name as given, found first in the current directory, then (without a folder) in PATH.
std::string ProgramPath(std::string_view prog) {
    std::string found = Platform_FindPath(prog);
    RFileInfo info = Platform_FileInfo(found);
    // A file found without any '/' gets "./" so the path passed on names it in the current
    // directory. Anything not found here is passed on unchanged.
    if (info.exists && !info.directory) return found.find('/') == std::string::npos ? "./" + found : found;
    return found;
}

ZV_FUNCTION(f_execute_program) {
    CArgs a{args, argc};
    std::string prog = a.StdStr(0);
    // On refusal nothing runs, and the message carries the program name.
    if (Secure_RefusesAlways(FileText::SecureExecute + prog)) return;
    if (!Platform_RunProgram(ProgramPath(prog), Platform_SplitArguments(a.Str(1)), a.Bool(2)))
        ShowErrorInContext(FileText::CannotExecute + prog, false);
}
ZV_FUNCTION(f_execute_shell) {
    CArgs a{args, argc};
    std::string prog = a.StdStr(0);
    if (Secure_RefusesAlways(FileText::SecureExecute + prog)) return;
    // A program itself is started with its arguments; anything else (a document, a folder, an address)
    // goes to the desktop's handler.
    std::string path = Platform_FindPath(prog);
    RFileInfo info = Platform_FileInfo(path);
    // access with X_OK tests whether this process may execute the file. Only a regular executable
    // file is run directly, and it is run with false as the third argument.
    bool ok = info.regular && access(path.c_str(), X_OK) == 0
                  ? Platform_RunProgram(ProgramPath(prog), Platform_SplitArguments(a.Str(1)), false)
                  : Platform_OpenWithDesktop(info.exists ? path : prog);
    if (!ok) ShowErrorInContext(FileText::CannotExecute + prog, false);
}

ZV_FUNCTION(f_parameter_count) {
    size_t n = Platform_CommandLine().size();
    // The first command-line entry is the program itself and is not counted; an empty line gives
    // 0.
    result.SetReal(n > 0 ? double(n - 1) : 0);
}
ZV_FUNCTION(f_parameter_string) {
    std::vector<std::string> line = Platform_CommandLine();
    int64_t n = CArgs{args, argc}.Int(0);
    // Index 0 gives the program itself; any index outside the line gives "".
    result.SetString(n >= 0 && n < int64_t(line.size()) ? line[size_t(n)] : std::string());
}
ZV_FUNCTION(f_environment_get_variable) {
    const char* v = std::getenv(CArgs{args, argc}.StdStr(0).c_str());
    // An unset variable gives the empty string.
    result.SetString(v ? v : "");
}

void DiskSpace(CArgs a, RValue& result, bool free) {
    // With no argument, or an empty one, the current directory is measured. a.n is what lets the
    // table give these functions a count of -1.
    std::string where = a.n > 0 && !a.Str(0).empty() ? Platform_FindPath(a.Str(0)) : ".";
    uint64_t freeBytes = 0, totalBytes = 0;
    // A failed query gives -1 for both functions.
    if (!Platform_DiskSpace(where, freeBytes, totalBytes)) return result.SetReal(-1);
    result.SetReal(double(free ? freeBytes : totalBytes));
}
ZV_FUNCTION(f_disk_free) {
    DiskSpace(CArgs{args, argc}, result, true);
}
ZV_FUNCTION(f_disk_size) {
    DiskSpace(CArgs{args, argc}, result, false);
}

const RFunctionEntry kFileSystemFunctions[] = {
    {"file_exists", 1, f_file_exists},
    {"file_delete", 1, f_file_delete},
    {"file_rename", 2, f_file_rename},
    {"file_copy", 2, f_file_copy},
    {"directory_exists", 1, f_directory_exists},
    {"directory_create", 1, f_directory_create},
    {"file_find_first", 2, f_file_find_first},
    {"file_find_next", 0, f_file_find_next},
    {"file_find_close", 0, f_file_find_close},
    {"file_attributes", 2, f_file_attributes},
    {"filename_name", 1, f_filename_name},
    {"filename_path", 1, f_filename_path},
    {"filename_dir", 1, f_filename_dir},
    {"filename_drive", 1, f_filename_drive},
    {"filename_ext", 1, f_filename_ext},
    {"filename_change_ext", 2, f_filename_change_ext},
    {"execute_program", 3, f_execute_program},
    {"execute_shell", 2, f_execute_shell},
    {"parameter_count", 0, f_parameter_count},
    {"parameter_string", 1, f_parameter_string},
    {"environment_get_variable", 1, f_environment_get_variable},
    {"disk_free", -1, f_disk_free},
    {"disk_size", -1, f_disk_size},
};

// The setter in the table below is null, so scripts can read secure_mode but not assign it.
bool GetSecureMode(CInstance*, int32_t, RValue& out) {
    out.SetReal(Secure_Mode() ? 1 : 0);
    return true;
}
const RBuiltinAccessor kFileVariables[] = {
    {"secure_mode", GetSecureMode, nullptr},
};

// These are the same bit values that Attributes sets and that file_find_first and file_attributes
// test.
const RConstantEntry kAttributeConstants[] = {
    {"fa_readonly", kAttrReadOnly}, {"fa_hidden", kAttrHidden},       {"fa_sysfile", kAttrSysFile},
    {"fa_volumeid", kAttrVolumeId}, {"fa_directory", kAttrDirectory}, {"fa_archive", kAttrArchive},
};

} // namespace

ZV_FUNCTION_FAMILY(FileSystem, kFileSystemFunctions);
ZV_CONSTANT_FAMILY(FileSystem, kAttributeConstants);
ZV_VARIABLE_FAMILY(Files, kFileVariables);
