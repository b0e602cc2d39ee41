// The built-in variables of instances and of the running event.
#include "graphics/Sprite_Class.h"
#include "core/Run_Global.h"
#include "script/Function_Args.h"
#include "script/Variable_BuiltIn.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/World_Run.h"

#include <cmath>

namespace {

// --- instance variables ---------------------------------------------------------------------------------

#define ZV_REAL_FIELD(Name, field)                                                                           \
    bool Get##Name(CInstance* i, int32_t, RValue& out) {                                                     \
        out.SetReal(double(i->field));                                                                       \
        return true;                                                                                         \
    }
// ZV_REAL_FIELD makes a getter that returns the field as a double. ZV_REAL_SETTER makes a setter
// that runs stmt with i as the instance and v as the value. Both ignore the array index and report
// success, and boolean fields are written through Builtin_Bool.
#define ZV_REAL_SETTER(Name, stmt)                                                                           \
    bool Set##Name(CInstance* i, int32_t, const RValue& v) {                                                 \
        stmt;                                                                                                \
        return true;                                                                                         \
    }

// Position, hspeed, vspeed, direction, speed, sprite, scale, angle, mask, and path position and
// speed are set through CInstance methods; the rest go straight into the field. x passes the
// current i_y so only one coordinate changes. bbox_* and path_index get no setter.
// timeline_running is true only when the value rounds to 1 or more: 0.6 gives true, 0.4 gives
// false, and 0.5 rounds to 0 in the default rounding mode.
ZV_REAL_FIELD(X, i_x)
ZV_REAL_SETTER(X, i->SetPosition(v.val, i->i_y))
ZV_REAL_FIELD(Y, i_y)
ZV_REAL_SETTER(Y, i->SetPosition(i->i_x, v.val))
ZV_REAL_FIELD(XPrevious, i_xprevious)
ZV_REAL_SETTER(XPrevious, i->i_xprevious = v.val)
ZV_REAL_FIELD(YPrevious, i_yprevious)
ZV_REAL_SETTER(YPrevious, i->i_yprevious = v.val)
ZV_REAL_FIELD(XStart, i_xstart)
ZV_REAL_SETTER(XStart, i->i_xstart = v.val)
ZV_REAL_FIELD(YStart, i_ystart)
ZV_REAL_SETTER(YStart, i->i_ystart = v.val)
ZV_REAL_FIELD(HSpeed, i_hspeed)
ZV_REAL_SETTER(HSpeed, i->SetHSpeed(v.val))
ZV_REAL_FIELD(VSpeed, i_vspeed)
ZV_REAL_SETTER(VSpeed, i->SetVSpeed(v.val))
ZV_REAL_FIELD(Direction, i_direction)
ZV_REAL_SETTER(Direction, i->SetDirection(v.val))
ZV_REAL_FIELD(Speed, i_speed)
ZV_REAL_SETTER(Speed, i->SetSpeed(v.val))
ZV_REAL_FIELD(Friction, i_friction)
ZV_REAL_SETTER(Friction, i->i_friction = v.val)
ZV_REAL_FIELD(Gravity, i_gravity)
ZV_REAL_SETTER(Gravity, i->i_gravity = v.val)
ZV_REAL_FIELD(GravityDir, i_gravitydir)
ZV_REAL_SETTER(GravityDir, i->i_gravitydir = v.val)
ZV_REAL_FIELD(Solid, i_solid)
ZV_REAL_SETTER(Solid, i->i_solid = Builtin_Bool(v))
ZV_REAL_FIELD(Visible, i_visible)
ZV_REAL_SETTER(Visible, i->i_visible = Builtin_Bool(v))
ZV_REAL_FIELD(Persistent, i_persistent)
ZV_REAL_SETTER(Persistent, i->i_persistent = Builtin_Bool(v))
ZV_REAL_FIELD(Depth, i_depth)
ZV_REAL_SETTER(Depth, i->i_depth = v.val)
ZV_REAL_FIELD(BBoxLeft, i_bbox.left)
ZV_REAL_FIELD(BBoxRight, i_bbox.right)
ZV_REAL_FIELD(BBoxTop, i_bbox.top)
ZV_REAL_FIELD(BBoxBottom, i_bbox.bottom)
ZV_REAL_FIELD(SpriteIndex, i_spriteindex)
ZV_REAL_SETTER(SpriteIndex, i->SetSpriteIndex(Arg_Int32(v)))
ZV_REAL_FIELD(ImageIndex, i_imageindex)
ZV_REAL_SETTER(ImageIndex, i->i_imageindex = v.val)
ZV_REAL_FIELD(ImageXScale, i_imagescalex)
ZV_REAL_SETTER(ImageXScale, i->SetImageScaleX(v.val))
ZV_REAL_FIELD(ImageYScale, i_imagescaley)
ZV_REAL_SETTER(ImageYScale, i->SetImageScaleY(v.val))
ZV_REAL_FIELD(ImageAngle, i_imageangle)
ZV_REAL_SETTER(ImageAngle, i->SetImageAngle(v.val))
ZV_REAL_FIELD(ImageAlpha, i_imagealpha)
ZV_REAL_SETTER(ImageAlpha, i->i_imagealpha = v.val)
ZV_REAL_FIELD(ImageBlend, i_imageblend)
ZV_REAL_SETTER(ImageBlend, i->i_imageblend = Arg_Color(v))
ZV_REAL_FIELD(ImageSpeed, i_imagespeed)
ZV_REAL_SETTER(ImageSpeed, i->i_imagespeed = v.val)
ZV_REAL_FIELD(MaskIndex, i_maskindex)
ZV_REAL_SETTER(MaskIndex, i->SetMaskIndex(Arg_Int32(v)))
ZV_REAL_FIELD(PathIndex, i_pathindex)
ZV_REAL_FIELD(PathPosition, i_pathposition)
ZV_REAL_SETTER(PathPosition, i->SetPathPosition(v.val))
ZV_REAL_FIELD(PathPositionPrevious, i_pathpositionprevious)
ZV_REAL_SETTER(PathPositionPrevious, i->SetPathPositionPrevious(v.val))
ZV_REAL_FIELD(PathSpeed, i_pathspeed)
ZV_REAL_SETTER(PathSpeed, i->SetPathSpeed(v.val))
ZV_REAL_FIELD(PathScale, i_pathscale)
ZV_REAL_SETTER(PathScale, i->i_pathscale = v.val)
ZV_REAL_FIELD(PathOrientation, i_pathorientation)
ZV_REAL_SETTER(PathOrientation, i->i_pathorientation = v.val)
ZV_REAL_FIELD(PathEnd, i_pathend)
ZV_REAL_SETTER(PathEnd, i->i_pathend = Arg_Int32(v))
ZV_REAL_FIELD(TimeLineIndex, i_timelineindex)
ZV_REAL_SETTER(TimeLineIndex, i->i_timelineindex = Arg_Int32(v))
ZV_REAL_FIELD(TimeLinePosition, i_timelineposition)
ZV_REAL_SETTER(TimeLinePosition, i->i_timelineposition = v.val)
ZV_REAL_FIELD(TimeLineSpeed, i_timelinespeed)
ZV_REAL_SETTER(TimeLineSpeed, i->i_timelinespeed = v.val)
ZV_REAL_FIELD(TimeLineRunning, i_timelinerunning)
ZV_REAL_SETTER(TimeLineRunning, i->i_timelinerunning = std::nearbyint(v.val) > 0.5)
ZV_REAL_FIELD(TimeLineLoop, i_timelineloop)
ZV_REAL_SETTER(TimeLineLoop, i->i_timelineloop = Builtin_Bool(v))

