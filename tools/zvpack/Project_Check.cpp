/*
 * Compiles every piece of code in a loaded project and reports each failure at the file, line and
 * column where it was written. While loading, the loaders note a site for each item holding code:
 * its JSON file, its field path and any code file of its own. Sites are keyed by the item's
 * address. Checker turns the compiler's error text into a line and column. For code kept in a JSON
 * string, it walks the raw JSON along the field path with Scanner and maps the error's decoded
 * byte offset back to a place in the escaped text.
 */
#include "Project_Check.h"

#include "Project_World.h"

#include "core/Resource_Table.h"
#include "core/Run_Global.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Extension_Class.h"
#include "script/Script_State.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"

#include <cstdlib>
#include <map>

namespace {

// A function-local static, so the map exists before the first Project_NoteSite call, whatever
// order the files are initialised in.
std::map<const void*, ProjectCodeSite>& Sites() {
    static std::map<const void*, ProjectCodeSite> sites;
    return sites;
}

// ---- Finding a field in the JSON text the author wrote ----

struct Step {
    // A field path such as "events[2].actions[0].argstring[1]" parses into the keys "events" and
    // "actions" and the indices 2, 0 and 1, in that order.
    std::string key; // empty: an index
    size_t index = 0;
};

// Dots are only skipped, so a leading or repeated dot adds no step. A bracket without a closing
// ']' makes the whole path invalid. Text inside brackets that is not a number gives index 0.
bool ParsePath(const std::string& field, std::vector<Step>& out) {
    size_t i = 0;
    while (i < field.size()) {
        if (field[i] == '.') {
            ++i;
        } else if (field[i] == '[') {
            size_t close = field.find(']', i);
            if (close == std::string::npos) return false;
            out.push_back({"", size_t(std::strtoul(field.c_str() + i + 1, nullptr, 10))});
            i = close + 1;
        } else {
            size_t end = field.find_first_of(".[", i);
            if (end == std::string::npos) end = field.size();
            out.push_back({field.substr(i, end - i), 0});
            i = end;
        }
    }
    return true;
}

// A forward-only walker over raw JSON text that checks no more than it needs to find a value. It
// holds a reference, so the text must outlive the scanner.
class Scanner {
  public:
    explicit Scanner(const std::string& t) : m_t(t) {}
    size_t pos = 0;

    void Space() {
        while (pos < m_t.size() &&
               (m_t[pos] == ' ' || m_t[pos] == '\t' || m_t[pos] == '\n' || m_t[pos] == '\r'))
            ++pos;
    }
    bool Is(char c) {
        Space();
        return pos < m_t.size() && m_t[pos] == c;
    }
    // Leaves pos after the closing quote; the raw text between the quotes in raw.
    bool String(std::string* raw) {
        if (!Is('"')) return false;
        size_t start = ++pos;
        while (pos < m_t.size() && m_t[pos] != '"') pos += m_t[pos] == '\\' ? 2 : 1;
        if (pos >= m_t.size()) return false;
        if (raw) *raw = m_t.substr(start, pos - start);
        ++pos;
        return true;
    }
    bool Value() {
        Space();
        if (pos >= m_t.size()) return false;
        char c = m_t[pos];
        if (c == '"') return String(nullptr);
        // A scalar runs up to the next delimiter or whitespace, and nothing in it is checked.
        if (c != '{' && c != '[') {
            while (pos < m_t.size() && m_t[pos] != ',' && m_t[pos] != '}' && m_t[pos] != ']' &&
                   m_t[pos] != ' ' && m_t[pos] != '\n' && m_t[pos] != '\r' && m_t[pos] != '\t')
                ++pos;
            return true;
        }
        // Braces and brackets are counted by depth, and strings are skipped whole, so brackets
        // inside strings do not count.
        int depth = 0;
        while (pos < m_t.size()) {
            char d = m_t[pos];
            if (d == '"') {
                if (!String(nullptr)) return false;
                continue;
            }
            if (d == '{' || d == '[') ++depth;
            if (d == '}' || d == ']') --depth;
            ++pos;
            if (depth == 0) return true;
        }
        return false;
    }
    // Moves to the value of key in the object at pos.
    bool Member(const std::string& key) {
        // Keys are compared as written, escapes and all. A missing key runs into '}', where String
        // fails, so the result is false.
        if (!Is('{')) return false;
        ++pos;
        for (;;) {
            std::string name;
            if (!String(&name) || !Is(':')) return false;
            ++pos;
            if (name == key) return true;
            if (!Value()) return false;
            if (!Is(',')) return false;
            ++pos;
        }
    }
    // Skips index values, so an array shorter than index+1 fails, either at a ']' where a comma
    // should be or at the final check.
    bool Element(size_t index) {
        if (!Is('[')) return false;
        ++pos;
        for (size_t k = 0; k < index; ++k) {
            if (!Value() || !Is(',')) return false;
            ++pos;
        }
        Space();
        return pos < m_t.size() && m_t[pos] != ']';
    }

