// The built-in variables of the running room: the room order, its size, caption, speed and
// persistence, its background colour and layers, and its views. They sit beside the room functions
// since both work on the room the runner core keeps running.
#include "graphics/Room_Draw.h"
#include "graphics/Background_Class.h"
#include "platform/Platform_Window.h"
#include "world/Room_Main.h"
#include "world/Room_Run.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Request.h"
#include "script/Function_Args.h"
#include "script/Variable_BuiltIn.h"
#include "world/World_Texts.h"

namespace {

// Null between rooms; the getters built on it then read 0 or empty, and the setters do nothing.
CRoom* RunningRoom() {
    CRunRoom* r = Room_Running();
    return r ? &r->room : nullptr;
}

bool GetRoom(CInstance*, int32_t, RValue& out) {
    // Reads -1 between rooms.
    out.SetReal(Room_Current());
    return true;
}
// Going to another room keeps the transition the game has set.
bool SetRoom(CInstance*, int32_t, const RValue& v) {
    // Asking for a missing room shows the fatal error inside Room_Goto, yet this setter still
    // reports success.
    Room_Goto(Arg_Int32(v), Run_Global().PendingTransition);
    return true;
}
bool GetRoomFirst(CInstance*, int32_t, RValue& out) {
    // room_first and room_last come from the room order, not the table; both are -1 if the order
    // is empty.
    out.SetReal(Room_Order().empty() ? -1 : Room_Order().front());
    return true;
}
bool GetRoomLast(CInstance*, int32_t, RValue& out) {
    out.SetReal(Room_Order().empty() ? -1 : Room_Order().back());
    return true;
}

// Defines a getter GetRoom plus Name; with no running room it reads 0.
#define ZV_ROOM_GETTER(Name, expr)                                                                           \
    bool GetRoom##Name(CInstance*, int32_t, RValue& out) {                                                   \
        CRoom* r = RunningRoom();                                                                            \
        out.SetReal(r ? double(expr) : 0);                                                                   \
        return true;                                                                                         \
    }
// Adds the matching setter. setter is a statement run with r and v in scope; it is skipped when no
// room runs, and the call still succeeds.
#define ZV_ROOM_FIELD(Name, expr, setter)                                                                    \
    ZV_ROOM_GETTER(Name, expr)                                                                               \
    bool SetRoom##Name(CInstance*, int32_t, const RValue& v) {                                               \
        if (CRoom* r = RunningRoom()) setter;                                                                \
        return true;                                                                                         \
    }
// Width and height have getters only and are listed read-only in the table below.
ZV_ROOM_GETTER(Width, r->r_width)
ZV_ROOM_GETTER(Height, r->r_height)
ZV_ROOM_GETTER(Speed, r->r_speed)
// A speed of 0 or less would stop the frame clock: it is refused and the old speed kept.
bool SetRoomSpeed(CInstance*, int32_t, const RValue& v) {
    CRoom* r = RunningRoom();
    // With no running room nothing is checked, so even a bad speed succeeds.
    if (!r) return true;
    const int32_t speed = Arg_Int32(v);
    if (speed <= 0) {
        ShowError(WorldText::RoomSpeedNotPositive, false);
        // The error is shown non-fatally before false is returned.
        return false;
    }
    r->r_speed = speed;
    return true;
}
// Writes the running copy only; RoomEnd reads r_persistent, so this decides whether the room's
// state is kept when it is left.
ZV_ROOM_FIELD(Persistent, r->r_persistent, r->r_persistent = Builtin_Bool(v))
ZV_ROOM_FIELD(Color, r->r_color, r->r_color = Arg_Color(v))
ZV_ROOM_FIELD(ShowColor, r->r_showcolor, r->r_showcolor = Builtin_Bool(v))
ZV_ROOM_FIELD(ViewsEnabled, r->r_enableviews, r->r_enableviews = Builtin_Bool(v))

