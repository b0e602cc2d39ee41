/*
 * Reads and writes the extension section of the game data, which is a version marker, a package
 * count and then each package in turn. Each package holds its files, and each file holds its
 * functions and constants, all written with the same marker first and in the same field order on
 * save as on load. A package's file bytes come after its records in one nested contents stream,
 * and most of that stream is transformed with the package's key. Loading normalises function names
 * and argument types and fills the list shared with the run-time code through Extension_Packages.
 */
#include "script/Extension_Class.h"

#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "script/Extension_State.h"

#include <random>

// The one package list of the running state; the loaders here and the run-time code both work on
// it.
std::vector<CExtensionPackage>& Extension_Packages() {
    return g_Run->Get<ExtensionState>().packages;
}

namespace {

// Functions with more arguments than this are called with doubles only.
constexpr int32_t kMaxMixedArgs = 4;
// Bytes of the contents stream that stay as stored: the key and the byte after it.
constexpr size_t kContentsPlain = 5;

// Bytes up to and including space, control characters among them, count as blank, so " \tabc\r"
// becomes "abc" and an all-blank name becomes "".
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// A count of records that follow; each takes at least its 4-byte marker, so a count the stream
// cannot hold is a truncated stream and never a reason to make millions of empty records.
int32_t RecordCount(CStream& s) {
    // A negative count passes through, and the loops that use it then run zero times.
    int32_t n = s.ReadInteger();
    // For example, with 10 bytes left a count of 3 needs at least 12 bytes, and 10 / 4 = 2 < 3
    // throws.
    if (n > 0 && size_t(n) > s.Remaining() / 4) throw EStreamError("record count past the end");
    return n;
}

} // namespace

void CExtensionFunction::LoadFromExeStream(CStream& s) {
    Clear();
    // On a wrong marker only the marker has been read, and the record keeps its default values.
    if (s.ReadInteger() != kExtensionVersion) return;
    s_name = s.ReadString();
    s_extname = s.ReadString();
    s_kind = s.ReadInteger();
    s_id = s.ReadInteger();
    s_argcount = s.ReadInteger();
    // All 17 types are read whatever the argument count is, so the record size does not depend on
    // s_argcount.
    for (int32_t& t : s_argtype) t = s.ReadInteger();
    s_returntype = s.ReadInteger();
    // Any stored return type other than string is taken as real.
    if (s_returntype != kExtTypeString) s_returntype = kExtTypeReal;
}

void CExtensionFunction::SaveToExeStream(CStream& s) const {
    s.WriteInteger(kExtensionVersion);
    s.WriteString(s_name);
    s.WriteString(s_extname);
    s.WriteInteger(s_kind);
    s.WriteInteger(s_id);
    s.WriteInteger(s_argcount);
    // All 17 types are written, matching the fixed-size read on load.
    for (int32_t t : s_argtype) s.WriteInteger(t);
    s.WriteInteger(s_returntype);
}

void CExtensionConstant::LoadFromExeStream(CStream& s) {
    Clear();
    if (s.ReadInteger() != kExtensionVersion) return;
    s_name = s.ReadString();
    s_value = s.ReadString();
}

void CExtensionConstant::SaveToExeStream(CStream& s) const {
    s.WriteInteger(kExtensionVersion);
    s.WriteString(s_name);
    s.WriteString(s_value);
}

void CExtensionFile::LoadFromExeStream(CStream& s) {
    Clear();
    if (s.ReadInteger() != kExtensionVersion) return;
    s_filename = s.ReadString();
    s_kind = s.ReadInteger();
    s_init = s.ReadString();
    s_final = s.ReadString();
    int32_t n = RecordCount(s);
    // Each record is appended first and then filled in place.
    for (int32_t i = 0; i < n; ++i) s_functions.emplace_back().LoadFromExeStream(s);
    n = RecordCount(s);
    for (int32_t i = 0; i < n; ++i) s_constants.emplace_back().LoadFromExeStream(s);
}

void CExtensionFile::SaveToExeStream(CStream& s) const {
    s.WriteInteger(kExtensionVersion);
    s.WriteString(s_filename);
    s.WriteInteger(s_kind);
    s.WriteString(s_init);
    s.WriteString(s_final);
    // The count comes before the records, which is what RecordCount checks on load.
    s.WriteInteger(s_cfunctions());
    for (const auto& f : s_functions) f.SaveToExeStream(s);
    s.WriteInteger(s_cconstants());
    for (const auto& c : s_constants) c.SaveToExeStream(s);
}

