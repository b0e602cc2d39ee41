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

struct RegistryState {
    int root = kRegistryCurrentUser;
};
int Root() {
    return g_Run->Get<RegistryState>().root;
}

std::string GameKey() {
    return "\\Software\\Zorvane\\" + std::to_string(Run_Global().GameId);
}

void Write(int root, std::string_view key, std::string_view name, const RValue& v, bool text) {
    RRegistryValue value;
    value.isString = text;
    if (text)
        value.text = v.IsString() ? v.StdStr() : Value_ToString(v);
    else
        value.real = v.val;
    Platform_RegistryWrite(root, key, name, value);
}
void ReadString(int root, std::string_view key, std::string_view name, RValue& result) {
    RRegistryValue v;
    result.SetString(Platform_RegistryRead(root, key, name, v) && v.isString ? v.text : std::string());
}
void ReadReal(int root, std::string_view key, std::string_view name, RValue& result) {
    RRegistryValue v;
    result.SetReal(Platform_RegistryRead(root, key, name, v) && !v.isString ? v.real : 0);
}
void Exists(int root, std::string_view key, std::string_view name, RValue& result) {
    RRegistryValue v;
    result.SetReal(Platform_RegistryRead(root, key, name, v) ? 1 : 0);
}

ZV_FUNCTION(f_registry_write_string) {
    Write(kRegistryCurrentUser, GameKey(), args[0].Str(), args[1], true);
}
ZV_FUNCTION(f_registry_write_real) {
    Write(kRegistryCurrentUser, GameKey(), args[0].Str(), args[1], false);
}
ZV_FUNCTION(f_registry_read_string) {
    ReadString(kRegistryCurrentUser, GameKey(), args[0].Str(), result);
}
ZV_FUNCTION(f_registry_read_real) {
    ReadReal(kRegistryCurrentUser, GameKey(), args[0].Str(), result);
}
ZV_FUNCTION(f_registry_exists) {
    Exists(kRegistryCurrentUser, GameKey(), args[0].Str(), result);
}
ZV_FUNCTION(f_registry_write_string_ext) {
    if (Secure_RefusesAlways(FileText::SecureRegistry + args[0].StdStr())) return;
    Write(Root(), args[0].Str(), args[1].Str(), args[2], true);
}
ZV_FUNCTION(f_registry_write_real_ext) {
    if (Secure_RefusesAlways(FileText::SecureRegistry + args[0].StdStr())) return;
    Write(Root(), args[0].Str(), args[1].Str(), args[2], false);
}
ZV_FUNCTION(f_registry_read_string_ext) {
    ReadString(Root(), args[0].Str(), args[1].Str(), result);
}
ZV_FUNCTION(f_registry_read_real_ext) {
    ReadReal(Root(), args[0].Str(), args[1].Str(), result);
}
ZV_FUNCTION(f_registry_exists_ext) {
    Exists(Root(), args[0].Str(), args[1].Str(), result);
}
ZV_FUNCTION(f_registry_set_root) {
    int64_t r = CArgs{args, argc}.Int(0);
    g_Run->Get<RegistryState>().root =
        r == kRegistryLocalMachine || r == kRegistryClassesRoot || r == kRegistryUsers ? int(r)
                                                                                       : kRegistryCurrentUser;
}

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
