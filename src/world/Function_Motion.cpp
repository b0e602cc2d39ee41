// Built-in functions of motion planning: straight and steering steps towards a goal, the paths made
// by stepping on trial, and the grids searched for a way around blocked cells; with the two actions
// that take a step.
#include "core/Resource_Table.h"
#include "core/Run_Error.h"
#include "script/Function_Args.h"
#include "script/Script_State.h"
#include "world/Instance_Class.h"
#include "world/Motion_Grid.h"
#include "world/Motion_Potential.h"
#include "world/Object_Main.h"
#include "world/Path_Class.h"
#include "world/World_Texts.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The plain forms: solid instances block, or every instance when checkall.
RPlanBlockers Blockers(const CArgs& a, int i) {
    // Argument i supplies the flag that chooses between solid instances and every instance, while
    // the owner stays kOwnerAll, so no object narrows the set.
    return {kOwnerAll, a.Bool(i)};
}

// The object forms: instances of obj block; self and other stand for their ids, as in place_meeting.
RPlanBlockers BlockersOf(CInstance* self, CInstance* other, const CArgs& a, int i) {
    // Argument i names the object; the special ids are swapped for real instance ids before the
    // planner sees them.
    int32_t obj = a.Int32(i);
    if (obj == kOwnerSelf || obj == kOwnerOther) {
        // Self and other can be null, for example when no instance runs the code.
        CInstance* inst = obj == kOwnerSelf ? self : other;
        // A missing instance becomes kOwnerNoone rather than staying a special id the planner
        // would not know.
        obj = inst ? inst->i_id : kOwnerNoone;
    }
    // The flag is fixed at true here, so only the owner decides which instances block.
    return {obj, true};
}

// The path a path function fills; null after the error when it does not exist.
CPath* TargetPath(const CArgs& a) {
    // Argument 0 is the path index for every path-filling form, so the goal and step arguments
    // that follow start at 1.
    CPath* p = Path_Table().Get(a.Int32(0));
    // The error is shown but the caller still gets null and must skip its work.
    if (!p) ShowErrorInContext(WorldText::MotionPath, false);
    return p;
}

ZV_FUNCTION(f_mp_linear_step) {
    CArgs a{args, argc};
    // The planner's result becomes 1 or 0; with no calling instance the result is left unset.
    // Arguments are goal x, goal y, step size, then the blocker flag.
    if (self) result.SetReal(LinearStep(self, a.Real(0), a.Real(1), a.Real(2), Blockers(a, 3)) ? 1 : 0);
}
ZV_FUNCTION(f_mp_linear_step_object) {
    CArgs a{args, argc};
    // The same step as mp_linear_step, but argument 3 is an object (or self/other) instead of a
    // flag.
    if (self)
        result.SetReal(LinearStep(self, a.Real(0), a.Real(1), a.Real(2), BlockersOf(self, other, a, 3)) ? 1
                                                                                                        : 0);
}
ZV_FUNCTION(f_mp_potential_step) {
    CArgs a{args, argc};
    // Same arguments as the linear step; only the planner differs.
    if (self) result.SetReal(PotentialStep(self, a.Real(0), a.Real(1), a.Real(2), Blockers(a, 3)) ? 1 : 0);
}
ZV_FUNCTION(f_mp_potential_step_object) {
    CArgs a{args, argc};
    // Object form of the potential step, with argument 3 resolved by BlockersOf.
    if (self)
        result.SetReal(
            PotentialStep(self, a.Real(0), a.Real(1), a.Real(2), BlockersOf(self, other, a, 3)) ? 1 : 0);
}
ZV_FUNCTION(f_mp_potential_settings) {
    CArgs a{args, argc};
    // Needs no instance, so it runs even without self; the fourth argument is read as a boolean.
    Potential_Set(a.Real(0), a.Real(1), a.Real(2), a.Bool(3));
}