bool GetAlarm(CInstance* i, int32_t index, RValue& out) {
    out.SetReal(i->Alarm(index));
    return true;
}
bool SetAlarm(CInstance* i, int32_t index, const RValue& v) {
    // An index outside 0 to kAlarmCount - 1 writes alarm 0, so alarm[-1] = 5 sets alarm 0 to 5.
    // The value is taken through Arg_Int32.
    i->i_timer[index >= 0 && index < kAlarmCount ? size_t(index) : 0] = Arg_Int32(v);
    return true;
}

bool GetImageSingle(CInstance* i, int32_t, RValue& out) {
    // Reads -1 while the image animates (any non-zero speed) and the fixed image index otherwise.
    out.SetReal(i->i_imagespeed != 0 ? -1 : i->i_imageindex);
    return true;
}
bool SetImageSingle(CInstance* i, int32_t, const RValue& v) {
    // A value of 0 or more fixes that image and stops the animation, so image_single = 2 then
    // reads 2. A negative value sets speed 1, whatever the speed was before it was stopped.
    if (v.val >= 0) {
        i->i_imageindex = v.val;
        i->i_imagespeed = 0;
    } else {
        i->i_imagespeed = 1;
    }
    return true;
}

bool GetImageNumber(CInstance* i, int32_t, RValue& out) {
    out.SetReal(i->ImageCount());
    return true;
}

// What is fixed per instantiation: 0 gives the sprite width times image_xscale, 1 the height times
// image_yscale, and 2 and 3 the x and y origin unscaled. A 32 wide sprite at image_xscale -2 gives
// -64. An instance whose sprite index names no sprite reads 0.
template <int What> bool GetSpriteMeasure(CInstance* i, int32_t, RValue& out) {
    const CSprite* s = Sprite_Table().Get(i->i_spriteindex);
    double v = 0;
    if (s) {
        switch (What) {
        case 0:
            v = s->Width() * i->i_imagescalex;
            break;
        case 1:
            v = s->Height() * i->i_imagescaley;
            break;
        case 2:
            v = s->i_xorig;
            break;
        default:
            v = s->i_yorig;
            break;
        }
    }
    out.SetReal(v);
    return true;
}

