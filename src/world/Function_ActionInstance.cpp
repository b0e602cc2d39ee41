// Action functions of instances and their look: creating, changing and destroying instances, and the
// sprite, its scale, angle, colour and animation.
#include "graphics/Sprite_Class.h"
#include "core/Run_Random.h"
#include "world/Action_Library.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Object_Main.h"

#include <cmath>

namespace {

ZV_FUNCTION(f_action_kill_object) {
    DestroyInstance(self);
}

// The new instance or null; the position counts from self when the action is relative.
CInstance* CreateAt(CInstance* self, int32_t object, double x, double y) {
    RActionPoint p = Action_Point(self, x, y);
    return CreateInstance(object, p.x, p.y);
}

ZV_FUNCTION(f_action_create_object) {
    CArgs a{args, argc};
    CreateAt(self, a.Int32(0), a.Real(1), a.Real(2));
}

// The motion is given after the create event, so it wins over a motion the event sets.
ZV_FUNCTION(f_action_create_object_motion) {
    CArgs a{args, argc};
    CInstance* inst = CreateAt(self, a.Int32(0), a.Real(1), a.Real(2));
    if (!inst) return;
    inst->SetSpeed(a.Real(3));
    inst->SetDirection(a.Real(4));
}

ZV_FUNCTION(f_action_create_object_random) {
    CArgs a{args, argc};
    int32_t objects[4] = {a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3)};
    bool any = false;
    for (int32_t o : objects) any = any || Object_Table().Exists(o);
    if (!any) return;
    int32_t pick;
    do pick = objects[Random_Below(4)];
    while (!Object_Table().Exists(pick));
    CreateAt(self, pick, a.Real(4), a.Real(5));
}

ZV_FUNCTION(f_action_change_object) {
    CArgs a{args, argc};
    if (self) ChangeInstance(self, a.Int32(0), a.RoundedBool(1));
}

ZV_FUNCTION(f_action_kill_position) {
    CArgs a{args, argc};
    RActionPoint p = Action_Point(self, a.Real(0), a.Real(1));
    Action_Forward(ZV_ROUTINE("position_destroy"), self, other, {p.x, p.y});
}

// The sprite through instance_sprite, which tells of a sprite that does not exist.
void SetSprite(CInstance* self, CInstance* other, const RValue& sprite) {
    Action_Forward(ZV_ROUTINE("instance_sprite"), self, other, {sprite});
}

ZV_FUNCTION(f_action_sprite_set) {
    CArgs a{args, argc};
    if (!self) return;
    SetSprite(self, other, a.Value(0));
    if (a.Real(1) >= 0) self->i_imageindex = a.Real(1);
    self->i_imagespeed = a.Real(2);
}

ZV_FUNCTION(f_action_set_sprite) {
    CArgs a{args, argc};
    if (!self) return;
    SetSprite(self, other, a.Value(0));
    if (a.Real(1) > 0) {
        self->SetImageScaleX(a.Real(1));
        self->SetImageScaleY(a.Real(1));
    }
}

// Mirror 1 flips horizontally, 2 vertically, 3 both.
ZV_FUNCTION(f_action_sprite_transform) {
    CArgs a{args, argc};
    if (!self) return;
    int64_t mirror = a.Int(3);
    double xs = a.Real(0), ys = a.Real(1);
    if (mirror == 1 || mirror == 3) xs = -xs;
    if (mirror == 2 || mirror == 3) ys = -ys;
    self->SetImageScaleX(xs);
    self->SetImageScaleY(ys);
    self->SetImageAngle(a.Real(2));
}

ZV_FUNCTION(f_action_sprite_color) {
    CArgs a{args, argc};
    if (!self) return;
    self->i_imageblend = a.Color(0);
    self->i_imagealpha = a.Real(1);
}

const RFunctionEntry kActionInstanceFunctions[] = {
    {"action_set_sprite", 2, f_action_set_sprite},
    {"action_kill_object", 0, f_action_kill_object},
    {"action_create_object", 3, f_action_create_object},
    {"action_create_object_motion", 5, f_action_create_object_motion},
    {"action_create_object_random", 6, f_action_create_object_random},
    {"action_change_object", 2, f_action_change_object},
    {"action_kill_position", 2, f_action_kill_position},
    {"action_sprite_set", 3, f_action_sprite_set},
    {"action_sprite_transform", 4, f_action_sprite_transform},
    {"action_sprite_color", 2, f_action_sprite_color},
};

} // namespace

ZV_FUNCTION_FAMILY(ActionInstances, kActionInstanceFunctions);