ZV_FUNCTION(f_mp_linear_path) {
    CArgs a{args, argc};
    CPath* p = TargetPath(a);
    // The path is checked before self, so a missing path is reported even when no instance is
    // calling.
    if (p && self)
        result.SetReal(LinearPath(self, *p, a.Real(1), a.Real(2), a.Real(3), Blockers(a, 4)) ? 1 : 0);
}
ZV_FUNCTION(f_mp_linear_path_object) {
    CArgs a{args, argc};
    CPath* p = TargetPath(a);
    // Blockers come from argument 4, after the path, goal and step size.
    if (p && self)
        result.SetReal(
            LinearPath(self, *p, a.Real(1), a.Real(2), a.Real(3), BlockersOf(self, other, a, 4)) ? 1 : 0);
}
ZV_FUNCTION(f_mp_potential_path) {
    CArgs a{args, argc};
    CPath* p = TargetPath(a);
    // The potential path takes one more number than the linear one, so its blocker flag moves to
    // argument 5.
    if (p && self)
        result.SetReal(
            PotentialPath(self, *p, a.Real(1), a.Real(2), a.Real(3), a.Real(4), Blockers(a, 5)) ? 1 : 0);
}
ZV_FUNCTION(f_mp_potential_path_object) {
    CArgs a{args, argc};
    CPath* p = TargetPath(a);
    // Object form of the potential path, with the object at argument 5.
    if (p && self)
        result.SetReal(
            PotentialPath(self, *p, a.Real(1), a.Real(2), a.Real(3), a.Real(4), BlockersOf(self, other, a, 5))
                ? 1
                : 0);
}

// A grid of cells without size, with a negative count of cells or with too many is refused with an
// error and -1, which every other grid function ignores.
ZV_FUNCTION(f_mp_grid_create) {
    CArgs a{args, argc};
    // Set first so every early return below leaves -1 as the result.
    result.SetReal(-1);
    // The counts and cell sizes are read as 64-bit values so the size check sees them before they
    // are narrowed to 32 bits.
    const int64_t hcells = a.Int(2), vcells = a.Int(3), cellw = a.Int(4), cellh = a.Int(5);
    if (!CGrid::ValidSize(hcells, vcells, cellw, cellh)) {
        ShowErrorInContext(WorldText::GridSize, false);
        return;
    }
    auto g = std::make_unique<CGrid>();
    // The casts are only reached after ValidSize accepted the values; arguments 0 and 1 are passed
    // straight as 32-bit integers.
    g->Create(a.Int32(0), a.Int32(1), int32_t(hcells), int32_t(vcells), int32_t(cellw), int32_t(cellh));
    // The grid's ownership moves into the grid store, and the id it returns becomes the result.
    result.SetReal(Grid_Add(std::move(g)));
}
ZV_FUNCTION(f_mp_grid_destroy) {
    CArgs a{args, argc};
    // The id is passed on without a check here; Grid_Delete gets it as given.
    Grid_Delete(a.Int(0));
}
ZV_FUNCTION(f_mp_grid_clear_all) {
    CArgs a{args, argc};
    // An unknown grid id does nothing, as in all the grid functions below.
    if (CGrid* g = Grid_Get(a.Int(0))) g->ClearAll();
}
ZV_FUNCTION(f_mp_grid_clear_cell) {
    CArgs a{args, argc};
    // Arguments 1 and 2 give the cell's column and row.
    if (CGrid* g = Grid_Get(a.Int(0))) g->ClearCell(a.Int(1), a.Int(2));
}
ZV_FUNCTION(f_mp_grid_clear_rectangle) {
    CArgs a{args, argc};
    // Four integers from arguments 1 to 4 describe the rectangle.
    if (CGrid* g = Grid_Get(a.Int(0))) g->ClearRectangle(a.Int(1), a.Int(2), a.Int(3), a.Int(4));
}
ZV_FUNCTION(f_mp_grid_add_cell) {
    CArgs a{args, argc};
    if (CGrid* g = Grid_Get(a.Int(0))) g->AddCell(a.Int(1), a.Int(2));
}
ZV_FUNCTION(f_mp_grid_add_rectangle) {
    CArgs a{args, argc};
    if (CGrid* g = Grid_Get(a.Int(0))) g->AddRectangle(a.Int(1), a.Int(2), a.Int(3), a.Int(4));
}
ZV_FUNCTION(f_mp_grid_add_instances) {
    CArgs a{args, argc};
    // Unknown grid: return before collecting any instances.
    CGrid* g = Grid_Get(a.Int(0));
    if (!g) return;
    std::vector<CInstance*> list;
    // Fills the list with the instances that argument 1 names, resolving self and other against
    // the caller.
    Instance_Targets(a.Int32(1), self, other, list);
    const bool prec = a.Bool(2);
    // Each instance is added with the same precise flag; an empty list leaves the grid unchanged.
    for (CInstance* i : list) g->AddInstance(*i, prec);
}
ZV_FUNCTION(f_mp_grid_path) {
    CArgs a{args, argc};
    // Unlike the other grid functions, the path is argument 1 and is checked before the grid, with
    // an error if missing.
    CPath* p = Path_Table().Get(a.Int32(1));
    if (!p) {
        ShowErrorInContext(WorldText::MotionPath, false);
        return;
    }
    CGrid* g = Grid_Get(a.Int(0));
    // A missing grid is ignored silently and leaves the result unset; otherwise 1 or 0 from the
    // search between the two points in arguments 2 to 5, with argument 6 as the flag.
    if (g) result.SetReal(g->FindPath(p, a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Bool(6)) ? 1 : 0);
}
ZV_FUNCTION(f_mp_grid_draw) {
    CArgs a{args, argc};
    if (const CGrid* g = Grid_Get(a.Int(0))) g->Draw();
}

