// Shared pieces of the project format: reading JSON with errors that name the file and field,
// writing JSON and text files, and turning resource names into file names.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A bad project: the message names the file and, where it applies, the field.
class ProjectError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Project_Fail(const fs::path& file, const std::string& field, const std::string& what);

// Typed access to one JSON object of a project file. Missing optional fields give the default;
// a field of the wrong type is an error naming file and field.
class ProjectObject {
  public:
    ProjectObject(const nlohmann::json& j, fs::path file, std::string where = "");
    bool Has(const char* key) const;
    int32_t Int(const char* key) const;
    int32_t Int(const char* key, int32_t def) const;
    double Real(const char* key) const;
    double Real(const char* key, double def) const;
    bool Bool(const char* key) const;
    bool Bool(const char* key, bool def) const;
    std::string Str(const char* key) const;
    std::string Str(const char* key, const std::string& def) const;
    // A nested object or an array of objects, with the path of fields kept for errors.
    ProjectObject Obj(const char* key) const;
    std::vector<ProjectObject> Array(const char* key) const; // missing: empty
    const nlohmann::json& Raw(const char* key) const;
    const nlohmann::json& Json() const { return *m_json; }
    const fs::path& File() const { return m_file; }
    // The path of fields to this object ("events[0].actions[2]"); empty for the file's top object.
    const std::string& Where() const { return m_where; }
    std::string Field(const char* key) const;
    [[noreturn]] void Fail(const char* key, const std::string& what) const;

  private:
    const nlohmann::json* m_json;
    fs::path m_file;
    std::string m_where;
};

// Reads and parses a JSON file; parse errors name the file and the position.
nlohmann::json Project_ReadJson(const fs::path& file);
void Project_WriteJson(const fs::path& file, const nlohmann::json& j);
std::string Project_ReadText(const fs::path& file);
void Project_WriteText(const fs::path& file, const std::string& text);
std::vector<uint8_t> Project_ReadBytes(const fs::path& file);
void Project_WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes);

// A resource name made safe as a file name (characters outside letters, digits, '_', '-' and '.'
// become %XX; an empty name becomes "%"), and back.
std::string Project_FileName(const std::string& name);

// One slot of a resource list in game.json: null for an empty slot, the resource's name, or
// {"name": ..., "file": ...} when two resources share a name and the file stem must differ.
struct ProjectSlot {
    bool exists = false;
    std::string name;
    std::string stem; // file stem under the kind's folder
};
std::vector<ProjectSlot> Project_ParseList(const nlohmann::json& list, const fs::path& gameJson,
                                           const char* kind);
// Makes the list for game.json from the table's names; fills stems for the files to write.
nlohmann::json Project_MakeList(const std::vector<std::string>& names, const std::vector<bool>& exists,
                                std::vector<std::string>& stems);
