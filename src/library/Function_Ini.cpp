// One INI file open at a time, read whole when opened. Every change is written back at once (whole,
// through a temporary file); a file that was only read is never rewritten.
#include "library/Library_FileTexts.h"
#include "library/Library_Files.h"
#include "library/Library_Ini.h"
#include "library/Library_Text.h"
#include "platform/Platform_Storage.h"
#include "core/Run_Error.h"
#include "core/Run_Secure.h"
#include "core/Run_State.h"
#include "script/Function_Args.h"

#include <charconv>
#include <string>

namespace {

struct IniState {
    bool open = false;
    std::string name; // as the game gave it, for the secure check and its message
    std::string path;
    CIniFile ini;
    bool unsaved = false; // a change that could not be written yet

    bool Save() {
        if (!unsaved) return true;
        unsaved = !Platform_WriteFileAtomic(path, ini.Text());
        return !unsaved;
    }
    ~IniState() { Save(); }
};

IniState& Ini() {
    return g_Run->Get<IniState>();
}

void Close() {
    IniState& st = Ini();
    st.Save();
    st = IniState();
}

// A real in the shortest fixed form that reads back to the same value (no exponent, which the INI
// reader would not take).
std::string RealText(double v) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

IniState* Open(const char* text) {
    IniState& st = Ini();
    if (st.open) return &st;
    ShowErrorInContext(text, false);
    return nullptr;
}

// Applies a change when secure mode allows writing the file, and writes the file when it changed.
template <class Change> void Modify(const char* text, Change change) {
    IniState* st = Open(text);
    if (!st || Secure_Refuses({st->name}, FileText::SecureWrite + st->name)) return;
    if (change(st->ini)) {
        st->unsaved = true;
        st->Save();
    }
}

ZV_FUNCTION(f_ini_open) {
    CArgs a{args, argc};
    Close();
    IniState& st = Ini();
    std::string path = File_Path(a.Str(0));
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    if (!Platform_FileInfo(dir.empty() ? "." : dir).directory)
        return ShowErrorInContext(FileText::IniNoDirectory + path, false);
    std::string text;
    if (Platform_FileInfo(path).regular) Platform_ReadFile(path, text);
    st.ini.Parse(text);
    st.open = true;
    st.name = a.StdStr(0);
    st.path = std::move(path);
}
ZV_FUNCTION(f_ini_close) {
    Close();
}
ZV_FUNCTION(f_ini_read_string) {
    CArgs a{args, argc};
    IniState* st = Open(FileText::IniRead);
    std::string value;
    if (st && st->ini.Get(a.Str(0), a.Str(1), value)) return result.SetString(value);
    result = a.Value(2);
}
ZV_FUNCTION(f_ini_read_real) {
    CArgs a{args, argc};
    IniState* st = Open(FileText::IniRead);
    std::string value;
    size_t pos = 0;
    result.SetReal(st && st->ini.Get(a.Str(0), a.Str(1), value) ? Text_ReadReal(value, pos) : a.Real(2));
}
ZV_FUNCTION(f_ini_write_string) {
    CArgs a{args, argc};
    std::string value = a.Text(2);
    Modify(FileText::IniWrite, [&](CIniFile& ini) { return ini.Set(a.Str(0), a.Str(1), value); });
}
ZV_FUNCTION(f_ini_write_real) {
    CArgs a{args, argc};
    Modify(FileText::IniWrite,
           [&](CIniFile& ini) { return ini.Set(a.Str(0), a.Str(1), RealText(a.Real(2))); });
}
ZV_FUNCTION(f_ini_key_exists) {
    CArgs a{args, argc};
    IniState* st = Open(FileText::IniRead);
    result.SetReal(st && st->ini.KeyExists(a.Str(0), a.Str(1)) ? 1 : 0);
}
ZV_FUNCTION(f_ini_section_exists) {
    CArgs a{args, argc};
    IniState* st = Open(FileText::IniRead);
    result.SetReal(st && st->ini.SectionExists(a.Str(0)) ? 1 : 0);
}
ZV_FUNCTION(f_ini_key_delete) {
    CArgs a{args, argc};
    Modify(FileText::IniChange, [&](CIniFile& ini) { return ini.DeleteKey(a.Str(0), a.Str(1)); });
}
ZV_FUNCTION(f_ini_section_delete) {
    CArgs a{args, argc};
    Modify(FileText::IniChange, [&](CIniFile& ini) { return ini.DeleteSection(a.Str(0)); });
}

const RFunctionEntry kIniFunctions[] = {
    {"ini_open", 1, f_ini_open},
    {"ini_close", 0, f_ini_close},
    {"ini_read_string", 3, f_ini_read_string},
    {"ini_read_real", 3, f_ini_read_real},
    {"ini_write_string", 3, f_ini_write_string},
    {"ini_write_real", 3, f_ini_write_real},
    {"ini_key_exists", 2, f_ini_key_exists},
    {"ini_section_exists", 1, f_ini_section_exists},
    {"ini_key_delete", 2, f_ini_key_delete},
    {"ini_section_delete", 1, f_ini_section_delete},
};

} // namespace

ZV_FUNCTION_FAMILY(IniFiles, kIniFunctions);