CExtensionPackage::CExtensionPackage() {
    // A freshly built package therefore already has a random "temp" folder name until a load
    // replaces it.
    Clear();
}

void CExtensionPackage::Clear() {
    s_name.clear();
    s_includes.clear();
    s_key = 0;
    // Only a package that was never read uses this; a loaded one names its folder.
    std::random_device rd;
    // rd() % 999 gives 0 to 998, so names run from "temp0" to "temp998".
    s_folder = "temp" + std::to_string(rd() % 999);
}

// Runs at the end of every successful package load, so later code sees only trimmed names.
void CExtensionPackage::Normalise() {
    for (auto& file : s_includes)
        for (auto& f : file.s_functions) {
            f.s_name = Trim(f.s_name);
            f.s_extname = Trim(f.s_extname);
            // An external name of "  " trims to "" and then takes the function's own name, which
            // script sections and library symbols are matched by.
            if (f.s_extname.empty()) f.s_extname = f.s_name;
            // A function with 5 or more arguments gets all 17 types set to real, string ones
            // included.
            if (f.s_argcount > kMaxMixedArgs) f.s_argtype.fill(kExtTypeReal);
        }
}

bool CExtensionPackage::LoadFromExeStream(CStream& s) {
    Clear();
    // Clear has already run, so a rejected package is empty apart from its random folder name.
    if (s.ReadInteger() != kExtensionVersion) return false;
    s_name = s.ReadString();
    s_folder = s.ReadString();
    int32_t n = RecordCount(s);
    for (int32_t i = 0; i < n; ++i) s_includes.emplace_back().LoadFromExeStream(s);

    // The file bytes come as one nested stream after all the file records.
    auto contents = s.ReadStream();
    // The key is the first integer of the contents and is kept so that saving can transform with
    // the same key.
    s_key = contents->ReadInteger();
    // The byte right after the key is stored as is; the substitution starts one byte later.
    if (contents->Size() > kContentsPlain) contents->Decrypt(s_key, kContentsPlain, 0);
    for (auto& file : s_includes) {
        // One data stream per file in include order, skipping kind-3 files; saving writes them in
        // the same order, so the two must stay in step.
        if (file.s_kind == kExtFileNoData) continue;
        file.s_data = std::move(contents->ReadStreamC()->Data());
    }
    Normalise();
    return true;
}

void CExtensionPackage::SaveToExeStream(CStream& s) const {
    s.WriteInteger(kExtensionVersion);
    s.WriteString(s_name);
    s.WriteString(s_folder);
    s.WriteInteger(s_cincludes());
    for (const auto& f : s_includes) f.SaveToExeStream(s);

    CStream contents;
    // The key is written in plain, ahead of the part that gets transformed.
    contents.WriteInteger(s_key);
    for (const auto& file : s_includes) {
        if (file.s_kind == kExtFileNoData) continue;
        contents.WriteStreamC(CStream(file.s_data));
    }
    // This mirrors the load: the same key and the same 5-byte plain prefix.
    if (contents.Size() > kContentsPlain) contents.Encrypt(s_key, kContentsPlain, 0);
    s.WriteStream(contents);
}

// The list is replaced; if a package fails partway, the list keeps the packages read before it.
bool Extension_LoadSection(CStream& s) {
    if (s.ReadInteger() != kExtensionVersion) return false;
    int32_t count = s.ReadInteger();
    // A negative count rejects the section before the list is touched.
    if (count < 0) return false;
    auto& packages = Extension_Packages();
    packages.clear();
    for (int32_t i = 0; i < count; ++i) {
        CExtensionPackage p;
        if (!p.LoadFromExeStream(s)) return false;
        packages.push_back(std::move(p));
    }
    return true;
}

// Writes the shared list in its current order, with the same marker and count that
// Extension_LoadSection expects.
void Extension_SaveSection(CStream& s) {
    const auto& packages = Extension_Packages();
    s.WriteInteger(kExtensionVersion);
    s.WriteInteger(int32_t(packages.size()));
    for (const auto& p : packages) p.SaveToExeStream(s);
}
