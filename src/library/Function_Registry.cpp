// The registry functions over the platform's settings store. The game's own values live under
// "Software\Zorvane\" and the game's id; the _ext functions name their key under a chosen root.
#include "library/Library_FileTexts.h"
#include "platform/Platform_Registry.h"
#include "core/Run_Global.h"
#include "core/Run_Secure.h"
#include "core/Run_State.h"
#include "script/Function_Args.h"

#include <string>

namespace {

// Per-run state for the _ext functions, reached through g_Run; the root starts as the current
// user's and changes only through registry_set_root.
struct RegistryState {
    int root = kRegistryCurrentUser;
};
// Read fresh on every _ext call, so a registry_set_root takes effect on the very next read or
// write.
int Root() {
    return g_Run->Get<RegistryState>().root;
}

// The key under which the plain functions keep the game's values; for GameId 1234 the key is
// "\Software\Zorvane\1234".
std::string GameKey() {
    return "\\Software\\Zorvane\\" + std::to_string(Run_Global().GameId);
}

// The value is argument i: as text for a string entry, its real member for a real one.
void Write(int root, std::string_view key, std::string_view name, const CArgs& a, int i, bool text) {
    // isString decides which member the platform layer writes; the other member stays at its
    // default.
    RRegistryValue value;
    value.isString = text;
    if (text)
        value.text = a.Text(i);
    else
        value.real = a.Real(i);
    Platform_RegistryWrite(root, key, name, value);
}
// Gives an empty string both when the entry is missing and when it holds a real, so a read of the
// wrong type is never converted.
void ReadString(int root, std::string_view key, std::string_view name, RValue& result) {
    RRegistryValue v;
    result.SetString(Platform_RegistryRead(root, key, name, v) && v.isString ? v.text : std::string());
}
// Gives 0 both when the entry is missing and when it holds a string.
void ReadReal(int root, std::string_view key, std::string_view name, RValue& result) {
    RRegistryValue v;
    result.SetReal(Platform_RegistryRead(root, key, name, v) && !v.isString ? v.real : 0);
}
// 1 for any entry found under the name, whatever its type.
void Exists(int root, std::string_view key, std::string_view name, RValue& result) {
    RRegistryValue v;
    result.SetReal(Platform_RegistryRead(root, key, name, v) ? 1 : 0);
}

// The plain functions always use the current user's root and the game's key, whatever
// registry_set_root chose; argument 0 is the value name, argument 1 the value.
ZV_FUNCTION(f_registry_write_string) {
    CArgs a{args, argc};
    Write(kRegistryCurrentUser, GameKey(), a.Str(0), a, 1, true);
}
ZV_FUNCTION(f_registry_write_real) {
    CArgs a{args, argc};
    Write(kRegistryCurrentUser, GameKey(), a.Str(0), a, 1, false);
}
ZV_FUNCTION(f_registry_read_string) {
    ReadString(kRegistryCurrentUser, GameKey(), CArgs{args, argc}.Str(0), result);
}
ZV_FUNCTION(f_registry_read_real) {
    ReadReal(kRegistryCurrentUser, GameKey(), CArgs{args, argc}.Str(0), result);
}
ZV_FUNCTION(f_registry_exists) {
    Exists(kRegistryCurrentUser, GameKey(), CArgs{args, argc}.Str(0), result);
}
ZV_FUNCTION(f_registry_write_string_ext) {
    CArgs a{args, argc};
    // Only the _ext writes pass the secure check, with the key from argument 0 appended to the
    // message; when the check refuses, nothing is written and the result is left as it came in.
    if (Secure_RefusesAlways(FileText::SecureRegistry + a.StdStr(0))) return;
    Write(Root(), a.Str(0), a.Str(1), a, 2, true);
}
ZV_FUNCTION(f_registry_write_real_ext) {
    CArgs a{args, argc};
    if (Secure_RefusesAlways(FileText::SecureRegistry + a.StdStr(0))) return;
    Write(Root(), a.Str(0), a.Str(1), a, 2, false);
}
// Reads and existence checks under any root pass no secure check.
ZV_FUNCTION(f_registry_read_string_ext) {
    CArgs a{args, argc};
    ReadString(Root(), a.Str(0), a.Str(1), result);
}
ZV_FUNCTION(f_registry_read_real_ext) {
    CArgs a{args, argc};
    ReadReal(Root(), a.Str(0), a.Str(1), result);
}
ZV_FUNCTION(f_registry_exists_ext) {
    CArgs a{args, argc};
    Exists(Root(), a.Str(0), a.Str(1), result);
}
// Only the local machine, classes root and users roots are kept; anything else, such as 99 or a
// negative number, selects the current user.
ZV_FUNCTION(f_registry_set_root) {
    int64_t r = CArgs{args, argc}.Int(0);
    g_Run->Get<RegistryState>().root =
        r == kRegistryLocalMachine || r == kRegistryClassesRoot || r == kRegistryUsers ? int(r)
                                                                                       : kRegistryCurrentUser;
}

// The counts are the arities: the _ext writes take key, name and value, and the _ext reads take
// key and name.
const RFunctionEntry kRegistryFunctions[] = {
    {"registry_write_string", 2, f_registry_write_string},
    {"registry_write_real", 2, f_registry_write_real},
    {"registry_read_string", 1, f_registry_read_string},
    {"registry_read_real", 1, f_registry_read_real},
    {"registry_exists", 1, f_registry_exists},
    {"registry_write_string_ext", 3, f_registry_write_string_ext},
    {"registry_write_real_ext", 3, f_registry_write_real_ext},
    {"registry_read_string_ext", 2, f_registry_read_string_ext},
    {"registry_read_real_ext", 2, f_registry_read_real_ext},
    {"registry_exists_ext", 2, f_registry_exists_ext},
    {"registry_set_root", 1, f_registry_set_root},
};

} // namespace

ZV_FUNCTION_FAMILY(Registry, kRegistryFunctions);
