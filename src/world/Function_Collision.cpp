// Built-in functions of collisions: place tests, moving into and out of contact, bouncing, the
// collision searches and the sprite's collision mask settings.
#include "graphics/Sprite_Class.h"
#include "core/Run_Error.h"
#include "script/Function_Args.h"
#include "world/Instance_Class.h"
#include "world/Object_Main.h"
#include "world/World_Texts.h"

#include <cmath>

namespace {

// Degrees to radians, since the directions here are in degrees and std::cos and std::sin take
// radians.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Solid-only checks use PlaceFree; the others use PlaceEmpty.
bool Free(CInstance* self, double x, double y, bool solidOnly) {
    return solidOnly ? PlaceFree(self, x, y) : PlaceEmpty(self, x, y);
}

int64_t Steps(double maxdist) {
    return maxdist <= 0 ? 1000 : int64_t(std::nearbyint(std::min(maxdist, 1e9)));
}

// Moves one unit along dir per step. The y part is negated so that 90 points up (dy = -1). An
// instance that does not start free does not move at all. Each step tests the next place before
// moving, so the instance stops on the last free place before contact.
void MoveContact(CInstance* self, double dir, double maxdist, bool solidOnly) {
    double dx = std::cos(dir * kDeg), dy = -std::sin(dir * kDeg);
    if (!Free(self, self->i_x, self->i_y, solidOnly)) return;
    for (int64_t n = Steps(maxdist); n > 0; --n) {
        if (!Free(self, self->i_x + dx, self->i_y + dy, solidOnly)) return;
        self->SetPosition(self->i_x + dx, self->i_y + dy);
    }
}

// Steps along dir only while the current place is not free. It stops at the first free place, or
// still overlapping once the steps run out.
void MoveOutside(CInstance* self, double dir, double maxdist, bool solidOnly) {
    double dx = std::cos(dir * kDeg), dy = -std::sin(dir * kDeg);
    for (int64_t n = Steps(maxdist); n > 0 && !Free(self, self->i_x, self->i_y, solidOnly); --n)
        self->SetPosition(self->i_x + dx, self->i_y + dy);
}

// An instance found overlapping is put back at its previous position and counted as having hit
// something, even if no angle below is blocked.
void Bounce(CInstance* self, bool advanced, bool solidOnly) {
    bool stuck = false;
    if (!Free(self, self->i_x, self->i_y, solidOnly)) {
        self->SetPosition(self->i_xprevious, self->i_yprevious);
        stuck = true;
    }
    double x = self->i_x, y = self->i_y, sp = self->i_speed;
    if (advanced) {
        // The search starts from the direction rounded to a multiple of 10, so 47 becomes 50.
        double m = std::nearbyint(self->i_direction / 10) * 10;
        bool hit = stuck;
        // Tries up to 35 angles, 10 degrees apart, away from m in one turning direction. Each
        // angle tests the place one speed-length away and stops at the first free one. The
        // returned angle is the last one tried; any blocked angle sets hit.
        auto search = [&](double step) {
            double a = m;
            for (int i = 0; i < 35; ++i) {
                a += step;
                if (Free(self, x + std::cos(a * kDeg) * sp, y - std::sin(a * kDeg) * sp, solidOnly)) break;
                hit = true;
            }
            return a;
        };
        // The new direction mirrors m around the two free angles found. Example: moving right (m =
        // 0) into a vertical wall, the angles -10 to -80 and 10 to 80 are blocked. So down = -90
        // and up = 90, giving -90 + 90 + 180 - 0 = 180.
        double down = search(-10), up = search(10);
        // When nothing was blocked and the instance was not stuck, the direction stays as it was.
        if (hit) self->SetDirection(down + up + 180 - m);
        return;
    }
    // Tests the horizontal move alone, the vertical move alone and both together, all from the
    // possibly reset position.
    bool h = Free(self, x + self->i_hspeed, y, solidOnly);
    bool v = Free(self, x, y + self->i_vspeed, solidOnly);
    bool d = Free(self, x + self->i_hspeed, y + self->i_vspeed, solidOnly);
    // Both axes blocked, or each axis free alone but the diagonal blocked (a corner), reverses
    // both speeds. One blocked axis reverses only that axis. All free changes nothing.
    if ((!h && !v) || (h && v && !d)) {
        self->SetHSpeed(-self->i_hspeed);
        self->SetVSpeed(-self->i_vspeed);
    } else if (!h && v) {
        self->SetHSpeed(-self->i_hspeed);
    } else if (h && !v) {
        self->SetVSpeed(-self->i_vspeed);
    }
}

ZV_FUNCTION(f_place_free) {
    CArgs a{args, argc};
    // Without self the answer is 0.
    result.SetReal(self && PlaceFree(self, a.Real(0), a.Real(1)) ? 1 : 0);
}
ZV_FUNCTION(f_place_empty) {
    CArgs a{args, argc};
    result.SetReal(self && PlaceEmpty(self, a.Real(0), a.Real(1)) ? 1 : 0);
}
ZV_FUNCTION(f_place_meeting) {
    CArgs a{args, argc};
    if (!self) return;
    int32_t obj = a.Int32(2);
    // Self and other are turned into that instance's id. If that instance is missing, result is
    // left unset.
    if (obj == kOwnerSelf || obj == kOwnerOther) {
        CInstance* i = obj == kOwnerSelf ? self : other;
        if (!i) return;
        obj = i->i_id;
    }
    result.SetReal(InstanceAtPlace(self, obj, a.Real(0), a.Real(1)) ? 1 : 0);
}

ZV_FUNCTION(f_move_contact_solid) {
    CArgs a{args, argc};
    if (self) MoveContact(self, a.Real(0), a.Real(1), true);
}
ZV_FUNCTION(f_move_contact_all) {
    CArgs a{args, argc};
    if (self) MoveContact(self, a.Real(0), a.Real(1), false);
}
ZV_FUNCTION(f_move_contact) {
    CArgs a{args, argc};
    if (!self) return;
    // From a free place this moves into contact with up to 1000 unit steps; from an overlapping
    // place it moves out instead.
    if (PlaceFree(self, self->i_x, self->i_y))
        MoveContact(self, a.Real(0), -1, true);
    else
        MoveOutside(self, a.Real(0), -1, true);
}
ZV_FUNCTION(f_move_outside_solid) {
    CArgs a{args, argc};
    if (self) MoveOutside(self, a.Real(0), a.Real(1), true);
}
ZV_FUNCTION(f_move_outside_all) {
    CArgs a{args, argc};
    if (self) MoveOutside(self, a.Real(0), a.Real(1), false);
}
ZV_FUNCTION(f_move_bounce_solid) {
    CArgs a{args, argc};
    if (self) Bounce(self, a.Bool(0), true);
}
ZV_FUNCTION(f_move_bounce_all) {
    CArgs a{args, argc};
    if (self) Bounce(self, a.Bool(0), false);
}

// The first unmarked instance of obj (not self when notme) passing the test; -4 when none.
template <class Test>
void Search(CInstance* self, CInstance* other, int32_t obj, bool notme, RValue& result, Test test) {
    // The result starts as kOwnerNoone, so the self and other constants, an empty list and a
    // failed search all answer that.
    result.SetReal(kOwnerNoone);
    std::vector<CInstance*> list;
    if (obj == kOwnerSelf || obj == kOwnerOther) return;
    Instance_Targets(obj, self, other, list);
    for (CInstance* i : list) {
        // With notme set, the calling instance is skipped even when it passes the test.
        if (notme && i == self) continue;
        if (test(i)) {
            result.SetReal(i->i_id);
            return;
        }
    }
}

ZV_FUNCTION(f_collision_point) {
    CArgs a{args, argc};
    // Argument 3 is the precision flag passed on to each test; argument 4 is notme.
    bool prec = a.Bool(3);
    Search(self, other, a.Int32(2), a.Bool(4), result,
           [&](CInstance* i) { return i->Collision_Point(a.Real(0), a.Real(1), prec); });
}
ZV_FUNCTION(f_collision_rectangle) {
    CArgs a{args, argc};
    bool prec = a.Bool(5);
    Search(self, other, a.Int32(4), a.Bool(6), result, [&](CInstance* i) {
        return i->Collision_Rectangle(a.Real(0), a.Real(1), a.Real(2), a.Real(3), prec);
    });
}
ZV_FUNCTION(f_collision_circle) {
    CArgs a{args, argc};
    bool prec = a.Bool(4);
    // The circle is tested as the ellipse in its bounding box. For example, x 100, y 50 and r 10
    // give the box 90, 40 to 110, 60.
    double x = a.Real(0), y = a.Real(1), r = a.Real(2);
    Search(self, other, a.Int32(3), a.Bool(5), result,
           [&](CInstance* i) { return i->Collision_Ellipse(x - r, y - r, x + r, y + r, prec); });
}
ZV_FUNCTION(f_collision_ellipse) {
    CArgs a{args, argc};
    bool prec = a.Bool(5);
    Search(self, other, a.Int32(4), a.Bool(6), result, [&](CInstance* i) {
        return i->Collision_Ellipse(a.Real(0), a.Real(1), a.Real(2), a.Real(3), prec);
    });
}
ZV_FUNCTION(f_collision_line) {
    CArgs a{args, argc};
    bool prec = a.Bool(5);
    Search(self, other, a.Int32(4), a.Bool(6), result,
           [&](CInstance* i) { return i->Collision_Line(a.Real(0), a.Real(1), a.Real(2), a.Real(3), prec); });
}

ZV_FUNCTION(f_sprite_collision_mask) {
    CArgs a{args, argc};
    CSprite* spr = Sprite_Table().Get(a.Int32(0));
    // A sprite index not in the table shows the error and changes nothing.
    if (!spr) {
        ShowErrorInContext(WorldText::CollisionModeSprite, false);
        return;
    }
    // Arguments 3 to 6 build the box; arguments 1, 2, 7 and 8 go to ComputeMask in that order.
    RRect box{a.Int32(3), a.Int32(4), a.Int32(5), a.Int32(6)};
    spr->ComputeMask(a.Bool(1), a.Int32(2), box, a.Int32(7), a.Int32(8));
}

// move_bounce shares the handler of move_bounce_solid.
const RFunctionEntry kCollisionFunctions[] = {
    {"place_free", 2, f_place_free},
    {"place_empty", 2, f_place_empty},
    {"place_meeting", 3, f_place_meeting},
    {"move_contact_solid", 2, f_move_contact_solid},
    {"move_contact_all", 2, f_move_contact_all},
    {"move_contact", 1, f_move_contact},
    {"move_outside_solid", 2, f_move_outside_solid},
    {"move_outside_all", 2, f_move_outside_all},
    {"move_bounce_solid", 1, f_move_bounce_solid},
    {"move_bounce_all", 1, f_move_bounce_all},
    {"move_bounce", 1, f_move_bounce_solid},
    {"collision_point", 5, f_collision_point},
    {"collision_rectangle", 7, f_collision_rectangle},
    {"collision_circle", 6, f_collision_circle},
    {"collision_ellipse", 7, f_collision_ellipse},
    {"collision_line", 7, f_collision_line},
    {"sprite_collision_mask", 9, f_sprite_collision_mask},
};

} // namespace

// Registers the table above under the family name WorldCollisions.
ZV_FUNCTION_FAMILY(WorldCollisions, kCollisionFunctions);
