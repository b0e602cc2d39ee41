/*
 * Reads project JSON through ProjectObject, which stores a pointer to one JSON object along with
 * its file and dotted field path, so every error it raises through Project_Fail names both, as in
 * file: field "events[0].actions[2]": what. Obj and Array hand out child objects whose paths
 * extend the parent's path. The JSON they point into must therefore outlive them. Text and byte
 * files are read and written in binary mode through Project_ReadText and Project_WriteText.
 * Resource lists in game.json are read into slots, and written back with file stems that are kept
 * distinct from one another.
 */
#include "Project_Common.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

using nlohmann::json;

// The message is "file: field "f": what", or "file: what" when field is empty; it always throws
// ProjectError and never returns.
void Project_Fail(const fs::path& file, const std::string& field, const std::string& what) {
    std::string msg = file.string();
    if (!field.empty()) msg += ": field \"" + field + "\"";
    throw ProjectError(msg + ": " + what);
}

// Only the address of j is stored, so j must outlive this object and every object that Obj or
// Array derive from it.
ProjectObject::ProjectObject(const json& j, fs::path file, std::string where)
    : m_json(&j), m_file(std::move(file)), m_where(std::move(where)) {
    if (!j.is_object()) Project_Fail(m_file, m_where, "expected an object");
}

std::string ProjectObject::Field(const char* key) const {
    // The top object has an empty path, so its fields are bare keys; below it, "events[0]" with
    // key "actions" gives "events[0].actions".
    return m_where.empty() ? std::string(key) : m_where + "." + key;
}

void ProjectObject::Fail(const char* key, const std::string& what) const {
    Project_Fail(m_file, Field(key), what);
}

bool ProjectObject::Has(const char* key) const {
    // A key that is present but null counts as absent, so optional getters return their default
    // for null and required getters report "missing".
    return m_json->contains(key) && !(*m_json)[key].is_null();
}

const json& ProjectObject::Raw(const char* key) const {
    if (!Has(key)) Fail(key, "missing");
    return (*m_json)[key];
}

// Booleans are read as 1 or 0. Integers from INT32_MIN up to UINT32_MAX are accepted, and those
// above INT32_MAX wrap through uint32_t, so 4294967295 gives -1 and 2147483648 gives INT32_MIN. A
// value like 1.5 is rejected as not an integer.
int32_t ProjectObject::Int(const char* key) const {
    const json& v = Raw(key);
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (!v.is_number_integer()) Fail(key, "expected an integer");
    int64_t x = v.get<int64_t>();
    if (x < INT32_MIN || x > int64_t(UINT32_MAX)) Fail(key, "integer out of range");
    return int32_t(uint32_t(x));
}
int32_t ProjectObject::Int(const char* key, int32_t def) const {
    return Has(key) ? Int(key) : def;
}

double ProjectObject::Real(const char* key) const {
    const json& v = Raw(key);
    if (!v.is_number()) Fail(key, "expected a number");
    return v.get<double>();
}
double ProjectObject::Real(const char* key, double def) const {
    return Has(key) ? Real(key) : def;
}

bool ProjectObject::Bool(const char* key) const {
    const json& v = Raw(key);
    if (v.is_boolean()) return v.get<bool>();
    // An integer used as a boolean is true only when positive: 1 gives true, while 0 and -3 give
    // false. A non-integer number such as 0.5 fails.
    if (v.is_number_integer()) return v.get<int64_t>() > 0;
    Fail(key, "expected true or false");
}
bool ProjectObject::Bool(const char* key, bool def) const {
    return Has(key) ? Bool(key) : def;
}

std::string ProjectObject::Str(const char* key) const {
    const json& v = Raw(key);
    if (!v.is_string()) Fail(key, "expected a string");
    return v.get<std::string>();
}
std::string ProjectObject::Str(const char* key, const std::string& def) const {
    return Has(key) ? Str(key) : def;
}

ProjectObject ProjectObject::Obj(const char* key) const {
    const json& v = Raw(key);
    if (!v.is_object()) Fail(key, "expected an object");
    return ProjectObject(v, m_file, Field(key));
}

// A missing or null key gives an empty vector. Each element must be an object, and its error path
// carries its index, as in "rooms[3]".
std::vector<ProjectObject> ProjectObject::Array(const char* key) const {
    std::vector<ProjectObject> out;
    if (!Has(key)) return out;
    const json& v = (*m_json)[key];
    if (!v.is_array()) Fail(key, "expected an array");
    for (size_t i = 0; i < v.size(); ++i) {
        std::string where = Field(key) + "[" + std::to_string(i) + "]";
        if (!v[i].is_object()) Project_Fail(m_file, where, "expected an object");
        out.emplace_back(v[i], m_file, where);
    }
    return out;
}