// --- the running event -------------------------------------------------------------------------------------

template <int What> bool GetEvent(CInstance*, int32_t, RValue& out) {
    // What 0 to 3 picks the kind, number, object or action of the running event state. Inside a
    // time line moment, PerformMoment has set these to the time line kind, the moment's step, the
    // time line index and the action index.
    const REventState& e = World_Run().current;
    out.SetReal(What == 0 ? e.kind : What == 1 ? e.number : What == 2 ? e.object : e.action);
    return true;
}

template <bool Y> bool GetMouse(CInstance*, int32_t, RValue& out) {
    // Y picks MouseY over MouseX from the global input record, so these read the same for every
    // instance.
    const InputState& in = Run_Global().Input;
    out.SetReal(Y ? in.MouseY : in.MouseX);
    return true;
}

// The mouse and the running event, then the variables of an instance.
#define ZV_RW(name, Name)                                                                                    \
    { name, Get##Name, Set##Name, kBuiltinInstance }
// ZV_RW and ZV_RO make entries flagged kBuiltinInstance, so their accessors get the instance being
// read. ZV_RO leaves the setter null, which makes the variable read-only.
#define ZV_RO(name, Name)                                                                                    \
    { name, Get##Name, nullptr, kBuiltinInstance }
// The six mouse and event entries carry no flags and ignore the instance. alarm also carries
// kBuiltinArray, and its accessors are the only ones here that use the index argument.
const RBuiltinAccessor kWorldVariables[] = {
    {"mouse_x", GetMouse<false>, nullptr},
    {"mouse_y", GetMouse<true>, nullptr},
    {"event_type", GetEvent<0>, nullptr},
    {"event_number", GetEvent<1>, nullptr},
    {"event_object", GetEvent<2>, nullptr},
    {"event_action", GetEvent<3>, nullptr},
    ZV_RW("x", X),
    ZV_RW("y", Y),
    ZV_RW("xprevious", XPrevious),
    ZV_RW("yprevious", YPrevious),
    ZV_RW("xstart", XStart),
    ZV_RW("ystart", YStart),
    ZV_RW("hspeed", HSpeed),
    ZV_RW("vspeed", VSpeed),
    ZV_RW("direction", Direction),
    ZV_RW("speed", Speed),
    ZV_RW("friction", Friction),
    ZV_RW("gravity", Gravity),
    ZV_RW("gravity_direction", GravityDir),
    {"alarm", GetAlarm, SetAlarm, kBuiltinInstance | kBuiltinArray},
    ZV_RW("solid", Solid),
    ZV_RW("visible", Visible),
    ZV_RW("persistent", Persistent),
    ZV_RW("depth", Depth),
    ZV_RO("bbox_left", BBoxLeft),
    ZV_RO("bbox_right", BBoxRight),
    ZV_RO("bbox_top", BBoxTop),
    ZV_RO("bbox_bottom", BBoxBottom),
    ZV_RW("sprite_index", SpriteIndex),
    ZV_RW("image_index", ImageIndex),
    ZV_RW("image_single", ImageSingle),
    ZV_RO("image_number", ImageNumber),
    {"sprite_width", GetSpriteMeasure<0>, nullptr, kBuiltinInstance},
    {"sprite_height", GetSpriteMeasure<1>, nullptr, kBuiltinInstance},
    {"sprite_xoffset", GetSpriteMeasure<2>, nullptr, kBuiltinInstance},
    {"sprite_yoffset", GetSpriteMeasure<3>, nullptr, kBuiltinInstance},
    ZV_RW("image_xscale", ImageXScale),
    ZV_RW("image_yscale", ImageYScale),
    ZV_RW("image_angle", ImageAngle),
    ZV_RW("image_alpha", ImageAlpha),
    ZV_RW("image_blend", ImageBlend),
    ZV_RW("image_speed", ImageSpeed),
    ZV_RW("mask_index", MaskIndex),
    ZV_RO("path_index", PathIndex),
    ZV_RW("path_position", PathPosition),
    ZV_RW("path_positionprevious", PathPositionPrevious),
    ZV_RW("path_speed", PathSpeed),
    ZV_RW("path_scale", PathScale),
    ZV_RW("path_orientation", PathOrientation),
    ZV_RW("path_endaction", PathEnd),
    ZV_RW("timeline_index", TimeLineIndex),
    ZV_RW("timeline_position", TimeLinePosition),
    ZV_RW("timeline_speed", TimeLineSpeed),
    ZV_RW("timeline_running", TimeLineRunning),
    ZV_RW("timeline_loop", TimeLineLoop),
};
#undef ZV_RW
#undef ZV_RO

} // namespace

// Passes kWorldVariables to the family macro under the name World.
ZV_VARIABLE_FAMILY(World, kWorldVariables);
