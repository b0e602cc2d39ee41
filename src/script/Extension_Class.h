// Extension packages: bundles of native libraries, script files and other files, with the functions
// and constants they define. This part holds the records as read from the game data.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CStream;

constexpr int32_t kExtensionVersion = 700;
constexpr int kExtensionArgTypes = 17;

enum : int32_t { kExtFileLibrary = 1, kExtFileScript = 2, kExtFileNoData = 3, kExtFileOther = 4 };
enum : int32_t { kExtTypeString = 1, kExtTypeReal = 2 };
// The calling convention value of cdecl functions; any other value is stdcall.
constexpr int32_t kExtCallCdecl = 12;

class CExtensionFunction {
  public:
    std::string s_name;
    std::string s_extname;
    int32_t s_kind = kExtCallCdecl;
    int32_t s_id = 0;
    int32_t s_argcount = 0;
    std::array<int32_t, kExtensionArgTypes> s_argtype;
    int32_t s_returntype = kExtTypeReal;
    std::string s_script;

    CExtensionFunction() { s_argtype.fill(kExtTypeReal); }
    void Clear() { *this = CExtensionFunction(); }
    void Assign(const CExtensionFunction& o) { *this = o; }
    // A record with a wrong marker stays empty and reads nothing more.
    void LoadFromExeStream(CStream& s);
    void SaveToExeStream(CStream& s) const;
    bool operator==(const CExtensionFunction&) const = default;
};

class CExtensionConstant {
  public:
    std::string s_name;
    std::string s_value;

    void Clear() { *this = CExtensionConstant(); }
    void Assign(const CExtensionConstant& o) { *this = o; }
    void LoadFromExeStream(CStream& s);
    void SaveToExeStream(CStream& s) const;
    bool operator==(const CExtensionConstant&) const = default;
};

class CExtensionFile {
  public:
    std::string s_filename;
    int32_t s_kind = kExtFileOther;
    std::string s_init;
    std::string s_final;
    std::vector<CExtensionFunction> s_functions;
    std::vector<CExtensionConstant> s_constants;
    // The file's bytes from the package contents (none for kind 3 files). Writing them into the
    // package folder and splitting script files happen when the packages are prepared.
    std::vector<uint8_t> s_data;

    int32_t s_cfunctions() const { return int32_t(s_functions.size()); }
    int32_t s_cconstants() const { return int32_t(s_constants.size()); }
    void Clear() { *this = CExtensionFile(); }
    void Assign(const CExtensionFile& o) { *this = o; }
    void LoadFromExeStream(CStream& s);
    void SaveToExeStream(CStream& s) const;
    bool operator==(const CExtensionFile&) const = default;
};

class CExtensionPackage {
  public:
    std::string s_name;
    std::string s_folder;
    std::vector<CExtensionFile> s_includes;
    // The substitution key of the contents stream, kept so a package is written back as read.
    int32_t s_key = 0;

    CExtensionPackage();
    int32_t s_cincludes() const { return int32_t(s_includes.size()); }
    void Clear();
    void Assign(const CExtensionPackage& o) { *this = o; }
    // False for a wrong package marker; throws EStreamError on truncation or bad contents.
    bool LoadFromExeStream(CStream& s);
    void SaveToExeStream(CStream& s) const;
    // Names trimmed, empty external names filled in, argument types of long functions made real.
    void Normalise();
    bool operator==(const CExtensionPackage&) const = default;
};

std::vector<CExtensionPackage>& Extension_Packages();

// The sections of a script file: each "#define name" line starts one, whose body is the lines up to the
// next such line joined with CR LF. Lines end at CR; LF bytes are dropped; lines before the first
// "#define" are not part of any section.
struct RScriptSection {
    std::string name;
    std::string body;
};
std::vector<RScriptSection> Extension_SplitScript(const std::vector<uint8_t>& bytes);
// Gives every function of a script file the body of the section its external name names.
void Extension_AssignScripts(CExtensionFile& file);

// Extension function ids are kept below this, so a damaged id cannot make the tables by id huge.
constexpr int32_t kExtensionMaxId = 1000000;
// Lookups by the id the packages gave a function (after preparation); -1 and "" for an unknown id.
int32_t Extension_Find(std::string_view name);
// Makes the packages' constants and functions known by name and argument count, writing and loading
// nothing: enough to compile code that uses them (the build's check of a game does only this).
void Extension_Declare();
int32_t Extension_ArgCount(int32_t id);
const std::string& Extension_Name(int32_t id);