json Project_ReadJson(const fs::path& file) {
    std::string text = Project_ReadText(file);
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // Project_Fail throws, so no value is needed after the catch; the parser's own message,
        // which gives the position, is appended.
        Project_Fail(file, "", std::string("not valid JSON: ") + e.what());
    }
}

void Project_WriteJson(const fs::path& file, const json& j) {
    // Two-space indentation plus a final newline.
    Project_WriteText(file, j.dump(2) + "\n");
}

std::string Project_ReadText(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) Project_Fail(file, "", "cannot be read");
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Project_WriteText(const fs::path& file, const std::string& text) {
    // Missing parent folders are created first, so writing into a new folder works; a failed open
    // or write is caught by the stream state after the write.
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream f(file, std::ios::binary);
    f.write(text.data(), std::streamsize(text.size()));
    if (!f) Project_Fail(file, "", "cannot be written");
}

std::vector<uint8_t> Project_ReadBytes(const fs::path& file) {
    std::string s = Project_ReadText(file);
    return std::vector<uint8_t>(s.begin(), s.end());
}

void Project_WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    Project_WriteText(file, std::string(bytes.begin(), bytes.end()));
}

// Each unsafe byte becomes '%' and two hex digits, high nibble first, so "My Room" becomes
// "My%20Room". A dot is kept except in first place, so ".x" becomes "%2Ex" while "a.b" stays as it
// is. Since '~' is escaped too, no result ever contains '~'.
std::string Project_FileName(const std::string& name) {
    if (name.empty()) return "%";
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool safe = std::isalnum(c) || c == '_' || c == '-' || (c == '.' && i > 0);
        if (safe) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// A null list gives no slots. A null element gives a slot with exists false, so slot indices keep
// matching list positions. The object form takes "name" and an optional "file" whose default is
// the encoded name.
std::vector<ProjectSlot> Project_ParseList(const json& list, const fs::path& gameJson, const char* kind) {
    std::vector<ProjectSlot> out;
    if (list.is_null()) return out;
    if (!list.is_array()) Project_Fail(gameJson, kind, "expected an array of names");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string field = std::string(kind) + "[" + std::to_string(i) + "]";
        ProjectSlot slot;
        if (e.is_null()) {
            out.push_back(slot);
            continue;
        }
        slot.exists = true;
        if (e.is_string()) {
            slot.name = e.get<std::string>();
            slot.stem = Project_FileName(slot.name);
        } else if (e.is_object()) {
            ProjectObject o(e, gameJson, field);
            slot.name = o.Str("name");
            slot.stem = o.Str("file", Project_FileName(slot.name));
            // Only stems containing '/' or ".." are rejected; any other given stem is used
            // unchanged.
            if (slot.stem.find('/') != std::string::npos || slot.stem.find("..") != std::string::npos)
                Project_Fail(gameJson, field + ".file", "must be a plain file name");
        } else {
            Project_Fail(gameJson, field, "expected a name, null or an object");
        }
        out.push_back(slot);
    }
    return out;
}

// exists must have at least names.size() entries. Empty slots become null with an empty stem. A
// name whose encoded stem is already taken gets "~" and its index appended and is written in
// object form; two names "a" at indices 0 and 2 give "a" and {"name":"a","file":"a~2"}. All stems
// come out distinct, since encoded names never contain '~' and indices differ.
json Project_MakeList(const std::vector<std::string>& names, const std::vector<bool>& exists,
                      std::vector<std::string>& stems) {
    json list = json::array();
    stems.assign(names.size(), "");
    std::vector<std::string> used;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!exists[i]) {
            list.push_back(nullptr);
            continue;
        }
        std::string stem = Project_FileName(names[i]);
        bool clash = false;
        // Compares against every earlier stem, so the work grows with the square of the list
        // length.
        for (const auto& u : used) clash |= (u == stem);
        if (clash) {
            stem.append("~").append(std::to_string(i));
            list.push_back({{"name", names[i]}, {"file", stem}});
        } else {
            list.push_back(names[i]);
        }
        used.push_back(stem);
        stems[i] = stem;
    }
    return list;
}
