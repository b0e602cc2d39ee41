// The constant table: the built-in constants of every family, then the game's own, each name hiding
// earlier ones.
#include "core/Run_Error.h"
#include "core/Run_Hooks.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "script/Script_State.h"
#include "script/Script_Instances.h"
#include "script/Script_Texts.h"
#include "script/Variable_Class.h"

#include <cctype>

namespace {

// The script engine's own constants: the owners of variables, truth, pi, and the kinds of the external
// calls' arguments and conventions.
const RConstantEntry kScriptConstants[] = {
    {"self", kOwnerSelf},      {"other", kOwnerOther}, {"all", kOwnerAll}, {"noone", kOwnerNoone},
    {"global", kOwnerGlobal},  {"local", kOwnerLocal}, {"true", 1},        {"false", 0},
    {"pi", 3.141592653589793}, {"ty_real", 0},         {"ty_string", 1},   {"dll_cdecl", 0},
    {"dll_stdcall", 1},
};

// The first character must be an ASCII letter or underscore and the rest letters, digits or
// underscores: "_x1" passes, while "1x", "a-b" and any name with a byte above 127 fail.
bool ValidConstantName(const std::string& name) {
    if (name.empty()) return false;
    auto letter = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!letter(name[0])) return false;
    for (unsigned char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Every byte at or below 32 counts as blank, control characters included, so "  \tname\r\n"
// becomes "name". A byte of 128 or more in a signed char converts to a huge unsigned value and is
// never trimmed.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && unsigned(s[a]) <= 32) ++a;
    while (b > a && unsigned(s[b - 1]) <= 32) --b;
    return s.substr(a, b - a);
}

} // namespace

ZV_CONSTANT_FAMILY(Script, kScriptConstants);

// Families are walked in the order Script_BuiltinFamilies lists them, and an entry is added only
// when ClaimName returns true for its name.
void Constant_RegisterBuiltins() {
    auto& st = ScriptState();
    const RBuiltinFamilies& families = Script_BuiltinFamilies();
    for (size_t f = 0; f < families.constantCount; ++f) {
        const RConstantFamily& fam = *families.constants[f];
        for (size_t i = 0; i < fam.count; ++i)
            if (st.ClaimName(fam.entries[i].name, ScriptText::KindConstant, fam.name))
                Constant_Add(fam.entries[i].name, RValue(fam.entries[i].value));
    }
}

// Names and values grow by ten slots together. A repeated name gets a new slot and the index moves
// to it, so after Add("x",1) and Add("x",2) Find gives 2 while Constant_Count is 2.
void Constant_Add(std::string_view name, const RValue& value) {
    auto& st = ScriptState();
    if (st.constNames.size() == st.constNames.capacity()) {
        st.constNames.reserve(st.constNames.size() + 10);
        st.constValues.reserve(st.constValues.size() + 10);
    }
    st.constNames.emplace_back(name);
    st.constValues.push_back(value);
    st.constIndex[st.constNames.back()] = int32_t(st.constNames.size()) - 1;
}

bool Constant_Find(std::string_view name, RValue& out) {
    auto& st = ScriptState();
    auto it = st.constIndex.find(std::string(name));
    if (it == st.constIndex.end()) return false;
    out = st.constValues[it->second];
    return true;
}

int32_t Constant_Count() {
    return int32_t(ScriptState().constNames.size());
}

// The pairs are kept as text; nothing is compiled until Constant_DefineAll.
void Constant_SetUser(const std::vector<std::pair<std::string, std::string>>& nameValues) {
    ScriptState().userConstants = nameValues;
}
const std::vector<std::pair<std::string, std::string>>& Constant_User() {
    return ScriptState().userConstants;
}

// The value text is compiled as an expression and run with one temporary instance as both self and
// other. The error state is cleared either way, so a bad constant leaves no error flag, and its
// message names only the constant.
bool Constant_DefineOne(const std::string& rawName, const std::string& text, std::string& message) {
    std::string name = Trim(rawName);
    if (!ValidConstantName(name)) {
        message = ScriptText::BadConstantName(name);
        return false;
    }
    CCode code(text, true);
    CTempInstance temp;
    RValue value;
    bool ok = code.Compile() && code.Execute(temp.Get(), temp.Get(), value);
    Code_ClearError();
    if (!ok) {
        message = ScriptText::BadConstantValue(name);
        return false;
    }
    Constant_Add(name, value);
    return true;
}

// Stops at the first bad constant; the ones added before it stay in the table.
bool Constant_DefineUser(std::string& message) {
    for (const auto& [rawName, text] : ScriptState().userConstants)
        if (!Constant_DefineOne(rawName, text, message)) return false;
    return true;
}

// Script_FollowSettings runs before any user text is compiled; on failure the message is shown and
// false is returned.
bool Constant_DefineAll() {
    Script_FollowSettings();
    std::string message;
    if (Constant_DefineUser(message)) return true;
    ShowMessage(message);
    return false;
}

bool Constant_LoadSection(CStream& s) {
    // A section must start with the marker 800 and a non-negative count; otherwise it is rejected
    // and the stored list is left as it was.
    if (s.ReadInteger() != 800) return false;
    int32_t n = s.ReadInteger();
    if (n < 0) return false;
    std::vector<std::pair<std::string, std::string>> list;
    for (int32_t i = 0; i < n; ++i) {
        std::string name = s.ReadString();
        std::string value = s.ReadString();
        list.emplace_back(std::move(name), std::move(value));
    }
    // The stored list is replaced only after every pair has been read.
    Constant_SetUser(list);
    return true;
}

// Writes the layout Constant_LoadSection reads: 800, the count, then each name and its value text,
// the text and not the computed value.
void Constant_SaveSection(CStream& s) {
    const auto& list = Constant_User();
    s.WriteInteger(800);
    s.WriteInteger(int32_t(list.size()));
    for (const auto& [name, value] : list) {
        s.WriteString(name);
        s.WriteString(value);
    }
}
