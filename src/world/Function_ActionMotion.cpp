// Action functions of motion: moving, jumping, speeds, gravity and friction, wrapping, snapping,
// contact and bouncing. Positions, speeds and amounts add to the current ones when the action is
// relative.
#include "graphics/Sprite_Class.h"
#include "core/Run_Random.h"
#include "core/Run_Error.h"
#include "world/Action_Library.h"
#include "world/Instance_Class.h"
#include "world/Object_Main.h"
#include "world/World_Texts.h"

#include <cmath>

namespace {

// Gives the new value for a field: when Function_ArgumentRelative() reports true, value is added
// to current, otherwise value replaces it. For example, current 3 and value 2 give 5 when relative
// and 2 when not.
double Amount(double current, double value) {
    return Function_ArgumentRelative() ? current + value : value;
}

// The directions of action_move's nine positions: the keypad's layout, 4 in the middle being stop.
constexpr double kMoveDirections[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};
// Index of the keypad's middle position. Its table entry of -1 is never used as a direction,
// because the draw below handles this index on its own.
constexpr int kMoveStop = 4;

ZV_FUNCTION(f_action_move) {
    CArgs a{args, argc};
    if (!self) return;
    // The first argument needs exactly nine characters, one per keypad position, because the draw
    // below reads up to index 8. Anything else shows the error and changes nothing.
    if (!a.IsString(0) || a.Str(0).size() != 9) {
        ShowErrorInContext(WorldText::ActionMove, false);
        return;
    }
    std::string_view dirs = a.Str(0);
    // With no '1' in the string, the draw loop below could never finish. This return also leaves
    // the speed untouched.
    if (dirs.find('1') == std::string_view::npos) return;
    // The speed is set before the position is drawn, so a drawn stop overwrites it with 0.
    self->SetSpeed(Amount(self->i_speed, a.Real(1)));
    uint32_t k;
    // Draws indices until it hits one marked '1'. For example, "000010000" always ends on the stop
    // position, and "101000000" ends on 225 or 315.
    do k = Random_Below(9);
    while (dirs[k] != '1');
    // Stop sets both direction and speed to 0 rather than using the -1 table entry.
    if (k == kMoveStop) {
        self->SetDirection(0);
        self->SetSpeed(0);
    } else {
        self->SetDirection(kMoveDirections[k]);
    }
}

ZV_FUNCTION(f_action_set_motion) {
    CArgs a{args, argc};
    if (!self) return;
    // Relative mode adds the vector (direction a0, speed a1) to the current motion through
    // AddTo_Speed. Absolute mode replaces direction and speed outright.
    if (Function_ArgumentRelative()) {
        self->AddTo_Speed(a.Real(0), a.Real(1));
        return;
    }
    self->SetDirection(a.Real(0));
    self->SetSpeed(a.Real(1));
}

ZV_FUNCTION(f_action_set_hspeed) {
    CArgs a{args, argc};
    if (self) self->SetHSpeed(Amount(self->i_hspeed, a.Real(0)));
}
ZV_FUNCTION(f_action_set_vspeed) {
    CArgs a{args, argc};
    if (self) self->SetVSpeed(Amount(self->i_vspeed, a.Real(0)));
}
ZV_FUNCTION(f_action_set_gravity) {
    CArgs a{args, argc};
    if (!self) return;
    // Direction and amount of gravity both follow the same relative flag.
    self->i_gravitydir = Amount(self->i_gravitydir, a.Real(0));
    self->i_gravity = Amount(self->i_gravity, a.Real(1));
}
ZV_FUNCTION(f_action_set_friction) {
    CArgs a{args, argc};
    if (self) self->i_friction = Amount(self->i_friction, a.Real(0));
}

ZV_FUNCTION(f_action_move_point) {
    CArgs a{args, argc};
    if (!self) return;
    // Action_Point turns the two arguments into the target point. The third argument, the speed,
    // is passed to move_towards_point as it came.
    RActionPoint p = Action_Point(self, a.Real(0), a.Real(1));
    Action_Forward(ZV_ROUTINE("move_towards_point"), self, other, {p.x, p.y, a.Value(2)});
}
ZV_FUNCTION(f_action_move_to) {
    CArgs a{args, argc};
    if (!self) return;
    RActionPoint p = Action_Point(self, a.Real(0), a.Real(1));
    self->SetPosition(p.x, p.y);
}
ZV_FUNCTION(f_action_move_start) {
    if (self) self->SetPosition(self->i_xstart, self->i_ystart);
}
ZV_FUNCTION(f_action_move_random) {
    CArgs a{args, argc};
    // No self check here; self and other go to move_random unchanged.
    Action_Forward(ZV_ROUTINE("move_random"), self, other, {a.Value(0), a.Value(1)});
}
ZV_FUNCTION(f_action_snap) {
    CArgs a{args, argc};
    Action_Forward(ZV_ROUTINE("move_snap"), self, other, {a.Value(0), a.Value(1)});
}

// Wrapping happens only in the direction of motion, by the room's size plus the sprite's drawn size,
// so an instance leaving on one side comes in just outside the other.
ZV_FUNCTION(f_action_wrap) {
    CArgs a{args, argc};
    if (!self) return;
    int64_t dir = a.Int(0);
    // Argument 0 gives horizontal only, 1 vertical only, and 2 both. Any other value acts like 0.
    bool horizontal = dir != 1, vertical = dir == 1 || dir == 2;
    int32_t rw, rh;
    Room_Size(rw, rh);
    double w = 0, h = 0;
    // When the sprite index is not in the table, w and h stay 0, and the shift is the room size
    // alone.
    if (const CSprite* spr = Sprite_Table().Get(self->i_spriteindex)) {
        // A mirrored sprite is as wide as an unmirrored one.
        w = spr->Width() * std::fabs(self->i_imagescalex);
        h = spr->Height() * std::fabs(self->i_imagescaley);
    }
    double x = self->i_x, y = self->i_y;
    if (horizontal) {
        // Only a side the instance is moving past counts, so one moving back inward is left alone.
        // Example: a 640-wide room, a 32-wide sprite at scale 1, hspeed -2 and x = -5 give x = -5
        // + 672 = 667.
        if (self->i_hspeed < 0 && x < 0)
            x += rw + w;
        else if (self->i_hspeed > 0 && x >= rw)
            x -= rw + w;
    }
    if (vertical) {
        if (self->i_vspeed < 0 && y < 0)
            y += rh + h;
        else if (self->i_vspeed > 0 && y >= rh)
            y -= rh + h;
    }
    // SetPosition is skipped when neither axis wrapped.
    if (x != self->i_x || y != self->i_y) self->SetPosition(x, y);
}

ZV_FUNCTION(f_action_reverse_xdir) {
    if (self) self->SetHSpeed(-self->i_hspeed);
}
ZV_FUNCTION(f_action_reverse_ydir) {
    if (self) self->SetVSpeed(-self->i_vspeed);
}

ZV_FUNCTION(f_action_move_contact) {
    CArgs a{args, argc};
    // A true third argument tests against all instances; false tests only solid ones.
    FunctionRoutine fn = a.Bool(2) ? ZV_ROUTINE("move_contact_all") : ZV_ROUTINE("move_contact_solid");
    Action_Forward(fn, self, other, {a.Value(0), a.Value(1)});
}

ZV_FUNCTION(f_action_bounce) {
    CArgs a{args, argc};
    // Only a second argument of exactly 1 selects all instances; every other value bounces on
    // solids. The first argument becomes 1.0 or 0.0 for the advanced flag.
    FunctionRoutine fn = a.Int(1) == 1 ? ZV_ROUTINE("move_bounce_all") : ZV_ROUTINE("move_bounce_solid");
    Action_Forward(fn, self, other, {a.Bool(0) ? 1.0 : 0.0});
}

// Each entry gives the script name, the argument count and the handler.
const RFunctionEntry kActionMotionFunctions[] = {
    {"action_move", 2, f_action_move},
    {"action_set_motion", 2, f_action_set_motion},
    {"action_set_hspeed", 1, f_action_set_hspeed},
    {"action_set_vspeed", 1, f_action_set_vspeed},
    {"action_set_gravity", 2, f_action_set_gravity},
    {"action_set_friction", 1, f_action_set_friction},
    {"action_move_point", 3, f_action_move_point},
    {"action_move_to", 2, f_action_move_to},
    {"action_move_start", 0, f_action_move_start},
    {"action_move_random", 2, f_action_move_random},
    {"action_snap", 2, f_action_snap},
    {"action_wrap", 1, f_action_wrap},
    {"action_reverse_xdir", 0, f_action_reverse_xdir},
    {"action_reverse_ydir", 0, f_action_reverse_ydir},
    {"action_move_contact", 3, f_action_move_contact},
    {"action_bounce", 2, f_action_bounce},
};

} // namespace

// Registers the table above under the family name ActionMotion.
ZV_FUNCTION_FAMILY(ActionMotion, kActionMotionFunctions);
