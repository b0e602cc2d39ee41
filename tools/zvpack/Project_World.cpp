/*
 * Reads and writes the world side of the project format: resource slots listed in game.json,
 * references to them by index or name, event names, and event action lists whose code lives in
 * separate .zvs files. WorldRefs builds one name table per kind on first lookup, and the event
 * name parser uses it for collision and trigger events that name their object or trigger.
 * World_EventName and World_ParseEventName work from the same table and number ranges in opposite
 * directions. Saving writes each action as only the fields that differ from a default action, and
 * loading starts from that same default, so a field left out on save comes back with the default's
 * value.
 */
#include "Project_World.h"

#include "Project_Check.h"

#include "world/Object_Class.h"

#include <nlohmann/json.hpp>

#include <cctype>

using nlohmann::json;

std::vector<ProjectSlot> World_Slots(const fs::path& dir, const json& game, const char* kind) {
    // A game.json that is not an object, or has no entry for this kind, yields an empty list
    // rather than an error.
    if (!game.is_object() || !game.contains(kind)) return {};
    return Project_ParseList(game[kind], dir / "game.json", kind);
}

std::string World_PlainName(const ProjectObject& o, const char* key) {
    std::string name = o.Str(key);
    // Rejects an empty name, "." and "..", and any name with a forward slash, a backslash or an
    // embedded NUL, so the name can only point at a file directly inside the code folder it is
    // joined to.
    bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                 name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
    if (!plain) o.Fail(key, "must be a plain file name");
    return name;
}

int32_t WorldRefs::Find(const std::string& name, const char* kind) {
    // The table for a kind is built only on its first lookup and then cached, so later changes to
    // the game JSON are not seen by this object.
    auto it = m_names.find(kind);
    if (it == m_names.end()) {
        std::map<std::string, int32_t> names;
        auto slots = World_Slots(m_dir, m_game, kind);
        // An index is the slot's position in the full list, including slots that do not exist;
        // with slots [a, (missing), b], a maps to 0 and b maps to 2. Because emplace keeps the
        // first entry, a duplicated name resolves to its lowest index.
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].exists) names.emplace(slots[i].name, int32_t(i));
        it = m_names.emplace(kind, std::move(names)).first;
    }
    auto n = it->second.find(name);
    return n == it->second.end() ? -1 : n->second;
}

int32_t WorldRefs::Ref(const ProjectObject& o, const char* key, int32_t def, const char* kind) {
    // A missing key gives the caller's default, and an integer value is taken as the index
    // unchanged; only a string goes through the name lookup.
    if (!o.Has(key)) return def;
    if (!o.Raw(key).is_string()) return o.Int(key);
    std::string name = o.Str(key);
    int32_t index = Find(name, kind);
    if (index < 0) o.Fail(key, "no resource named \"" + name + "\" among the " + kind);
    return index;
}