bool GetRoomCaption(CInstance*, int32_t, RValue& out) {
    CRoom* r = RunningRoom();
    // Empty string between rooms.
    out.SetString(r ? r->r_caption : std::string());
    return true;
}
bool SetRoomCaption(CInstance*, int32_t, const RValue& v) {
    if (CRoom* r = RunningRoom()) {
        r->r_caption = v.StdStr();
        // The window caption changes at once; Room_Draw sets it again from Run_Caption whenever
        // the two differ.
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

// The int32_t argument is the array index; conv is an expression in v that converts the value for
// the field.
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
// Bool fields store Builtin_Bool of the value, and blend goes through Arg_Color.
ZV_LAYER_FIELD(Visible, visible, Builtin_Bool(v))
ZV_LAYER_FIELD(Foreground, foreground, Builtin_Bool(v))
ZV_LAYER_FIELD(Index, index, Arg_Int32(v))
ZV_LAYER_FIELD(X, x, v.val)
ZV_LAYER_FIELD(Y, y, v.val)
ZV_LAYER_FIELD(HTiled, htiled, Builtin_Bool(v))
ZV_LAYER_FIELD(VTiled, vtiled, Builtin_Bool(v))
ZV_LAYER_FIELD(XScale, xscale, v.val)
ZV_LAYER_FIELD(YScale, yscale, v.val)
ZV_LAYER_FIELD(HSpeed, hspeed, v.val)
ZV_LAYER_FIELD(VSpeed, vspeed, v.val)
ZV_LAYER_FIELD(Blend, blend, Arg_Color(v))
ZV_LAYER_FIELD(Alpha, alpha, v.val)

template <bool Height> bool GetBackSize(CInstance*, int32_t i, RValue& out) {
    // Size of the background resource the layer shows, or 0 for a bad layer or an index not in the
    // background table; Height picks s_h over s_w.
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
// View fields convert through Arg_Int32, except angle, which takes the raw value.
ZV_VIEW_FIELD(Visible, visible, Builtin_Bool(v))
ZV_VIEW_FIELD(XView, xview, Arg_Int32(v))
ZV_VIEW_FIELD(YView, yview, Arg_Int32(v))
ZV_VIEW_FIELD(WView, wview, Arg_Int32(v))
ZV_VIEW_FIELD(HView, hview, Arg_Int32(v))
ZV_VIEW_FIELD(XPort, xport, Arg_Int32(v))
ZV_VIEW_FIELD(YPort, yport, Arg_Int32(v))
ZV_VIEW_FIELD(WPort, wport, Arg_Int32(v))
ZV_VIEW_FIELD(HPort, hport, Arg_Int32(v))
ZV_VIEW_FIELD(Angle, angle, v.val)
ZV_VIEW_FIELD(HBorder, hborder, Arg_Int32(v))
ZV_VIEW_FIELD(VBorder, vborder, Arg_Int32(v))
ZV_VIEW_FIELD(HSpeed, hspeed, Arg_Int32(v))
ZV_VIEW_FIELD(VSpeed, vspeed, Arg_Int32(v))
ZV_VIEW_FIELD(Object, index, Arg_Int32(v))

// The view being drawn, kept by room drawing.
bool GetViewCurrent(CInstance*, int32_t, RValue& out) {
    out.SetReal(GR_CurrentView());
    return true;
}

// Each entry pairs a script variable name with its getter and setter; ZV_RO leaves the setter
// null.
#define ZV_RW(name, Name)                                                                                    \
    { name, Get##Name, Set##Name }
#define ZV_RO(name, Name)                                                                                    \
    { name, Get##Name, nullptr }
// One per background or view, 0 .. 7.
#define ZV_RW_ARRAY(name, Name)                                                                              \
    { name, Get##Name, Set##Name, kBuiltinArray }
// Array entries receive the layer or view number as the int32_t argument of their accessors.
const RBuiltinAccessor kRoomVariables[] = {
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
    ZV_RW_ARRAY("background_visible", BackVisible),
    ZV_RW_ARRAY("background_foreground", BackForeground),
    ZV_RW_ARRAY("background_index", BackIndex),
    ZV_RW_ARRAY("background_x", BackX),
    ZV_RW_ARRAY("background_y", BackY),
    {"background_width", GetBackSize<false>, nullptr, kBuiltinArray},
    {"background_height", GetBackSize<true>, nullptr, kBuiltinArray},
    ZV_RW_ARRAY("background_htiled", BackHTiled),
    ZV_RW_ARRAY("background_vtiled", BackVTiled),
    ZV_RW_ARRAY("background_xscale", BackXScale),
    ZV_RW_ARRAY("background_yscale", BackYScale),
    ZV_RW_ARRAY("background_hspeed", BackHSpeed),
    ZV_RW_ARRAY("background_vspeed", BackVSpeed),
    ZV_RW_ARRAY("background_blend", BackBlend),
    ZV_RW_ARRAY("background_alpha", BackAlpha),
    ZV_RW("view_enabled", RoomViewsEnabled),
    ZV_RO("view_current", ViewCurrent),
    ZV_RW_ARRAY("view_visible", ViewVisible),
    ZV_RW_ARRAY("view_xview", ViewXView),
    ZV_RW_ARRAY("view_yview", ViewYView),
    ZV_RW_ARRAY("view_wview", ViewWView),
    ZV_RW_ARRAY("view_hview", ViewHView),
    ZV_RW_ARRAY("view_xport", ViewXPort),
    ZV_RW_ARRAY("view_yport", ViewYPort),
    ZV_RW_ARRAY("view_wport", ViewWPort),
    ZV_RW_ARRAY("view_hport", ViewHPort),
    ZV_RW_ARRAY("view_angle", ViewAngle),
    ZV_RW_ARRAY("view_hborder", ViewHBorder),
    ZV_RW_ARRAY("view_vborder", ViewVBorder),
    ZV_RW_ARRAY("view_hspeed", ViewHSpeed),
    ZV_RW_ARRAY("view_vspeed", ViewVSpeed),
    ZV_RW_ARRAY("view_object", ViewObject),
};
#undef ZV_RW
#undef ZV_RO
#undef ZV_RW_ARRAY

} // namespace

ZV_VARIABLE_FAMILY(Room, kRoomVariables);
