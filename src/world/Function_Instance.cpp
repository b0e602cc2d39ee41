// Built-in functions of instances: creation, change and destruction, searches, activation and the
// motion functions.
#include "graphics/Sprite_Class.h"
#include "core/Run_Random.h"
#include "core/Run_Error.h"
#include "script/Function_Args.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Object_Main.h"
#include "world/World_Run.h"
#include "world/World_Game.h"
#include "world/World_Texts.h"

#include <cmath>

namespace {

// A null instance maps to kOwnerNoone, so failed lookups answer "no instance".
double IdOf(const CInstance* i) {
    return i ? i->i_id : kOwnerNoone;
}

// Argument 2 is the object; arguments 0 and 1 are the position.
ZV_FUNCTION(f_instance_create) {
    CArgs a{args, argc};
    CInstance* inst = CreateInstance(a.Int32(2), a.Real(0), a.Real(1));
    // Nothing made: the answer is no instance.
    result.SetReal(IdOf(inst));
}

ZV_FUNCTION(f_instance_copy) {
    CArgs a{args, argc};
    if (!self) return;
    // The new instance is made for self's object at self's position, then given self's state
    // through Assign. Instance_Table().Add takes it in.
    auto* inst = new CInstance();
    inst->Create(self->i_x, self->i_y, 0, self->i_objectindex);
    inst->Assign(*self);
    // These two are set after Assign, so whatever Assign copies, the copy ends unmarked and with
    // its own new id.
    inst->i_marked = false;
    inst->i_id = Room_NewInstanceId();
    Instance_Table().Add(inst);
    // The create event runs only when argument 0 is true, with the copy as both self and other.
    if (a.Bool(0)) PerformEvent(inst, inst, EV_CREATE, 0);
    result.SetReal(inst->i_id);
}

ZV_FUNCTION(f_instance_change) {
    CArgs a{args, argc};
    if (self) ChangeInstance(self, a.Int32(0), a.Bool(1));
}

// No self check; a null self goes straight to DestroyInstance.
ZV_FUNCTION(f_instance_destroy) {
    DestroyInstance(self);
}

ZV_FUNCTION(f_instance_sprite) {
    CArgs a{args, argc};
    if (!self) return;
    int32_t spr = a.Int32(0);
    // An unknown sprite shows the error with the index appended and leaves the instance's sprite
    // as it was.
    if (!Sprite_Table().Exists(spr)) {
        ShowErrorInContext(WorldText::InstanceSprite + std::to_string(spr), false);
        return;
    }
    self->SetSpriteIndex(spr);
}

ZV_FUNCTION(f_instance_find) {
    CArgs a{args, argc};
    int32_t obj = a.Int32(0);
    int64_t n = a.Int(1);
    result.SetReal(kOwnerNoone);
    // A value at or above kInstanceIdBase is taken as an instance id. Only n = 0 can find it, and
    // only when it is not marked.
    if (obj >= kInstanceIdBase) {
        CInstance* i = Instance_Find(obj);
        if (n == 0 && i && !i->i_marked) result.SetReal(i->i_id);
        return;
    }
    std::vector<CInstance*> list;
    // kOwnerAll and object indices pass as they are; every other negative value is passed as -100.
    Instance_Targets(obj == kOwnerAll ? kOwnerAll : (obj < 0 ? -100 : obj), self, other, list);
    // An n below 0 or past the end leaves the answer at kOwnerNoone.
    if (n >= 0 && n < int64_t(list.size())) result.SetReal(list[size_t(n)]->i_id);
}

ZV_FUNCTION(f_instance_exists) {
    CArgs a{args, argc};
    std::vector<CInstance*> list;
    // Any target at all answers 1.
    Instance_Targets(a.Int32(0), self, other, list);
    result.SetReal(list.empty() ? 0 : 1);
}

ZV_FUNCTION(f_instance_number) {
    CArgs a{args, argc};
    std::vector<CInstance*> list;
    Instance_Targets(a.Int32(0), self, other, list);
    result.SetReal(double(list.size()));
}

// Answers the first target, in list order, whose shape contains the point, using precise tests.
ZV_FUNCTION(f_instance_position) {
    CArgs a{args, argc};
    std::vector<CInstance*> list;
    Instance_Targets(a.Int32(2), self, other, list);
    result.SetReal(kOwnerNoone);
    for (CInstance* i : list)
        if (i->Collision_Point(a.Real(0), a.Real(1), true)) {
            result.SetReal(i->i_id);
            return;
        }
}

// Instance ids give kOwnerNoone at once. Squared distances are compared, which orders the same as
// true distances without a square root. The comparison is strict, so on a tie the earlier instance
// in the list wins. For nearest, only squared distances below 1e10 (distances under 100000) can be
// chosen.
void Nearest(CInstance* self, CInstance* other, const CArgs& a, RValue& result, bool furthest) {
    int32_t obj = a.Int32(2);
    result.SetReal(kOwnerNoone);
    if (obj >= kInstanceIdBase) return;
    std::vector<CInstance*> list;
    Instance_Targets(obj, self, other, list);
    double best = furthest ? -1 : 1e10;
    for (CInstance* i : list) {
        double dx = i->i_x - a.Real(0), dy = i->i_y - a.Real(1), d = dx * dx + dy * dy;
        if (furthest ? d > best : d < best) {
            best = d;
            result.SetReal(i->i_id);
        }
    }
}

ZV_FUNCTION(f_instance_nearest) {
    Nearest(self, other, {args, argc}, result, false);
}
ZV_FUNCTION(f_instance_furthest) {
    Nearest(self, other, {args, argc}, result, true);
}

ZV_FUNCTION(f_instance_place) {
    CArgs a{args, argc};
    // Without self the answer is kOwnerNoone.
    if (!self) return result.SetReal(kOwnerNoone);
    int32_t obj = a.Int32(2);
    if (obj == kOwnerSelf || obj == kOwnerOther)
        obj = (obj == kOwnerSelf ? self : other) ? (obj == kOwnerSelf ? self : other)->i_id : kOwnerNoone;
    result.SetReal(IdOf(obj == kOwnerNoone ? nullptr : InstanceAtPlace(self, obj, a.Real(0), a.Real(1))));
}

ZV_FUNCTION(f_position_empty) {
    CArgs a{args, argc};
    // Every instance in the table's list is tested, whatever its object, so any instance
    // containing the point makes the answer 0.
    for (CInstance* i : Instance_Table().list)
        if (i->Collision_Point(a.Real(0), a.Real(1), true)) return result.SetReal(0);
    result.SetReal(1);
}

ZV_FUNCTION(f_position_meeting) {
    CArgs a{args, argc};
    int32_t obj = a.Int32(2);
    // Self and other are tested directly rather than through Instance_Targets. A missing one
    // answers 0.
    if (obj == kOwnerSelf || obj == kOwnerOther) {
        CInstance* i = obj == kOwnerSelf ? self : other;
        result.SetReal(i && i->Collision_Point(a.Real(0), a.Real(1), true) ? 1 : 0);
        return;
    }
    std::vector<CInstance*> list;
    Instance_Targets(obj, self, other, list);
    for (CInstance* i : list)
        if (i->Collision_Point(a.Real(0), a.Real(1), true)) return result.SetReal(1);
    result.SetReal(0);
}

// The instances containing the point, fixed before any is touched.
std::vector<CInstance*> AtPoint(double x, double y) {
    std::vector<CInstance*> hit;
    // The list is built in full first, so destroying or changing instances afterwards cannot
    // disturb this walk over the table.
    for (CInstance* i : Instance_Table().list)
        if (i->Collision_Point(x, y, true)) hit.push_back(i);
    return hit;
}

ZV_FUNCTION(f_position_destroy) {
    CArgs a{args, argc};
    for (CInstance* i : AtPoint(a.Real(0), a.Real(1))) DestroyInstance(i);
}

ZV_FUNCTION(f_position_change) {
    CArgs a{args, argc};
    int32_t obj = a.Int32(2);
    // An unknown object shows the error and changes no instance.
    if (!Object_Table().Exists(obj)) {
        ShowErrorInContext(WorldText::ChangeObject + std::to_string(obj), false);
        return;
    }
    for (CInstance* i : AtPoint(a.Real(0), a.Real(1)))
        if (!i->i_marked) ChangeInstance(i, obj, a.Bool(3));
}

// Deactivation and activation.

bool OutsideRegion(const CInstance* i, double l, double t, double w, double h) {
    // With a shape, the region l to l+w and t to t+h must overlap the bounding box, and touching
    // edges count as inside. For example, the region 0 to 100 and a box starting at left = 100
    // touch, so the instance is not outside. Without a shape, only the origin point is tested.
    if (i->HasShape())
        return !(l <= i->i_bbox.right && l + w >= i->i_bbox.left && t <= i->i_bbox.bottom &&
                 t + h >= i->i_bbox.top);
    return !(i->i_x >= l && i->i_x <= l + w && i->i_y >= t && i->i_y <= t + h);
}

void Deactivate(CInstance* i, bool on) {
    // Only the flag changes here; each caller calls UpdateActive once after setting all its flags.
    i->i_deactivated = on;
}

ZV_FUNCTION(f_instance_deactivate_all) {
    CArgs a{args, argc};
    bool notme = a.Bool(0);
    for (CInstance* i : Instance_Table().list)
        if (!(notme && i == self)) Deactivate(i, true);
    Instance_Table().UpdateActive();
}

ZV_FUNCTION(f_instance_deactivate_object) {
    CArgs a{args, argc};
    std::vector<CInstance*> list;
    Instance_Targets(a.Int32(0), self, other, list);
    for (CInstance* i : list) Deactivate(i, true);
    Instance_Table().UpdateActive();
}

ZV_FUNCTION(f_instance_deactivate_region) {
    CArgs a{args, argc};
    bool inside = a.Bool(4), notme = a.Bool(5);
    for (CInstance* i : Instance_Table().list) {
        if (notme && i == self) continue;
        // When inside is true, instances inside the region are deactivated; when it is false,
        // those outside are.
        if (OutsideRegion(i, a.Real(0), a.Real(1), a.Real(2), a.Real(3)) != inside) Deactivate(i, true);
    }
    Instance_Table().UpdateActive();
}

ZV_FUNCTION(f_instance_activate_all) {
    // Only instances in the deact list are touched.
    for (CInstance* i : Instance_Table().deact) Deactivate(i, false);
    Instance_Table().UpdateActive();
}

ZV_FUNCTION(f_instance_activate_object) {
    CArgs a{args, argc};
    int32_t obj = a.Int32(0);
    for (CInstance* i : Instance_Table().deact) {
        // Self and other match by pointer; any other value goes through Instance_Matches.
        bool match = obj == kOwnerSelf    ? i == self
                     : obj == kOwnerOther ? i == other
                                          : Instance_Matches(i, obj);
        if (match) Deactivate(i, false);
    }
    Instance_Table().UpdateActive();
}

ZV_FUNCTION(f_instance_activate_region) {
    CArgs a{args, argc};
    bool inside = a.Bool(4);
    for (CInstance* i : Instance_Table().deact)
        if (OutsideRegion(i, a.Real(0), a.Real(1), a.Real(2), a.Real(3)) != inside) Deactivate(i, false);
    Instance_Table().UpdateActive();
}

// Motion.

ZV_FUNCTION(f_motion_set) {
    CArgs a{args, argc};
    if (!self) return;
    // Direction is set before speed, and both replace the current motion.
    self->SetDirection(a.Real(0));
    self->SetSpeed(a.Real(1));
}

ZV_FUNCTION(f_motion_add) {
    CArgs a{args, argc};
    if (self) self->AddTo_Speed(a.Real(0), a.Real(1));
}

ZV_FUNCTION(f_move_random) {
    CArgs a{args, argc};
    if (!self) return;
    int32_t w, h;
    Room_Size(w, h);
    double xmin = 0, xmax = w, ymin = 0, ymax = h;
    // With a shape, the limits are shifted so the bounding box stays inside the room. For example,
    // x 50, box left 40, right 70 and room width 640 give xmin 10 and xmax 50 + 640 - 70 = 620.
    if (self->HasShape()) {
        xmin = std::nearbyint(self->i_x - self->i_bbox.left);
        xmax = std::nearbyint(self->i_x + w - self->i_bbox.right);
        ymin = std::nearbyint(self->i_y - self->i_bbox.top);
        ymax = std::nearbyint(self->i_y + h - self->i_bbox.bottom);
    }
    int64_t hs = a.Int(0), vs = a.Int(1);
    // Adds a random whole offset below the range to lo. A range of zero or less, or of 2^32 or
    // more, gives lo itself. A positive snap floors the result to a multiple: lo 10 with a draw of
    // 123 gives 133, and snap 32 gives 128.
    auto pick = [](double lo, double hi, int64_t snap) {
        double range = hi - lo;
        double n = lo + (range > 0 && range < 4294967296.0 ? Random_Below(uint32_t(range)) : 0);
        if (snap > 0) n = std::floor(n / double(snap)) * double(snap);
        return n;
    };
    // After 100 places that are not free, the instance stays where it is.
    for (int tries = 0; tries < 100; ++tries) {
        double nx = pick(xmin, xmax, hs), ny = pick(ymin, ymax, vs);
        if (PlaceFree(self, nx, ny)) {
            self->SetPosition(nx, ny);
            return;
        }
    }
}

ZV_FUNCTION(f_move_snap) {
    CArgs a{args, argc};
    if (!self) return;
    double hs = a.Real(0), vs = a.Real(1), x = self->i_x, y = self->i_y;
    // Rounds to the nearest multiple of the cell: x 45 with cell 32 gives round(1.40625) * 32 =
    // 32. A cell of zero or less leaves that axis unchanged.
    if (hs > 0) x = std::nearbyint(x / hs) * hs;
    if (vs > 0) y = std::nearbyint(y / vs) * vs;
    self->SetPosition(x, y);
}

ZV_FUNCTION(f_place_snapped) {
    CArgs a{args, argc};
    if (!self) return;
    // A coordinate counts as on the grid within 0.001 of a multiple. A cell of zero or less always
    // counts as on the grid.
    auto on = [](double v, double snap) {
        if (snap <= 0) return true;
        double r = v - std::nearbyint(v / snap) * snap;
        return std::fabs(r) < 0.001;
    };
    result.SetReal(on(self->i_x, a.Real(0)) && on(self->i_y, a.Real(1)) ? 1 : 0);
}

ZV_FUNCTION(f_move_towards_point) {
    CArgs a{args, argc};
    if (!self) return;
    // The speed components first take the whole offset to the point, so the motion faces it;
    // SetSpeed is then called with the requested speed.
    self->SetHSpeed(a.Real(0) - self->i_x);
    self->SetVSpeed(a.Real(1) - self->i_y);
    self->SetSpeed(a.Real(2));
}

ZV_FUNCTION(f_move_wrap) {
    CArgs a{args, argc};
    if (!self) return;
    int32_t w, h;
    Room_Size(w, h);
    // m is the margin past each edge. For example, width 640, m 16 and x -20 (below -16) give x =
    // -20 + 672 = 652. An x above 656 is moved back by 672.
    double m = a.Real(2), x = self->i_x, y = self->i_y;
    if (a.Bool(0)) {
        if (x < -m) x += w + 2 * m;
        if (x > w + m) x -= w + 2 * m;
    }
    if (a.Bool(1)) {
        if (y < -m) y += h + 2 * m;
        if (y > h + m) y -= h + 2 * m;
    }
    // SetPosition is called even when neither axis wrapped.
    self->SetPosition(x, y);
}

ZV_FUNCTION(f_distance_to_point) {
    CArgs a{args, argc};
    if (!self) return;
    const RRect& b = self->i_bbox;
    double x = a.Real(0), y = a.Real(1);
    // Distance from the point to the nearest edge of the bounding box, 0 inside it. For example, a
    // box 10 to 30 wide and 0 to 20 high, with the point (40, 25), gives dx 10, dy 5 and about
    // 11.18.
    double dx = x > b.right ? x - b.right : x < b.left ? x - b.left : 0;
    double dy = y > b.bottom ? y - b.bottom : y < b.top ? y - b.top : 0;
    result.SetReal(std::sqrt(dx * dx + dy * dy));
}

ZV_FUNCTION(f_distance_to_object) {
    CArgs a{args, argc};
    if (!self) return;
    std::vector<CInstance*> list;
    Instance_Targets(a.Int32(0), self, other, list);
    double best = 1000000;
    bool any = false;
    const RRect& s = self->i_bbox;
    for (CInstance* i : list) {
        if (i == self) continue;
        const RRect& o = i->i_bbox;
        // The gap between the two bounding boxes on each axis is 0 when they overlap on that axis.
        // Self is skipped, and with no other target the answer stays 1000000.
        double dx = s.right < o.left ? o.left - s.right : o.right < s.left ? o.right - s.left : 0;
        double dy = s.bottom < o.top ? o.top - s.bottom : o.bottom < s.top ? o.bottom - s.top : 0;
        double d = std::sqrt(dx * dx + dy * dy);
        if (!any || d < best) best = d;
        any = true;
    }
    result.SetReal(best);
}

// Each entry gives the script name, the argument count and the handler.
const RFunctionEntry kInstanceFunctions[] = {
    {"motion_set", 2, f_motion_set},
    {"motion_add", 2, f_motion_add},
    {"move_random", 2, f_move_random},
    {"move_snap", 2, f_move_snap},
    {"place_snapped", 2, f_place_snapped},
    {"move_towards_point", 3, f_move_towards_point},
    {"move_wrap", 3, f_move_wrap},
    {"distance_to_point", 2, f_distance_to_point},
    {"distance_to_object", 1, f_distance_to_object},
    {"instance_find", 2, f_instance_find},
    {"instance_exists", 1, f_instance_exists},
    {"instance_number", 1, f_instance_number},
    {"instance_position", 3, f_instance_position},
    {"instance_nearest", 3, f_instance_nearest},
    {"instance_furthest", 3, f_instance_furthest},
    {"instance_place", 3, f_instance_place},
    {"instance_create", 3, f_instance_create},
    {"instance_copy", 1, f_instance_copy},
    {"instance_change", 2, f_instance_change},
    {"instance_destroy", 0, f_instance_destroy},
    {"instance_sprite", 1, f_instance_sprite},
    {"position_empty", 2, f_position_empty},
    {"position_meeting", 3, f_position_meeting},
    {"position_destroy", 2, f_position_destroy},
    {"position_change", 4, f_position_change},
    {"instance_deactivate_all", 1, f_instance_deactivate_all},
    {"instance_deactivate_object", 1, f_instance_deactivate_object},
    {"instance_deactivate_region", 6, f_instance_deactivate_region},
    {"instance_activate_all", 0, f_instance_activate_all},
    {"instance_activate_object", 1, f_instance_activate_object},
    {"instance_activate_region", 5, f_instance_activate_region},
};

} // namespace

// Registers the table above under the family name WorldInstances.
ZV_FUNCTION_FAMILY(WorldInstances, kInstanceFunctions);
