// The built-in variables of instances, of the running room and of the running event.
#include "graphics/Background_Class.h"
#include "graphics/Sprite_Class.h"
#include "platform/Platform_Window.h"
#include "runner/Room_Main.h"
#include "runner/Room_Run.h"
#include "runner/Run_Global.h"
#include "runner/Run_Main.h"
#include "script/Variable_BuiltIn.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/World_Run.h"

#include <cmath>

namespace {

int32_t Round(const RValue& v) {
    return Value_RoundInt(v.val);
}

// --- instance variables ---------------------------------------------------------------------------------

#define ZV_REAL_FIELD(Name, field)                                                                           \
    bool Get##Name(CInstance* i, int32_t, RValue& out) {                                                     \
        out.SetReal(double(i->field));                                                                       \
        return true;                                                                                         \
    }
#define ZV_REAL_SETTER(Name, stmt)                                                                           \
    bool Set##Name(CInstance* i, int32_t, const RValue& v) {                                                 \
        stmt;                                                                                                \
        return true;                                                                                         \
    }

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
ZV_REAL_SETTER(SpriteIndex, i->SetSpriteIndex(Round(v)))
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
ZV_REAL_SETTER(ImageBlend, i->i_imageblend = Round(v))
ZV_REAL_FIELD(ImageSpeed, i_imagespeed)
ZV_REAL_SETTER(ImageSpeed, i->i_imagespeed = v.val)
ZV_REAL_FIELD(MaskIndex, i_maskindex)
ZV_REAL_SETTER(MaskIndex, i->SetMaskIndex(Round(v)))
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
ZV_REAL_SETTER(PathEnd, i->i_pathend = Round(v))
ZV_REAL_FIELD(TimeLineIndex, i_timelineindex)
ZV_REAL_SETTER(TimeLineIndex, i->i_timelineindex = Round(v))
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
    i->i_timer[index >= 0 && index < kAlarmCount ? size_t(index) : 0] = Round(v);
    return true;
}

bool GetImageSingle(CInstance* i, int32_t, RValue& out) {
    out.SetReal(i->i_imagespeed != 0 ? -1 : i->i_imageindex);
    return true;
}
bool SetImageSingle(CInstance* i, int32_t, const RValue& v) {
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

// --- the running room -----------------------------------------------------------------------------------

CRoom* RunningRoom() {
    CRunRoom* r = Room_Running();
    return r ? &r->room : nullptr;
}

bool GetRoom(CInstance*, int32_t, RValue& out) {
    out.SetReal(Room_Current());
    return true;
}
bool SetRoom(CInstance*, int32_t, const RValue& v) {
    RequestRoom(Round(v), Run_Global().PendingTransition);
    return true;
}
bool GetRoomFirst(CInstance*, int32_t, RValue& out) {
    out.SetReal(Room_Order().empty() ? -1 : Room_Order().front());
    return true;
}
bool GetRoomLast(CInstance*, int32_t, RValue& out) {
    out.SetReal(Room_Order().empty() ? -1 : Room_Order().back());
    return true;
}

#define ZV_ROOM_GETTER(Name, expr)                                                                           \
    bool GetRoom##Name(CInstance*, int32_t, RValue& out) {                                                   \
        CRoom* r = RunningRoom();                                                                            \
        out.SetReal(r ? double(expr) : 0);                                                                   \
        return true;                                                                                         \
    }
#define ZV_ROOM_FIELD(Name, expr, setter)                                                                    \
    ZV_ROOM_GETTER(Name, expr)                                                                               \
    bool SetRoom##Name(CInstance*, int32_t, const RValue& v) {                                               \
        if (CRoom* r = RunningRoom()) setter;                                                                \
        return true;                                                                                         \
    }
