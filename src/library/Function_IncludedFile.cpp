// The included files a game carries, exported or dropped on the game's request.
#include "library/Library_FileTexts.h"
#include "library/DataNew_Class.h"
#include "core/Run_Error.h"
#include "core/Run_Secure.h"
#include "script/Function_Args.h"

namespace {

ZV_FUNCTION(f_export_include_file) {
    CDataFile* f = DataFile_Find(CArgs{args, argc}.StdStr(0));
    // A name that no included file carries is reported, and nothing is prepared.
    if (!f) return ShowError(FileText::ExportMissing, false);
    f->Prepare();
}
ZV_FUNCTION(f_export_include_file_location) {
    CArgs a{args, argc};
    CDataFile* f = DataFile_Find(a.StdStr(0));
    if (!f) return ShowError(FileText::ExportMissing, false);
    // A chosen location is refused outright in secure mode, while the plain export above has no
    // such check.
    if (Secure_Mode()) return ShowError(FileText::SecureExport, false);
    f->ExportIt(a.StdStr(1));
}
ZV_FUNCTION(f_discard_include_file) {
    CDataFile* f = DataFile_Find(CArgs{args, argc}.StdStr(0));
    // Discarding a missing name reports its own message and changes nothing.
    if (!f) return ShowError(FileText::DiscardMissing, false);
    f->Discard();
}

const RFunctionEntry kIncludedFileFunctions[] = {
    {"export_include_file", 1, f_export_include_file},
    {"export_include_file_location", 2, f_export_include_file_location},
    {"discard_include_file", 1, f_discard_include_file},
};

} // namespace

ZV_FUNCTION_FAMILY(IncludedFiles, kIncludedFileFunctions);
