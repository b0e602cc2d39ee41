#include "script/Variable_BuiltIn.h"

#include "core/Run_Error.h"
#include "script/Script_State.h"
#include "script/Script_Instances.h"
#include "script/Script_Texts.h"

#include <unordered_map>

namespace {

struct RBuiltinName {
    const char* name;
    bool readOnly;
    bool array; // takes the combined array index
};

// Every built-in variable in its order of registration: the global ones, then those of an instance.
const RBuiltinName kBuiltinNames[] = {
    {"argument_relative", true, false},
    {"argument0", false, false},
    {"argument1", false, false},
    {"argument2", false, false},
    {"argument3", false, false},
    {"argument4", false, false},
    {"argument5", false, false},
    {"argument6", false, false},
    {"argument7", false, false},
    {"argument8", false, false},
    {"argument9", false, false},
    {"argument10", false, false},
    {"argument11", false, false},
    {"argument12", false, false},
    {"argument13", false, false},
    {"argument14", false, false},
    {"argument15", false, false},
    {"argument", false, true},
    {"argument_count", true, false},
    {"room", false, false},
    {"room_first", true, false},
    {"room_last", true, false},
    {"transition_kind", false, false},
    {"transition_steps", false, false},
    {"score", false, false},
    {"lives", false, false},
    {"health", false, false},
    {"game_id", true, false},
    {"working_directory", true, false},
    {"temp_directory", true, false},
    {"program_directory", true, false},
    {"instance_count", true, false},
    {"instance_id", true, true},
    {"room_width", true, false},
    {"room_height", true, false},
    {"room_caption", false, false},
    {"room_speed", false, false},
    {"room_persistent", false, false},
    {"background_color", false, false},
    {"background_showcolor", false, false},
    {"background_visible", false, true},
    {"background_foreground", false, true},
    {"background_index", false, true},
    {"background_x", false, true},
    {"background_y", false, true},
    {"background_width", true, true},
    {"background_height", true, true},
    {"background_htiled", false, true},
    {"background_vtiled", false, true},
    {"background_xscale", false, true},
    {"background_yscale", false, true},
    {"background_hspeed", false, true},
    {"background_vspeed", false, true},
    {"background_blend", false, true},
    {"background_alpha", false, true},
    {"view_enabled", false, false},
    {"view_current", true, false},
    {"view_visible", false, true},
    {"view_xview", false, true},
    {"view_yview", false, true},
    {"view_wview", false, true},
    {"view_hview", false, true},
    {"view_xport", false, true},
    {"view_yport", false, true},
    {"view_wport", false, true},
    {"view_hport", false, true},
    {"view_angle", false, true},
    {"view_hborder", false, true},
    {"view_vborder", false, true},
    {"view_hspeed", false, true},
    {"view_vspeed", false, true},
    {"view_object", false, true},
    {"mouse_x", true, false},
    {"mouse_y", true, false},
    {"mouse_button", false, false},
    {"mouse_lastbutton", false, false},
    {"keyboard_key", false, false},
    {"keyboard_lastkey", false, false},
    {"keyboard_lastchar", false, false},
    {"keyboard_string", false, false},
    {"cursor_sprite", false, false},
    {"show_score", false, false},
    {"show_lives", false, false},
    {"show_health", false, false},
    {"caption_score", false, false},
    {"caption_lives", false, false},
    {"caption_health", false, false},
    {"fps", true, false},
    {"current_time", true, false},
    {"current_year", true, false},
    {"current_month", true, false},
    {"current_day", true, false},
    {"current_weekday", true, false},
    {"current_hour", true, false},
    {"current_minute", true, false},
    {"current_second", true, false},
    {"event_type", true, false},
    {"event_number", true, false},
    {"event_object", true, false},
    {"event_action", true, false},
    {"secure_mode", true, false},
    {"debug_mode", true, false},
    {"error_occurred", false, false},
    {"error_last", false, false},
    {"zorvane_version", true, false},
    {"os_type", true, false},
    {"os_device", true, false},
    {"os_browser", true, false},
    {"os_version", true, false},
    {"browser_width", true, false},
    {"browser_height", true, false},
    {"display_aa", true, false},
    {"async_load", true, false},
    {"x", false, false},
    {"y", false, false},
    {"xprevious", false, false},
    {"yprevious", false, false},
    {"xstart", false, false},
    {"ystart", false, false},
    {"hspeed", false, false},
    {"vspeed", false, false},
    {"direction", false, false},
    {"speed", false, false},
    {"friction", false, false},
    {"gravity", false, false},
    {"gravity_direction", false, false},
    {"object_index", true, false},
    {"id", true, false},
    {"alarm", false, true},
    {"solid", false, false},
    {"visible", false, false},
    {"persistent", false, false},
    {"depth", false, false},
    {"bbox_left", true, false},
    {"bbox_right", true, false},
    {"bbox_top", true, false},
    {"bbox_bottom", true, false},
    {"sprite_index", false, false},
    {"image_index", false, false},
    {"image_single", false, false},
    {"image_number", true, false},
    {"sprite_width", true, false},
    {"sprite_height", true, false},
    {"sprite_xoffset", true, false},
    {"sprite_yoffset", true, false},
    {"image_xscale", false, false},
    {"image_yscale", false, false},
    {"image_angle", false, false},
    {"image_alpha", false, false},
    {"image_blend", false, false},
    {"image_speed", false, false},
    {"mask_index", false, false},
    {"path_index", true, false},
    {"path_position", false, false},
    {"path_positionprevious", false, false},
    {"path_speed", false, false},
    {"path_scale", false, false},
    {"path_orientation", false, false},
    {"path_endaction", false, false},
    {"timeline_index", false, false},
    {"timeline_position", false, false},
    {"timeline_speed", false, false},
    {"timeline_running", false, false},
    {"timeline_loop", false, false},
};

// --- the variables this subsystem owns -----------------------------------------------------------------

bool GetArgumentRelative(CInstance*, int32_t, RValue& out) {
    out.SetReal(ScriptState().argumentRelative ? 1 : 0);
    return true;
}

template <int N> bool GetArgumentN(CInstance*, int32_t, RValue& out) {
    out = ScriptState().call.slots[N];
    return true;
}
template <int N> bool SetArgumentN(CInstance*, int32_t, const RValue& v) {
    auto& st = ScriptState();
    st.call.slots[N] = v;
    st.call.high = std::max(st.call.high, N + 1);
    return true;
}

bool GetArgument(CInstance*, int32_t index, RValue& out) {
    auto& st = ScriptState();
    if (st.strictArguments && index >= st.call.count) {
        ShowError(
            ScriptText::ArgumentMissing(st.call.name ? *st.call.name : std::string(), index, st.call.count),
            false);
        return false;
    }
    out = st.call.slots[index >= 0 && index < kMaxArgs ? index : 0];
    return true;
}
bool SetArgument(CInstance*, int32_t index, const RValue& v) {
    auto& st = ScriptState();
    const int32_t slot = index >= 0 && index < kMaxArgs ? index : 0;
    st.call.slots[slot] = v;
    st.call.high = std::max(st.call.high, slot + 1);
    return true;
}

bool GetArgumentCount(CInstance*, int32_t, RValue& out) {
    out.SetReal(ScriptState().call.count);
    return true;
}

bool GetInstanceCount(CInstance*, int32_t, RValue& out) {
    int32_t n = 0;
    for (int32_t p = 0, c = Instance_Count(); p < c; ++p)
        if (CInstance* inst = Instance_At(p); inst && Instance_IsLive(*inst)) ++n;
    out.SetReal(n);
    return true;
}

bool GetInstanceId(CInstance*, int32_t index, RValue& out) {
    int32_t n = 0;
    for (int32_t p = 0, c = Instance_Count(); p < c; ++p) {
        CInstance* inst = Instance_At(p);
        if (!inst || !Instance_IsLive(*inst)) continue;
        if (n++ == index) {
            out.SetReal(Instance_Id(*inst));
            return true;
        }
    }
    out.SetReal(kOwnerNoone);
    return true;
}

bool GetVersion(CInstance*, int32_t, RValue& out) {
    out.SetReal(810);
    return true;
}
bool GetMinusOne(CInstance*, int32_t, RValue& out) {
    out.SetReal(-1);
    return true;
}

bool GetId(CInstance* inst, int32_t, RValue& out) {
    out.SetReal(inst ? Instance_Id(*inst) : 0);
    return true;
}
bool GetObjectIndex(CInstance* inst, int32_t, RValue& out) {
    out.SetReal(inst ? Instance_ObjectIndex(*inst) : 0);
    return true;
}

#define ZV_ARG(n) {"argument" #n, GetArgumentN<n>, SetArgumentN<n>},
const RBuiltinAccessor kScriptVariables[] = {
    {"argument_relative", GetArgumentRelative, nullptr},
    ZV_ARG(0) ZV_ARG(1) ZV_ARG(2) ZV_ARG(3) ZV_ARG(4) ZV_ARG(5) ZV_ARG(6) ZV_ARG(7) ZV_ARG(8) ZV_ARG(9)
        ZV_ARG(10) ZV_ARG(11) ZV_ARG(12) ZV_ARG(13) ZV_ARG(14)
            ZV_ARG(15){"argument", GetArgument, SetArgument},
    {"argument_count", GetArgumentCount, nullptr},
    {"instance_count", GetInstanceCount, nullptr},
    {"instance_id", GetInstanceId, nullptr},
    {"zorvane_version", GetVersion, nullptr},
    {"os_browser", GetMinusOne, nullptr},
    {"os_version", GetMinusOne, nullptr},
    {"browser_width", GetMinusOne, nullptr},
    {"browser_height", GetMinusOne, nullptr},
    {"async_load", GetMinusOne, nullptr},
    {"id", GetId, nullptr},
    {"object_index", GetObjectIndex, nullptr},
};
#undef ZV_ARG

} // namespace