// The step actions: a goal relative to the instance when the action's relative box is ticked.
void StepAction(CInstance* self, const CArgs& a, RValue& result,
                bool (*step)(CInstance*, double, double, double, const RPlanBlockers&)) {
    // Without an instance there is no position to add, and the result is left unset.
    if (!self) return;
    double x = a.Real(0), y = a.Real(1);
    // Example: an instance at (100, 50) given (10, -5) with the relative box ticked aims at (110,
    // 45).
    if (ScriptState().argumentRelative) {
        x += self->i_x;
        y += self->i_y;
    }
    // The step size in argument 2 is never made relative; blockers come from the plain flag at
    // argument 3.
    result.SetReal(step(self, x, y, a.Real(2), Blockers(a, 3)) ? 1 : 0);
}
ZV_FUNCTION(f_action_linear_step) {
    // The function pointer picks the planner, so both actions share the relative-goal handling.
    StepAction(self, CArgs{args, argc}, result, LinearStep);
}
ZV_FUNCTION(f_action_potential_step) {
    StepAction(self, CArgs{args, argc}, result, PotentialStep);
}

// Each entry gives the script name, its argument count and the function it calls.
const RFunctionEntry kMotionFunctions[] = {
    {"mp_linear_step", 4, f_mp_linear_step},
    {"mp_linear_step_object", 4, f_mp_linear_step_object},
    {"mp_linear_path", 5, f_mp_linear_path},
    {"mp_linear_path_object", 5, f_mp_linear_path_object},
    {"mp_potential_settings", 4, f_mp_potential_settings},
    {"mp_potential_step", 4, f_mp_potential_step},
    {"mp_potential_step_object", 4, f_mp_potential_step_object},
    {"mp_potential_path", 6, f_mp_potential_path},
    {"mp_potential_path_object", 6, f_mp_potential_path_object},
    {"mp_grid_create", 6, f_mp_grid_create},
    {"mp_grid_destroy", 1, f_mp_grid_destroy},
    {"mp_grid_clear_all", 1, f_mp_grid_clear_all},
    {"mp_grid_clear_cell", 3, f_mp_grid_clear_cell},
    {"mp_grid_clear_rectangle", 5, f_mp_grid_clear_rectangle},
    {"mp_grid_add_cell", 3, f_mp_grid_add_cell},
    {"mp_grid_add_rectangle", 5, f_mp_grid_add_rectangle},
    {"mp_grid_add_instances", 3, f_mp_grid_add_instances},
    {"mp_grid_path", 7, f_mp_grid_path},
    {"mp_grid_draw", 1, f_mp_grid_draw},
    {"action_linear_step", 4, f_action_linear_step},
    {"action_potential_step", 4, f_action_potential_step},
};

} // namespace

// Registers the table under the WorldMotion family name.
ZV_FUNCTION_FAMILY(WorldMotion, kMotionFunctions);