namespace {

// One fixed name for an exact kind and number pair; the pairs in kNamedEvents are looked up by
// linear search in both directions.
struct NamedEvent {
    int32_t kind, number;
    const char* name;
};

// Events with a name of their own; every other event is written as <kind>_<number>.
const NamedEvent kNamedEvents[] = {
    {EV_CREATE, 0, "create"},
    {EV_DESTROY, 0, "destroy"},
    {EV_DRAW, 0, "draw"},
    {EV_STEP, 0, "step"},
    {EV_STEP, 1, "step_begin"},
    {EV_STEP, 2, "step_end"},
    {EV_MOUSE, 0, "mouse_left_button"},
    {EV_MOUSE, 1, "mouse_right_button"},
    {EV_MOUSE, 2, "mouse_middle_button"},
    {EV_MOUSE, 3, "mouse_no_button"},
    {EV_MOUSE, 4, "mouse_left_press"},
    {EV_MOUSE, 5, "mouse_right_press"},
    {EV_MOUSE, 6, "mouse_middle_press"},
    {EV_MOUSE, 7, "mouse_left_release"},
    {EV_MOUSE, 8, "mouse_right_release"},
    {EV_MOUSE, 9, "mouse_middle_release"},
    {EV_MOUSE, 10, "mouse_enter"},
    {EV_MOUSE, 11, "mouse_leave"},
    {EV_MOUSE, 12, "mouse_global_press"},
    {EV_MOUSE, 13, "mouse_global_release"},
    {EV_MOUSE, 16, "joystick1_left"},
    {EV_MOUSE, 17, "joystick1_right"},
    {EV_MOUSE, 18, "joystick1_up"},
    {EV_MOUSE, 19, "joystick1_down"},
    {EV_MOUSE, 31, "joystick2_left"},
    {EV_MOUSE, 32, "joystick2_right"},
    {EV_MOUSE, 33, "joystick2_up"},
    {EV_MOUSE, 34, "joystick2_down"},
    {EV_MOUSE, 50, "mouse_global_left_button"},
    {EV_MOUSE, 51, "mouse_global_right_button"},
    {EV_MOUSE, 52, "mouse_global_middle_button"},
    {EV_MOUSE, 53, "mouse_global_left_press"},
    {EV_MOUSE, 54, "mouse_global_right_press"},
    {EV_MOUSE, 55, "mouse_global_middle_press"},
    {EV_MOUSE, 56, "mouse_global_left_release"},
    {EV_MOUSE, 57, "mouse_global_right_release"},
    {EV_MOUSE, 58, "mouse_global_middle_release"},
    {EV_MOUSE, 60, "mouse_wheel_up"},
    {EV_MOUSE, 61, "mouse_wheel_down"},
    {EV_OTHER, 0, "outside"},
    {EV_OTHER, 1, "boundary"},
    {EV_OTHER, 2, "game_start"},
    {EV_OTHER, 3, "game_end"},
    {EV_OTHER, 4, "room_start"},
    {EV_OTHER, 5, "room_end"},
    {EV_OTHER, 6, "no_more_lives"},
    {EV_OTHER, 7, "animation_end"},
    {EV_OTHER, 8, "end_of_path"},
    {EV_OTHER, 9, "no_more_health"},
    {EV_OTHER, 30, "close_button"},
};

// Each entry of ZV_EVENT_KINDS contributes its second argument as a string, so kKindNames[k] is
// the name of event kind k.
#define ZV_KIND_NAME(Enum, name, ...) #name,
const char* const kKindNames[kEventKinds] = {ZV_EVENT_KINDS(ZV_KIND_NAME)};
#undef ZV_KIND_NAME

bool AllDigits(const std::string& s) {
    // The nine-digit limit keeps std::stoi within int32_t: 999999999 is the largest value
    // accepted, well under 2147483647.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

std::string World_EventName(int32_t kind, int32_t number) {
    // The fixed table is checked first, so a named pair never falls into the ranges below.
    for (const NamedEvent& e : kNamedEvents)
        if (e.kind == kind && e.number == number) return e.name;
    // For example, EV_OTHER number 13 gives "user3" and number 45 gives "outside_view5". The
    // fallback indexes kKindNames directly, so kind must lie in [0, kEventKinds).
    if (kind == EV_OTHER && number >= 10 && number <= 25) return "user" + std::to_string(number - 10);
    if (kind == EV_OTHER && number >= 40 && number <= 47) return "outside_view" + std::to_string(number - 40);
    if (kind == EV_OTHER && number >= 50 && number <= 57)
        return "boundary_view" + std::to_string(number - 50);
    return std::string(kKindNames[kind]) + "_" + std::to_string(number);
}

bool World_ParseEventName(const std::string& name, int32_t& kind, int32_t& number, WorldRefs& refs) {
    for (const NamedEvent& e : kNamedEvents)
        if (name == e.name) {
            kind = e.kind, number = e.number;
            return true;
        }
    struct Ranged {
        const char* prefix;
        int32_t base, count;
    };
    // Each entry gives a prefix, the first event number and how many numbers follow. "user3" gives
    // EV_OTHER 13, while "user16" is rejected because 16 is not below the count of 16. A bare
    // "user" has no digits after the prefix, so it falls through to the generic form. Leading
    // zeros are accepted, so "user03" also gives 13.
    for (Ranged r : {Ranged{"user", 10, 16}, Ranged{"outside_view", 40, 8}, Ranged{"boundary_view", 50, 8}}) {
        std::string p = r.prefix;
        if (name.compare(0, p.size(), p) == 0 && AllDigits(name.substr(p.size()))) {
            int32_t n = std::stoi(name.substr(p.size()));
            if (n >= r.count) return false;
            kind = EV_OTHER, number = r.base + n;
            return true;
        }
    }
    // The first kind whose name plus "_" prefixes the event name decides the result, and kind is
    // written even when the rest then fails to parse. A numeric rest is taken without any range
    // check.
    for (int32_t k = 0; k < kEventKinds; ++k) {
        std::string p = std::string(kKindNames[k]) + "_";
        if (name.compare(0, p.size(), p) != 0) continue;
        std::string rest = name.substr(p.size());
        kind = k;
        if (AllDigits(rest)) {
            number = std::stoi(rest);
            return true;
        }
        if (k == EV_COLLISION || k == EV_TRIGGER) {
            // A name after the underscore is resolved through refs as an object name for collision
            // events or a trigger name for trigger events; an unknown name gives -1 and so false.
            number = refs.Find(rest, k == EV_COLLISION ? "objects" : "triggers");
            return number >= 0;
        }
        return false;
    }
    return false;
}

namespace {

// The position in this list is the numeric action kind, and both ActionKind and SaveAction rely on
// that order.
const char* const kActionKinds[] = {"normal", "begin", "end", "else", "exit", "repeat", "variable", "code"};

int32_t ActionKind(const ProjectObject& o) {
    // A numeric kind is taken as given; only a string must match one of the eight names.
    if (!o.Raw("kind").is_string()) return o.Int("kind");
    std::string k = o.Str("kind");
    for (int32_t i = 0; i < 8; ++i)
        if (k == kActionKinds[i]) return i;
    o.Fail("kind", "unknown action kind \"" + k + "\"");
}

// A list of up to eight values; missing entries keep the defaults.
template <class T, class Get>
void LoadArgs(const ProjectObject& o, const char* key, std::array<T, 8>& out, Get get) {
    // A missing key leaves every entry at its existing value. Given entries overwrite slots from
    // index 0, so a two-element array changes only slots 0 and 1.
    if (!o.Has(key)) return;
    const json& a = o.Raw(key);
    if (!a.is_array() || a.size() > 8) o.Fail(key, "expected an array of at most 8 values");
    for (size_t i = 0; i < a.size(); ++i)
        if (!get(a[i], out[i]))
            Project_Fail(o.File(), o.Field(key) + "[" + std::to_string(i) + "]", "wrong type");
}

void LoadAction(const ProjectObject& o, const fs::path& codeDir, CAction& a, WorldRefs& refs) {
    bool code = o.Has("code");
    // The presence of "code" alone marks a code action. Every field not given below keeps the
    // value of this starting action, which is the same base that SaveAction compares against.
    a = code ? CAction::CreateCode("") : CAction();
    if (o.Has("kind")) a.act_kind = ActionKind(o);
    a.act_libid = o.Int("libid", a.act_libid);
    a.act_id = o.Int("id", a.act_id);
    a.act_userelative = o.Bool("userelative", a.act_userelative);
    a.act_isquestion = o.Bool("isquestion", a.act_isquestion);
    a.act_useapplyto = o.Bool("useapplyto", a.act_useapplyto);
    a.act_exetype = o.Int("exetype", a.act_exetype);
    a.act_functionname = o.Str("function", a.act_functionname);
    a.act_codestring = o.Str("codestring", a.act_codestring);
    // Without a count, every text given is an argument.
    int32_t texts =
        o.Has("argstring") && o.Raw("argstring").is_array() ? int32_t(o.Raw("argstring").size()) : 0;
    // When there is no count, a non-code action with an argstring array takes the array's length,
    // so three texts give a count of 3. Code actions, and actions with no argstring key, keep the
    // base count.
    a.act_argumentcount = o.Int("argumentcount", code || !o.Has("argstring") ? a.act_argumentcount : texts);
    LoadArgs(o, "argtype", a.act_argtype, [](const json& v, int32_t& out) {
        if (!v.is_number_integer()) return false;
        out = v.get<int32_t>();
        return true;
    });
    LoadArgs(o, "argstring", a.act_argstring, [](const json& v, std::string& out) {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
        return true;
    });
    // "self" and "other" are stored as -1 and -2, matching what SaveAction writes back; any other
    // value is resolved as an object reference.
    if (o.Has("who") && o.Raw("who").is_string() && (o.Str("who") == "self" || o.Str("who") == "other"))
        a.act_who = o.Str("who") == "self" ? -1 : -2;
    else
        a.act_who = refs.Ref(o, "who", a.act_who, "objects");
    a.act_relative = o.Bool("relative", a.act_relative);
    a.act_isnot = o.Bool("isnot", a.act_isnot);
    ProjectCodeSite site{o.File(), o.Where(), {}};
    // This runs after LoadArgs, so the file's text replaces anything argstring gave for slot 0.
    if (code) {
        site.codeFile = codeDir / World_PlainName(o, "code");
        a.act_argstring[0] = Project_ReadText(site.codeFile);
    }
    // The site records the JSON file, the location within it and, for code actions, the code file.
    Project_NoteSite(&a, std::move(site));
}

// The fields of a that differ from base; the first argument text of a code action goes to its file.
json SaveAction(const CAction& a, const CAction& base, bool code) {
    json j = json::object();
    if (a.act_kind != base.act_kind) {
        // Kinds 0 to 7 are written by name and any other value as a number, both of which
        // ActionKind accepts.
        if (a.act_kind >= 0 && a.act_kind < 8)
            j["kind"] = kActionKinds[a.act_kind];
        else
            j["kind"] = a.act_kind;
    }
    auto put = [&j](const char* key, auto value, auto def) {
        if (value != def) j[key] = value;
    };
    put("libid", a.act_libid, base.act_libid);
    put("id", a.act_id, base.act_id);
    put("userelative", a.act_userelative, base.act_userelative);
    put("isquestion", a.act_isquestion, base.act_isquestion);
    put("useapplyto", a.act_useapplyto, base.act_useapplyto);
    put("exetype", a.act_exetype, base.act_exetype);
    put("function", a.act_functionname, base.act_functionname);
    put("codestring", a.act_codestring, base.act_codestring);
    // Arguments up to the last one that differs from the default.
    size_t n = 0;
    for (size_t i = 0; i < 8; ++i)
        if (a.act_argtype[i] != base.act_argtype[i]) n = i + 1;
    if (n) j["argtype"] = std::vector<int32_t>(a.act_argtype.begin(), a.act_argtype.begin() + long(n));
    n = 0;
    // For a code action, slot 0 holds the file's text and is skipped here. If only slot 2 differs,
    // n is 3 and three texts are written.
    for (size_t i = code ? 1 : 0; i < 8; ++i)
        if (a.act_argstring[i] != base.act_argstring[i]) n = i + 1;
    if (n) {
        std::vector<std::string> args(a.act_argstring.begin(), a.act_argstring.begin() + long(n));
        // A code action's first text lives in its file; the entry here is only a place holder.
        if (code) args[0].clear();
        j["argstring"] = args;
    }
    // The count is written when reading would not give it back: without one, the texts are counted.
    int32_t inferred = !code && n ? int32_t(n) : base.act_argumentcount;
    if (a.act_argumentcount != inferred) j["argumentcount"] = a.act_argumentcount;
    if (a.act_who != base.act_who)
        j["who"] = a.act_who == -1 ? json("self") : a.act_who == -2 ? json("other") : json(a.act_who);
    put("relative", a.act_relative, base.act_relative);
    put("isnot", a.act_isnot, base.act_isnot);
    return j;
}

} // namespace

void World_LoadEvent(const ProjectObject& o, const fs::path& codeDir, CEvent& ev, WorldRefs& refs) {
    // The event is emptied first, so loading replaces any actions it held.
    ev.Clear();
    if (o.Has("code") && o.Has("actions")) o.Fail("code", "give either \"code\" or \"actions\", not both");
    if (o.Has("code")) {
        fs::path file = codeDir / World_PlainName(o, "code");
        ev.AddCodeAction(Project_ReadText(file));
        // In the short form the event holds a single action, so Action(0) is the one just added.
        Project_NoteSite(ev.Action(0), {o.File(), o.Field("code"), file});
        return;
    }
    for (const ProjectObject& a : o.Array("actions")) {
        ev.e_actions.push_back(std::make_unique<CAction>());
        LoadAction(a, codeDir, *ev.e_actions.back(), refs);
    }
}

void World_SaveEvent(const CEvent& ev, const fs::path& codeDir, const std::string& base, json& out) {
    // Code actions are compared against a plain code action and all other actions against a
    // default CAction, the same bases that LoadAction starts from.
    const CAction plainCode = CAction::CreateCode("");
    json actions = json::array();
    for (int i = 0; i < ev.Count(); ++i) {
        const CAction& a = *ev.Action(i);
        bool code = a.act_kind == ACT_CODE;
        json j = SaveAction(a, code ? plainCode : CAction(), code);
        if (code) {
            std::string file = base;
            // File numbers follow the action's position in the list, not a count of code actions.
            // With actions [normal, code], the only file is <base>.2.zvs.
            if (i) file.append(".").append(std::to_string(i + 1));
            file += ".zvs";
            Project_WriteText(codeDir / file, a.act_argstring[0]);
            j["code"] = file;
        }
        actions.push_back(std::move(j));
    }
    // One plain code action is written in the short form.
    if (actions.size() == 1 && actions[0].size() == 1 && actions[0].contains("code"))
        out["code"] = actions[0]["code"];
    else
        out["actions"] = std::move(actions);
}
