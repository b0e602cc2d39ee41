// Built-in functions of paths: setting instances on paths (and the path actions), reading paths, and
// making and changing them from game code.
#include "core/Resource_Table.h"
#include "core/Run_Error.h"
#include "script/Code_Function.h"
#include "script/Function_Args.h"
#include "script/Script_State.h"
#include "world/Instance_Class.h"
#include "world/Path_Class.h"
#include "world/World_Texts.h"

#include <memory>

namespace {

// Null when argument i is not an existing path; callers decide whether to report it.
CPath* PathArg(const CArgs& a, int i) {
    return Path_Table().Get(a.Int32(i));
}

// An instance on a path: path, speed, end action, absolute (the path's own place in the room).
ZV_FUNCTION(f_path_start) {
    CArgs a{args, argc};
    // The end action is read from argument 2 and the absolute flag from argument 3, which is
    // negated before being passed on.
    if (self) self->Assign_Path(a.Int32(0), a.Real(1), 1, 0, !a.Bool(3), a.Int32(2));
}
ZV_FUNCTION(f_path_end) {
    // Path index -1 takes the instance off its path.
    if (self) self->Assign_Path(-1, 0, 1, 0, true, 0);
}

// The path actions: position and speed are added while the action's relative option is chosen.
ZV_FUNCTION(f_action_path_position) {
    CArgs a{args, argc};
    if (!self) return;
    double v = a.Real(0);
    // Example: position 0.3 with argument 0.2 and relative chosen becomes 0.5.
    self->SetPathPosition(ScriptState().argumentRelative ? self->i_pathposition + v : v);
}
ZV_FUNCTION(f_action_path_speed) {
    CArgs a{args, argc};
    if (!self) return;
    double v = a.Real(0);
    // Same relative rule as position, applied to the speed.
    self->SetPathSpeed(ScriptState().argumentRelative ? self->i_pathspeed + v : v);
}

// Reading paths.

ZV_FUNCTION(f_path_exists) {
    CArgs a{args, argc};
    result.SetReal(PathArg(a, 0) ? 1 : 0);
}
ZV_FUNCTION(f_path_get_name) {
    CArgs a{args, argc};
    // The name is read only once the path is known to exist.
    result.SetString(PathArg(a, 0) ? Path_Table().names[size_t(a.Int32(0))] : "<undefined>");
}

// Every getter returns -1 for a missing path; the expression may read argument 1 as a point index
// or a path position.
#define ZV_PATH_GETTER(name, expr)                                                                           \
    ZV_FUNCTION(name) {                                                                                      \
        CArgs a{args, argc};                                                                                 \
        const CPath* p = PathArg(a, 0);                                                                      \
        result.SetReal(p ? double(expr) : -1);                                                               \
    }
ZV_PATH_GETTER(f_path_get_length, p->PathLength())
ZV_PATH_GETTER(f_path_get_kind, p->Kind())
ZV_PATH_GETTER(f_path_get_closed, p->Closed() ? 1 : 0)
ZV_PATH_GETTER(f_path_get_precision, p->Precision())
ZV_PATH_GETTER(f_path_get_number, p->Count())
ZV_PATH_GETTER(f_path_get_point_x, p->Point(a.Int32(1)).x)
ZV_PATH_GETTER(f_path_get_point_y, p->Point(a.Int32(1)).y)
ZV_PATH_GETTER(f_path_get_point_speed, p->Point(a.Int32(1)).speed)
ZV_PATH_GETTER(f_path_get_x, p->XPosition(a.Real(1)))
ZV_PATH_GETTER(f_path_get_y, p->YPosition(a.Real(1)))
ZV_PATH_GETTER(f_path_get_speed, p->Speed(a.Real(1)))
#undef ZV_PATH_GETTER

// Changing paths; a path that does not exist is left alone without a word unless a message is given.

#define ZV_PATH_CHANGE(name, call)                                                                           \
    ZV_FUNCTION(name) {                                                                                      \
        CArgs a{args, argc};                                                                                 \
        if (CPath* p = PathArg(a, 0)) p->call;                                                               \
    }
ZV_PATH_CHANGE(f_path_set_kind, SetKind(a.Int32(1)))
ZV_PATH_CHANGE(f_path_set_closed, SetClosed(a.Bool(1)))
ZV_PATH_CHANGE(f_path_set_precision, SetPrecision(a.Int32(1)))
ZV_PATH_CHANGE(f_path_add_point, AddPoint(a.Real(1), a.Real(2), a.Real(3)))
ZV_PATH_CHANGE(f_path_insert_point, InsertPoint(a.Int32(1), a.Real(2), a.Real(3), a.Real(4)))
ZV_PATH_CHANGE(f_path_change_point, ChangePoint(a.Int32(1), a.Real(2), a.Real(3), a.Real(4)))
ZV_PATH_CHANGE(f_path_delete_point, DeletePoint(a.Int32(1)))
ZV_PATH_CHANGE(f_path_clear_points, Clear())
ZV_PATH_CHANGE(f_path_reverse, Reverse())
ZV_PATH_CHANGE(f_path_mirror, Mirror())
ZV_PATH_CHANGE(f_path_flip, Flip())
ZV_PATH_CHANGE(f_path_rotate, Rotate(a.Real(1)))
ZV_PATH_CHANGE(f_path_scale, Scale(a.Real(1), a.Real(2)))
ZV_PATH_CHANGE(f_path_shift, Shift(a.Real(1), a.Real(2)))
#undef ZV_PATH_CHANGE

ZV_FUNCTION(f_path_add) {
    // Returns the new path's index; its generated name begins with kNewPathPrefix.
    result.SetReal(Path_Table().AddGenerated(std::make_unique<CPath>(), kNewPathPrefix));
}
ZV_FUNCTION(f_path_duplicate) {
    CArgs a{args, argc};
    const CPath* src = PathArg(a, 0);
    if (!src) {
        ShowErrorInContext(WorldText::DuplicatePath, false);
        // A missing source gives the error and -1 instead of an index.
        return result.SetReal(-1);
    }
    auto copy = std::make_unique<CPath>();
    copy->Assign(*src);
    // The copy is complete before it joins the table, so the source is not touched.
    result.SetReal(Path_Table().AddGenerated(std::move(copy), kNewPathPrefix));
}
ZV_FUNCTION(f_path_assign) {
    CArgs a{args, argc};
    CPath* dst = PathArg(a, 0);
    const CPath* src = PathArg(a, 1);
    // One message covers a missing source and a missing target alike.
    if (!dst || !src) return ShowErrorInContext(WorldText::AssignPath, false);
    dst->Assign(*src);
}
ZV_FUNCTION(f_path_append) {
    CArgs a{args, argc};
    CPath* dst = PathArg(a, 0);
    // The target is checked first, so each missing path gets its own message.
    if (!dst) return ShowErrorInContext(WorldText::AppendToPath, false);
    const CPath* src = PathArg(a, 1);
    if (!src) return ShowErrorInContext(WorldText::AppendPath, false);
    dst->Append(*src);
}
ZV_FUNCTION(f_path_delete) {
    CArgs a{args, argc};
    int32_t i = a.Int32(0);
    auto& table = Path_Table();
    // An index with no path is only reported.
    if (!table.Exists(i)) return ShowErrorInContext(WorldText::DeletePath, false);
    // Instances still on the path stop following it: it no longer exists for them.
    table.items[size_t(i)].reset();
    // Unlike object and time line deletion, the path is destroyed at once rather than retired, and
    // its name is cleared.
    table.names[size_t(i)].clear();
}

// action_path and action_path_end call the same functions as path_start and path_end.
const RFunctionEntry kPathFunctions[] = {
    {"path_start", 4, f_path_start},
    {"path_end", 0, f_path_end},
    {"action_path", 4, f_path_start},
    {"action_path_end", 0, f_path_end},
    {"action_path_position", 1, f_action_path_position},
    {"action_path_speed", 1, f_action_path_speed},
    {"path_exists", 1, f_path_exists},
    {"path_get_name", 1, f_path_get_name},
    {"path_name", 1, f_path_get_name},
    {"path_get_length", 1, f_path_get_length},
    {"path_get_kind", 1, f_path_get_kind},
    {"path_get_closed", 1, f_path_get_closed},
    {"path_get_precision", 1, f_path_get_precision},
    {"path_get_number", 1, f_path_get_number},
    {"path_get_point_x", 2, f_path_get_point_x},
    {"path_get_point_y", 2, f_path_get_point_y},
    {"path_get_point_speed", 2, f_path_get_point_speed},
    {"path_get_x", 2, f_path_get_x},
    {"path_get_y", 2, f_path_get_y},
    {"path_get_speed", 2, f_path_get_speed},
    {"path_set_kind", 2, f_path_set_kind},
    {"path_set_closed", 2, f_path_set_closed},
    {"path_set_precision", 2, f_path_set_precision},
    {"path_add", 0, f_path_add},
    {"path_duplicate", 1, f_path_duplicate},
    {"path_assign", 2, f_path_assign},
    {"path_append", 2, f_path_append},
    {"path_delete", 1, f_path_delete},
    {"path_add_point", 4, f_path_add_point},
    {"path_insert_point", 5, f_path_insert_point},
    {"path_change_point", 5, f_path_change_point},
    {"path_delete_point", 2, f_path_delete_point},
    {"path_clear_points", 1, f_path_clear_points},
    {"path_reverse", 1, f_path_reverse},
    {"path_mirror", 1, f_path_mirror},
    {"path_flip", 1, f_path_flip},
    {"path_rotate", 2, f_path_rotate},
    {"path_scale", 3, f_path_scale},
    {"path_shift", 3, f_path_shift},
};

} // namespace

// Registers the table under the WorldPaths family name.
ZV_FUNCTION_FAMILY(WorldPaths, kPathFunctions);