ZV_VARIABLE_FAMILY(Script, kScriptVariables);

int32_t Variable_RegisterBuiltin(std::string_view name, BuiltinGetter get, BuiltinSetter set, bool settable) {
    auto& st = ScriptState();
    if (int32_t(st.builtins.size()) >= kMaxBuiltinVariables) {
        ShowError(ScriptText::TooManyVariables, false);
        return 0;
    }
    RBuiltinVariable b;
    b.name = std::string(name.substr(0, 64));
    b.get = get;
    b.set = set;
    b.settable = settable;
    st.builtins.push_back(std::move(b));
    int32_t id = int32_t(st.builtins.size()) - 1;
    st.builtinIndex.emplace(st.builtins.back().name, id);
    return id;
}

void Variable_RegisterAllBuiltins() {
    auto& st = ScriptState();
    // Each family's accessors claim their names: a variable two families supply is an error, not a
    // silent choice of one of them.
    std::unordered_map<std::string_view, const RBuiltinAccessor*> supplied;
    const RBuiltinFamilies& families = Script_BuiltinFamilies();
    for (size_t f = 0; f < families.variableCount; ++f) {
        const RBuiltinAccessorFamily& fam = *families.variables[f];
        for (size_t i = 0; i < fam.count; ++i)
            if (st.ClaimName(fam.entries[i].name, ScriptText::KindVariable, fam.name))
                supplied.emplace(fam.entries[i].name, &fam.entries[i]);
    }
    size_t placed = 0;
    for (const RBuiltinName& n : kBuiltinNames) {
        auto it = supplied.find(n.name);
        if (it == supplied.end()) continue;
        if (Variable_BuiltinId(n.name) >= 0) {
            st.registryErrors += ScriptText::ListedTwice(n.name) + "\n";
            continue;
        }
        const RBuiltinAccessor* a = it->second;
        Variable_RegisterBuiltin(n.name, a->get, n.readOnly ? nullptr : a->set, !n.readOnly && a->set);
        ++placed;
    }
    // An accessor whose name has no place in the order would never be reached.
    if (placed != supplied.size())
        for (auto& [name, accessor] : supplied)
            if (Variable_BuiltinId(name) < 0) st.registryErrors += ScriptText::WithoutPlace(name) + "\n";
}

int32_t Variable_BuiltinCount() {
    return int32_t(ScriptState().builtins.size());
}

int32_t Variable_BuiltinId(std::string_view name) {
    auto& st = ScriptState();
    auto it = st.builtinIndex.find(std::string(name));
    return it == st.builtinIndex.end() ? -1 : it->second;
}