ZV_ROOM_GETTER(Width, r->r_width)
ZV_ROOM_GETTER(Height, r->r_height)
ZV_ROOM_FIELD(Speed, r->r_speed, r->r_speed = Round(v))
ZV_ROOM_FIELD(Persistent, r->r_persistent, r->r_persistent = Builtin_Bool(v))
ZV_ROOM_FIELD(Color, r->r_color, r->r_color = Round(v))
ZV_ROOM_FIELD(ShowColor, r->r_showcolor, r->r_showcolor = Builtin_Bool(v))
ZV_ROOM_FIELD(ViewsEnabled, r->r_enableviews, r->r_enableviews = Builtin_Bool(v))

bool GetRoomCaption(CInstance*, int32_t, RValue& out) {
    CRoom* r = RunningRoom();
    out.SetString(r ? r->r_caption : std::string());
    return true;
}
bool SetRoomCaption(CInstance*, int32_t, const RValue& v) {
    if (CRoom* r = RunningRoom()) {
        r->r_caption = v.StdStr();
        Platform_WindowSetCaption(r->r_caption);
    }
    return true;
}

// Layers and views by array index 0-7; other indices read 0 and write nothing.
CBack* Layer(int32_t i) {
    CRoom* r = RunningRoom();
    return r && i >= 0 && i < kRoomLayers ? &r->r_background[size_t(i)] : nullptr;
}
CView* View(int32_t i) {
    CRoom* r = RunningRoom();
    return r && i >= 0 && i < kRoomViews ? &r->r_view[size_t(i)] : nullptr;
}

#define ZV_LAYER_FIELD(Name, field, conv)                                                                    \
    bool GetBack##Name(CInstance*, int32_t i, RValue& out) {                                                 \
        const CBack* b = Layer(i);                                                                           \
        out.SetReal(b ? double(b->field) : 0);                                                               \
        return true;                                                                                         \
    }                                                                                                        \
    bool SetBack##Name(CInstance*, int32_t i, const RValue& v) {                                             \
        if (CBack* b = Layer(i)) b->field = conv;                                                            \
        return true;                                                                                         \
    }
ZV_LAYER_FIELD(Visible, visible, Builtin_Bool(v))
ZV_LAYER_FIELD(Foreground, foreground, Builtin_Bool(v))
ZV_LAYER_FIELD(Index, index, Round(v))
ZV_LAYER_FIELD(X, x, v.val)
ZV_LAYER_FIELD(Y, y, v.val)
ZV_LAYER_FIELD(HTiled, htiled, Builtin_Bool(v))
ZV_LAYER_FIELD(VTiled, vtiled, Builtin_Bool(v))
ZV_LAYER_FIELD(XScale, xscale, v.val)
ZV_LAYER_FIELD(YScale, yscale, v.val)
ZV_LAYER_FIELD(HSpeed, hspeed, v.val)
ZV_LAYER_FIELD(VSpeed, vspeed, v.val)
ZV_LAYER_FIELD(Blend, blend, Round(v))
ZV_LAYER_FIELD(Alpha, alpha, v.val)

template <bool Height> bool GetBackSize(CInstance*, int32_t i, RValue& out) {
    const CBack* b = Layer(i);
    const CBackground* bg = b ? Background_Table().Get(b->index) : nullptr;
    out.SetReal(bg ? (Height ? bg->i_bitmap.s_h : bg->i_bitmap.s_w) : 0);
    return true;
}

#define ZV_VIEW_FIELD(Name, field, conv)                                                                     \
    bool GetView##Name(CInstance*, int32_t i, RValue& out) {                                                 \
        const CView* w = View(i);                                                                            \
        out.SetReal(w ? double(w->field) : 0);                                                               \
        return true;                                                                                         \
    }                                                                                                        \
    bool SetView##Name(CInstance*, int32_t i, const RValue& v) {                                             \
        if (CView* w = View(i)) w->field = conv;                                                             \
        return true;                                                                                         \
    }