  private:
    const std::string& m_t;
};

int HexValue(const std::string& t, size_t at) {
    // Needs four hex digits at at; with fewer bytes left it returns -1.
    if (at + 4 > t.size()) return -1;
    return int(std::strtol(t.substr(at, 4).c_str(), nullptr, 16));
}

// The offset in the file of byte `offset` of the decoded string whose opening quote is at q.
size_t StringOffset(const std::string& t, size_t q, size_t offset) {
    size_t j = q + 1, decoded = 0;
    while (decoded < offset && j < t.size() && t[j] != '"') {
        if (t[j] != '\\') {
            ++j, ++decoded;
            continue;
        }
        if (j + 1 < t.size() && t[j + 1] == 'u') {
            int cp = HexValue(t, j + 2);
            j += 6;
            if (cp >= 0xD800 && cp < 0xDC00 && j + 1 < t.size() && t[j] == '\\' && t[j + 1] == 'u') {
                j += 6;
                decoded += 4;
            } else {
                decoded += cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
            }
        } else {
            j += 2, ++decoded;
        }
    }
    return j;
}

void LineColumn(const std::string& t, size_t offset, int& line, int& column) {
    line = 1, column = 1;
    for (size_t i = 0; i < offset && i < t.size(); ++i) {
        if (t[i] == '\n') {
            ++line, column = 1;
        } else if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
}

// ---- Compiling ----

// A compile error: the line and column within the code (0 when unknown) and the message.
struct CodeError {
    int line = 0, column = 0;
    std::string message;
};

// Uses the last occurrence of mark. If the mark is absent it returns 0 and leaves end untouched;
// otherwise end is set just past the digits.
int NumberAfter(const std::string& s, const std::string& mark, size_t& end) {
    size_t at = s.rfind(mark);
    if (at == std::string::npos) return 0;
    char* stop = nullptr;
    long n = std::strtol(s.c_str() + at + mark.size(), &stop, 10);
    end = size_t(stop - s.c_str());
    return int(n);
}

// The compiler's message is laid out for the game's error window; take its parts back out of it.
CodeError ParseError(const std::string& text, const std::string& code, bool expression) {
    CodeError e;
    size_t end = 0;
    int column = NumberAfter(text, "position ", end);
    if (column > 0 && end + 1 < text.size() && text[end] == ':') {
        e.column = column;
        e.message = text.substr(end + 2);
        if (!expression) {
            size_t lineEnd = 0;
            // The line number is searched for only before the first ':', so a "line " inside the
            // message is not picked up.
            e.line = NumberAfter(text.substr(0, text.find(':')), "line ", lineEnd);
        }
        if (e.line <= 0) {
            // An expression's error tells only the column: take the first line that is long enough.
            e.line = 1;
            int length = 0;
            for (size_t i = 0; i <= code.size(); ++i) {
                if (i == code.size() || code[i] == '\n' || code[i] == '\r') {
                    if (length + 1 >= column) break;
                    // A CRLF counts as one line break, matching CodeOffset.
                    if (i + 1 < code.size() && code[i] == '\r' && code[i + 1] == '\n') ++i;
                    ++e.line, length = 0;
                } else if ((static_cast<unsigned char>(code[i]) & 0xC0) != 0x80) {
                    ++length;
                }
            }
        }
    } else {
        e.message = text;
    }
    // Line breaks become spaces so that each reported error stays on one line of output.
    for (char& c : e.message)
        if (c == '\r' || c == '\n') c = ' ';
    return e;
}

// Compiles text; false with the error when it does not compile.
bool Compiles(const std::string& text, bool expression, CodeError& error) {
    CCode code(text, expression);
    if (code.Compile()) return true;
    error = ParseError(Code_ErrorText(), text, expression);
    // The error text is cleared once it is read, so it does not remain pending for the next
    // compile.
    Code_ClearError();
    return false;
}

// The byte offset of a line and column of code, lines broken as the compiler breaks them.
size_t CodeOffset(const std::string& code, int line, int column) {
    size_t i = 0;
    for (int l = 1; l < line && i < code.size(); ++i) {
        if (code[i] == '\r' && i + 1 < code.size() && code[i + 1] == '\n') ++i;
        if (code[i] == '\r' || code[i] == '\n') ++l;
    }
    for (int c = 1; c < column && i < code.size(); ++c) {
        ++i;
        while (i < code.size() && (static_cast<unsigned char>(code[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// Collects errors as "file:line:column: where: message", reading each JSON file at most once.
class Checker {
  public:
    std::vector<std::string> errors;

    // An error at a field of a JSON file, optionally at a byte of the string there.
    void AtField(const fs::path& file, const std::string& field, size_t offset, const std::string& where,
                 const std::string& message) {
        int line = 1, column = 1;
        auto it = m_texts.find(file);
        if (it == m_texts.end()) {
            std::string text;
            try {
                text = Project_ReadText(file);
            } catch (const ProjectError&) {
            }
            it = m_texts.emplace(file, std::move(text)).first;
        }
        // A field left out (a count taken from the texts) is shown at the action it belongs to.
        if (!Project_LocateJson(it->second, field, offset, line, column)) {
            // For example, "events[0].actions[3].argumentcount" falls back to
            // "events[0].actions[3]".
            size_t cut = field.find_last_of(".[");
            Project_LocateJson(it->second, cut == std::string::npos ? "" : field.substr(0, cut),
                               std::string::npos, line, column);
        }
        Add(file, line, column, where, message);
    }

    void Add(const fs::path& file, int line, int column, const std::string& where,
             const std::string& message) {
        errors.push_back(file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                         where + ": " + message);
    }

    // Compiles code read from a site: a file of its own, or a string field of a JSON file.
    void Code(const std::string& text, bool expression, const ProjectCodeSite* site, const std::string& field,
              bool ownFile, const std::string& where) {
        CodeError e;
        if (Compiles(text, expression, e)) return;
        Report(text, e, site, field, ownFile, where);
    }

    void Report(const std::string& text, const CodeError& e, const ProjectCodeSite* site,
                const std::string& field, bool ownFile, const std::string& where) {
        // There are three routes: with no site, only the message; with a code file, the compiler's
        // line and column, raised to at least 1; otherwise a byte offset inside the JSON string.
        if (!site) {
            errors.push_back(where + ": " + e.message);
        } else if (ownFile) {
            Add(site->codeFile, std::max(e.line, 1), std::max(e.column, 1), where, e.message);
        } else {
            size_t offset = e.line > 0 ? CodeOffset(text, e.line, e.column) : 0;
            AtField(site->file, Join(site->field, field), offset, where, e.message);
        }
    }

    // Join("actions[2]", "argstring[1]") gives "actions[2].argstring[1]", and Join("arr", "[3]")
    // gives "arr[3]".
    static std::string Join(const std::string& a, const std::string& b) {
        if (a.empty()) return b;
        if (b.empty() || b[0] == '[') return a + b;
        return a + "." + b;
    }

    void Action(const CAction& a, const std::string& where) {
        const ProjectCodeSite* site = Find(&a);
        auto fieldError = [&](const std::string& field, const std::string& message) {
            if (site)
                AtField(site->file, Join(site->field, field), std::string::npos, where, message);
            else
                errors.push_back(where + ": " + message);
        };
        auto arg = [](size_t i) { return "argstring[" + std::to_string(i) + "]"; };
        if (a.act_kind == ACT_VARIABLE) {
            const std::string& target = a.act_argstring[0];
            Code(a.act_argstring[1], true, site, arg(1), false, where);
            CodeError e;
            // A target is valid when "target = 0" compiles as a program.
            if (!Compiles(target + " = 0", false, e)) {
                // Past the name, the error belongs to the assignment made of it: show it at the name.
                if (CodeOffset(target + " = 0", e.line, e.column) >= target.size()) e.line = 1, e.column = 1;
                Report(target, e, site, arg(0), false, where);
            }
            return;
        }
        if (a.act_kind == ACT_CODE) {
            // A code action is reported in its own file when its site names one, and otherwise
            // inside the JSON string.
            bool ownFile = site && !site->codeFile.empty();
            Code(a.act_argstring[0], false, site, arg(0), ownFile, where);
            return;
        }
        if (a.act_exetype == EXE_CODE) Code(a.act_codestring, false, site, "codestring", false, where);
        // The count is checked before it is used as a bound for the argument arrays below.
        if (a.act_argumentcount < 0 || a.act_argumentcount > kActionMaxArgs) {
            fieldError("argumentcount",
                       "an action takes 0 to 8 arguments, not " + std::to_string(a.act_argumentcount));
            return;
        }
        const int32_t n = a.act_argumentcount;
        if (a.act_exetype == EXE_FUNCTION) {
            int32_t id = Function_Find(a.act_functionname);
            if (a.act_functionname.empty()) {
                fieldError("function", "the action calls a function but names none");
            } else if (id < 0) {
                fieldError("function", "unknown function \"" + a.act_functionname + "\"");
            } else {
                int32_t takes = Function_ArgCount(id);
                // A negative count from Function_ArgCount skips the check.
                if (takes >= 0 && takes != n)
                    fieldError("argumentcount", a.act_functionname + " takes " + std::to_string(takes) +
                                                    " argument" + (takes == 1 ? "" : "s") +
                                                    ", the action gives " + std::to_string(n));
            }
        }
        for (int32_t i = 0; i < n; ++i) {
            int32_t kind = a.act_argtype[size_t(i)];
            const std::string& text = a.act_argstring[size_t(i)];
            if (kind < 0 || kind > 15) {
                fieldError("argtype[" + std::to_string(i) + "]",
                           "argument " + std::to_string(i) + " has the unknown kind " + std::to_string(kind));
                continue;
            }
            // Kind 2 is decided by the first character. For example, "\"hi\"" becomes kind 0 and
            // is compiled, while hello becomes kind 1 and is skipped.
            if (kind == 2) kind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? 0 : 1;
            if (kind == 1 || kind == 15) continue;
            CodeError e;
            if (Compiles(text, true, e)) continue;
            // The message names the kind as stored in the project, not the one that kind 2
            // resolved to.
            e.message = "argument " + std::to_string(i) + " (kind " +
                        std::to_string(a.act_argtype[size_t(i)]) + ") is not an expression: " + e.message;
            Report(text, e, site, arg(size_t(i)), false, where);
        }
    }

    void Event(const CEvent& ev, const std::string& where) {
        // Actions are numbered from 1 in the location text.
        for (int i = 0; i < ev.Count(); ++i)
            Action(*ev.Action(i), where + ", action " + std::to_string(i + 1));
    }

    // The lookup is by address, so it matches only the very object the loader noted.
    static const ProjectCodeSite* Find(const void* item) {
        auto it = Sites().find(item);
        return it == Sites().end() ? nullptr : &it->second;
    }

  private:
    // File texts already read, keyed by path, for AtField.
    std::map<fs::path, std::string> m_texts;
};

} // namespace

void Project_NoteSite(const void* item, ProjectCodeSite site) {
    // A second note for the same address replaces the first.
    Sites()[item] = std::move(site);
}

void Project_ClearSites() {
    Sites().clear();
}

// Returns false when the path does not parse or is not found. An empty field gives the first
// non-space character. Only when the value is a string and an offset is given does the position
// move into it.
bool Project_LocateJson(const std::string& text, const std::string& field, size_t offsetInString, int& line,
                        int& column) {
    std::vector<Step> path;
    if (!ParsePath(field, path)) return false;
    Scanner s(text);
    for (const Step& step : path)
        if (!(step.key.empty() ? s.Element(step.index) : s.Member(step.key))) return false;
    s.Space();
    size_t at = s.pos;
    if (offsetInString != std::string::npos && at < text.size() && text[at] == '"')
        at = StringOffset(text, at, offsetInString);
    LineColumn(text, at, line, column);
    return true;
}

std::vector<std::string> Project_Check() {
    Checker c;
    Script_FollowSettings();
    std::string message;
    // A constants failure is recorded, and the check goes on.
    if (!Constant_DefineUser(message)) c.errors.push_back("game.json: constants: " + message);
    // Code may call the extension packages' functions and use their constants.
    Extension_Declare();

    const auto& init = Run_Global().LibInitCode;
    for (size_t i = 0; i < init.size(); ++i)
        c.Code(init[i], false, Checker::Find(&init[i]), "", true,
               "library initialisation code " + std::to_string(i));

    auto& scripts = ScriptState().scripts;
    for (int32_t i = 0; i < scripts.Count(); ++i)
        if (const CScript* s = scripts.Get(i))
            c.Code(s->s_text, false, Checker::Find(s), "", true, "script " + scripts.names[size_t(i)]);

    const auto& triggers = Trigger_Table();
    for (int32_t i = 0; i < triggers.Count(); ++i) {
        const CTrigger* t = triggers.Get(i);
        if (!t) continue;
        // A condition is a program that returns its value, or else a plain expression.
        CodeError program, expression;
        // Only the program's error is reported when both forms fail.
        if (Compiles(t->i_condition, false, program) || Compiles(t->i_condition, true, expression)) continue;
        const ProjectCodeSite* site = Checker::Find(t);
        c.Report(t->i_condition, program, site, "condition", site && !site->codeFile.empty(),
                 "trigger " + t->i_name);
    }

    const auto& timelines = TimeLine_Table();
    for (int32_t i = 0; i < timelines.Count(); ++i) {
        const CTimeLine* tl = timelines.Get(i);
        if (!tl) continue;
        for (int m = 0; m < tl->Count(); ++m)
            c.Event(*tl->Event(m),
                    "time line " + timelines.names[size_t(i)] + ", step " + std::to_string(tl->Step(m)));
    }

    const auto& objects = Object_Table();
    for (int32_t i = 0; i < objects.Count(); ++i) {
        const CObject* obj = objects.Get(i);
        if (!obj) continue;
        for (int32_t kind = 0; kind < kEventKinds; ++kind)
            for (const auto& [number, ev] : obj->o_events[size_t(kind)])
                c.Event(*ev,
                        "object " + objects.names[size_t(i)] + ", event " + World_EventName(kind, number));
    }

    const auto& rooms = Room_State().rooms;
    for (int32_t i = 0; i < rooms.Count(); ++i) {
        const CRoom* r = rooms.Get(i);
        if (!r) continue;
        const std::string name = "room " + rooms.names[size_t(i)];
        // Sites for room and instance creation code are keyed by the address of the code string
        // itself, not of the room.
        c.Code(r->r_code, false, Checker::Find(&r->r_code), "", false, name + ", creation code");
        for (size_t k = 0; k < r->r_startinstance.size(); ++k)
            c.Code(r->r_startinstance[k].code, false, Checker::Find(&r->r_startinstance[k].code), "", false,
                   name + ", instance " + std::to_string(k + 1) + ", creation code");
    }
    // An empty list means every piece of code compiled.
    return c.errors;
}