ZV_VIEW_FIELD(Visible, visible, Builtin_Bool(v))
ZV_VIEW_FIELD(XView, xview, Round(v))
ZV_VIEW_FIELD(YView, yview, Round(v))
ZV_VIEW_FIELD(WView, wview, Round(v))
ZV_VIEW_FIELD(HView, hview, Round(v))
ZV_VIEW_FIELD(XPort, xport, Round(v))
ZV_VIEW_FIELD(YPort, yport, Round(v))
ZV_VIEW_FIELD(WPort, wport, Round(v))
ZV_VIEW_FIELD(HPort, hport, Round(v))
ZV_VIEW_FIELD(Angle, angle, v.val)
ZV_VIEW_FIELD(HBorder, hborder, Round(v))
ZV_VIEW_FIELD(VBorder, vborder, Round(v))
ZV_VIEW_FIELD(HSpeed, hspeed, Round(v))
ZV_VIEW_FIELD(VSpeed, vspeed, Round(v))
ZV_VIEW_FIELD(Object, index, Round(v))

// --- the running event -------------------------------------------------------------------------------------

template <int What> bool GetEvent(CInstance*, int32_t, RValue& out) {
    const REventState& e = World_Run().current;
    out.SetReal(What == 0 ? e.kind : What == 1 ? e.number : What == 2 ? e.object : e.action);
    return true;
}

template <bool Y> bool GetMouse(CInstance*, int32_t, RValue& out) {
    const InputState& in = Run_Global().Input;
    out.SetReal(Y ? in.MouseY : in.MouseX);
    return true;
}

#define ZV_RW(name, Name)                                                                                    \
    { name, Get##Name, Set##Name }
#define ZV_RO(name, Name)                                                                                    \
    { name, Get##Name, nullptr }
const RBuiltinAccessor kWorldVariables[] = {
    ZV_RW("room", Room),
    ZV_RO("room_first", RoomFirst),
    ZV_RO("room_last", RoomLast),
    ZV_RO("room_width", RoomWidth),
    ZV_RO("room_height", RoomHeight),
    ZV_RW("room_caption", RoomCaption),
    ZV_RW("room_speed", RoomSpeed),
    ZV_RW("room_persistent", RoomPersistent),
    ZV_RW("background_color", RoomColor),
    ZV_RW("background_showcolor", RoomShowColor),
    ZV_RW("background_visible", BackVisible),
    ZV_RW("background_foreground", BackForeground),
    ZV_RW("background_index", BackIndex),
    ZV_RW("background_x", BackX),
    ZV_RW("background_y", BackY),
    {"background_width", GetBackSize<false>, nullptr},
    {"background_height", GetBackSize<true>, nullptr},
    ZV_RW("background_htiled", BackHTiled),
    ZV_RW("background_vtiled", BackVTiled),
    ZV_RW("background_xscale", BackXScale),
    ZV_RW("background_yscale", BackYScale),
    ZV_RW("background_hspeed", BackHSpeed),
    ZV_RW("background_vspeed", BackVSpeed),
    ZV_RW("background_blend", BackBlend),
    ZV_RW("background_alpha", BackAlpha),
    ZV_RW("view_enabled", RoomViewsEnabled),
    ZV_RW("view_visible", ViewVisible),
    ZV_RW("view_xview", ViewXView),
    ZV_RW("view_yview", ViewYView),
    ZV_RW("view_wview", ViewWView),
    ZV_RW("view_hview", ViewHView),
    ZV_RW("view_xport", ViewXPort),
    ZV_RW("view_yport", ViewYPort),
    ZV_RW("view_wport", ViewWPort),
    ZV_RW("view_hport", ViewHPort),
    ZV_RW("view_angle", ViewAngle),
    ZV_RW("view_hborder", ViewHBorder),
    ZV_RW("view_vborder", ViewVBorder),
    ZV_RW("view_hspeed", ViewHSpeed),
    ZV_RW("view_vspeed", ViewVSpeed),
    ZV_RW("view_object", ViewObject),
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
    ZV_RW("alarm", Alarm),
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
    {"sprite_width", GetSpriteMeasure<0>, nullptr},
    {"sprite_height", GetSpriteMeasure<1>, nullptr},
    {"sprite_xoffset", GetSpriteMeasure<2>, nullptr},
    {"sprite_yoffset", GetSpriteMeasure<3>, nullptr},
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

ZV_VARIABLE_FAMILY(World, kWorldVariables);
