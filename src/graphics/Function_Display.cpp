// Built-in functions of the display, the game window and the screen.
#include "graphics/GR_Display.h"
#include "graphics/Graphics_Runner.h"
#include "graphics/Graphics_Texts.h"
#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"
#include "core/Run_Hooks.h"
#include "core/Run_Secure.h"
#include "script/Function_Args.h"
#include "script/Variable_BuiltIn.h"

#include <string>

namespace {

// ---- The display ----

ZV_FUNCTION(f_display_get_width) {
    // Each getter returns a field of the display's current mode as a real.
    result.SetReal(Display_CurrentMode().w);
}
ZV_FUNCTION(f_display_get_height) {
    result.SetReal(Display_CurrentMode().h);
}
ZV_FUNCTION(f_display_get_colordepth) {
    result.SetReal(Display_CurrentMode().depth);
}
ZV_FUNCTION(f_display_get_frequency) {
    result.SetReal(Display_CurrentMode().frequency);
}
ZV_FUNCTION(f_display_set_size) {
    CArgs a{args, argc};
    // Display_SetMode takes width, height, frequency and depth in that order. Each setter passes 0
    // in the fields it does not set, and its answer is returned as a real.
    result.SetReal(Display_SetMode(a.Int32(0), a.Int32(1), 0, 0));
}
ZV_FUNCTION(f_display_set_colordepth) {
    CArgs a{args, argc};
    result.SetReal(Display_SetMode(0, 0, 0, a.Int32(0)));
}
ZV_FUNCTION(f_display_set_frequency) {
    CArgs a{args, argc};
    result.SetReal(Display_SetMode(0, 0, a.Int32(0), 0));
}
ZV_FUNCTION(f_display_set_all) {
    CArgs a{args, argc};
    result.SetReal(Display_SetMode(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3)));
}
ZV_FUNCTION(f_display_test_all) {
    CArgs a{args, argc};
    // Returns Display_TestMode's answer as a real, for the same four fields.
    result.SetReal(Display_TestMode(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3)));
}
ZV_FUNCTION(f_display_reset) {
    CArgs a{args, argc};
    // Only a request is made here, with argument 0 as an integer.
    Display_RequestReset(a.Int32(0));
}
ZV_FUNCTION(f_display_mouse_get_x) {
    int32_t x = 0, y = 0;
    // Both coordinates start at 0, so a platform call that writes nothing gives 0. The x and y
    // forms each make their own call.
    Platform_MouseGetScreenPosition(x, y);
    result.SetReal(x);
}
ZV_FUNCTION(f_display_mouse_get_y) {
    int32_t x = 0, y = 0;
    Platform_MouseGetScreenPosition(x, y);
    result.SetReal(y);
}
ZV_FUNCTION(f_display_mouse_set) {
    CArgs a{args, argc};
    Platform_MouseSetScreenPosition(a.Int32(0), a.Int32(1));
}

// ---- The window ----

ZV_FUNCTION(f_window_set_visible) {
    CArgs a{args, argc};
    // Visibility, the caption and the cursor shape are read from the platform. The other window
    // flags are set through Display_ functions and read back from Display().
    Platform_WindowSetVisible(a.Bool(0));
}
ZV_FUNCTION(f_window_get_visible) {
    result.SetReal(Platform_WindowGetVisible());
}
ZV_FUNCTION(f_window_set_fullscreen) {
    CArgs a{args, argc};
    Display_SetFullScreen(a.Bool(0));
}
ZV_FUNCTION(f_window_get_fullscreen) {
    result.SetReal(Display().fullScreen);
}
ZV_FUNCTION(f_window_set_showborder) {
    CArgs a{args, argc};
    Display_SetBorder(a.Bool(0));
}
ZV_FUNCTION(f_window_get_showborder) {
    result.SetReal(Display().showBorder);
}
ZV_FUNCTION(f_window_set_showicons) {
    CArgs a{args, argc};
    Display_SetIcons(a.Bool(0));
}
ZV_FUNCTION(f_window_get_showicons) {
    result.SetReal(Display().showIcons);
}
ZV_FUNCTION(f_window_set_sizeable) {
    CArgs a{args, argc};
    Display_SetSizeable(a.Bool(0));
}
ZV_FUNCTION(f_window_get_sizeable) {
    result.SetReal(Display().sizeable);
}
ZV_FUNCTION(f_window_set_stayontop) {
    CArgs a{args, argc};
    Display_SetStayOnTop(a.Bool(0));
}
ZV_FUNCTION(f_window_get_stayontop) {
    result.SetReal(Display().stayOnTop);
}
ZV_FUNCTION(f_window_set_caption) {
    CArgs a{args, argc};
    // The caption is taken as a standard string.
    Platform_WindowSetCaption(a.StdStr(0));
}
ZV_FUNCTION(f_window_get_caption) {
    result.SetString(Platform_WindowGetCaption());
}
ZV_FUNCTION(f_window_set_cursor) {
    CArgs a{args, argc};
    Display_SetCursor(a.Int32(0));
}
ZV_FUNCTION(f_window_get_cursor) {
    result.SetReal(Platform_WindowGetCursor());
}
ZV_FUNCTION(f_window_set_color) {
    CArgs a{args, argc};
    // The colour is read through Color(), like the other colour arguments.
    Display_SetWindowColor(a.Color(0));
}
ZV_FUNCTION(f_window_get_color) {
    result.SetReal(Display().windowColor);
}
ZV_FUNCTION(f_window_set_position) {
    CArgs a{args, argc};
    // Position, size and rectangle all refer to the client area. The getters below read the same
    // rectangle.
    Display_SetClientPosition(a.Int32(0), a.Int32(1));
}
ZV_FUNCTION(f_window_set_size) {
    CArgs a{args, argc};
    Display_SetClientSize(a.Int32(0), a.Int32(1));
}
ZV_FUNCTION(f_window_set_rectangle) {
    CArgs a{args, argc};
    Display_SetClientRect(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3));
}
ZV_FUNCTION(f_window_center) {
    Display_Center();
}
ZV_FUNCTION(f_window_default) {
    Display_Default();
}
ZV_FUNCTION(f_window_get_x) {
    result.SetReal(Display_ClientRect().x);
}
ZV_FUNCTION(f_window_get_y) {
    result.SetReal(Display_ClientRect().y);
}
ZV_FUNCTION(f_window_get_width) {
    result.SetReal(Display_ClientRect().w);
}
ZV_FUNCTION(f_window_get_height) {
    result.SetReal(Display_ClientRect().h);
}
ZV_FUNCTION(f_window_set_region_size) {
    CArgs a{args, argc};
    // Arguments 0 and 1 are the region size; argument 2 is a flag passed through.
    Display_SetRegionSize(a.Int32(0), a.Int32(1), a.Bool(2));
}
ZV_FUNCTION(f_window_get_region_width) {
    result.SetReal(Display().regionW);
}
ZV_FUNCTION(f_window_get_region_height) {
    result.SetReal(Display().regionH);
}
ZV_FUNCTION(f_window_set_region_scale) {
    CArgs a{args, argc};
    // The scale is passed as a real together with a flag.
    Display_SetRegionScale(a.Real(0), a.Bool(1));
}
ZV_FUNCTION(f_window_get_region_scale) {
    result.SetReal(Display().regionScale);
}

// ---- The mouse in the window and through the views ----

ZV_FUNCTION(f_window_mouse_get_x) {
    int32_t x = 0, y = 0;
    // The same as the display mouse position, measured in the window.
    Platform_MouseGetWindowPosition(x, y);
    result.SetReal(x);
}
ZV_FUNCTION(f_window_mouse_get_y) {
    int32_t x = 0, y = 0;
    Platform_MouseGetWindowPosition(x, y);
    result.SetReal(y);
}
ZV_FUNCTION(f_window_mouse_set) {
    CArgs a{args, argc};
    Platform_MouseSetWindowPosition(a.Int32(0), a.Int32(1));
}

// A view number outside the table behaves as a view not drawn.
RDrawnView ViewEntry(int64_t v) {
    // The entry is returned by value; a number outside the table gives a default RDrawnView.
    const DrawnViewState& t = DrawnViews();
    return v >= 0 && v < int64_t(t.entries.size()) ? t.entries[size_t(v)] : RDrawnView{};
}

// The lowest drawn view, which placing the mouse through the views uses; null when none was drawn.
const RDrawnView* LowestDrawnView() {
    // The first view in use, in table order.
    for (const RDrawnView& e : DrawnViews().entries)
        if (e.inuse) return &e;
    return nullptr;
}

void PlaceMouseAtRegion(RPointD region) {
    int32_t sx = 0, sy = 0;
    // Region coordinates are converted to screen coordinates, and the mouse is moved there.
    Display_RegionToScreen(region, sx, sy);
    Platform_MouseSetScreenPosition(sx, sy);
}

ZV_FUNCTION(f_window_view_mouse_get_x) {
    CArgs a{args, argc};
    // The region mouse position is converted through one view. Example: an out-of-range view
    // number uses the default entry.
    result.SetReal(Mouse_RegionToRoomView(ViewEntry(a.Int(0)), Display_MouseRegion()).x);
}
ZV_FUNCTION(f_window_view_mouse_get_y) {
    CArgs a{args, argc};
    result.SetReal(Mouse_RegionToRoomView(ViewEntry(a.Int(0)), Display_MouseRegion()).y);
}
ZV_FUNCTION(f_window_view_mouse_set) {
    CArgs a{args, argc};
    // The reverse path: from room to region through the view, then to the screen.
    PlaceMouseAtRegion(Mouse_RoomToRegionView(ViewEntry(a.Int(0)), {a.Real(1), a.Real(2)}));
}
ZV_FUNCTION(f_window_views_mouse_get_x) {
    // These use the whole table of drawn views rather than a single one.
    result.SetReal(Mouse_RegionToRoom(DrawnViews(), Display_MouseRegion()).x);
}
ZV_FUNCTION(f_window_views_mouse_get_y) {
    result.SetReal(Mouse_RegionToRoom(DrawnViews(), Display_MouseRegion()).y);
}
ZV_FUNCTION(f_window_views_mouse_set) {
    CArgs a{args, argc};
    RPointD p{a.Real(0), a.Real(1)};
    const RDrawnView* e = LowestDrawnView();
    // When no view was drawn, the room point is used as a region point unchanged.
    PlaceMouseAtRegion(e ? Mouse_RoomToRegionView(*e, p) : p);
}

// ---- The screen ----

ZV_FUNCTION(f_set_synchronization) {
    CArgs a{args, argc};
    // Passed straight through as a flag, like the automatic-draw setting below.
    Display_SetSynchronization(a.Bool(0));
}
ZV_FUNCTION(f_set_automatic_draw) {
    CArgs a{args, argc};
    Runner_SetAutomaticDraw(a.Bool(0));
}
// A draw event that redraws the screen would draw the room inside its own drawing: refused.
ZV_FUNCTION(f_screen_redraw) {
    DisplayState& d = Display();
    // Without a device, while a redraw is already running or while the room is being drawn, the
    // call does nothing.
    if (!Platform_DeviceExists() || d.redrawing || Runner_RoomDrawing()) return;
    // The guard clears the flag however Runner_DrawRoom returns. Its scope ends before presenting,
    // so the flag is already false when the frame is shown.
    struct Redrawing {
        bool& flag;
        explicit Redrawing(bool& f) : flag(f) { flag = true; }
        ~Redrawing() { flag = false; }
    };
    {
        Redrawing guard(d.redrawing);
        Runner_DrawRoom();
    }
    Runner_PresentFrame();
}
ZV_FUNCTION(f_screen_refresh) {
    // Presents what is already drawn, without drawing the room.
    if (Platform_DeviceExists()) Platform_DevicePresent();
}
ZV_FUNCTION(f_screen_wait_vsync) {
    Display_WaitVSync();
}
// Saving the screen writes a file like any other: secure mode keeps it in the game's folder.
bool SaveRefused(const CArgs& a) {
    // The refusal message is the save text followed by the file name.
    std::string name(a.Str(0));
    return Secure_Refuses({name}, GraphicsText::SecureSave + name);
}
ZV_FUNCTION(f_screen_save) {
    CArgs a{args, argc};
    if (SaveRefused(a)) return;
    int32_t w = 0, h = 0;
    // The whole drawing area is saved from 0,0.
    Platform_DeviceGetDrawingArea(w, h);
    Display_ScreenSave(a.StdStr(0), 0, 0, w, h);
}
ZV_FUNCTION(f_screen_save_part) {
    CArgs a{args, argc};
    if (SaveRefused(a)) return;
    // Arguments 1 to 4 give the part: x, y, width and height.
    Display_ScreenSave(a.StdStr(0), a.Int32(1), a.Int32(2), a.Int32(3), a.Int32(4));
}

// Each entry holds the script name, the argument count and the handler.
const RFunctionEntry kDisplayFunctions[] = {
    {"display_get_width", 0, f_display_get_width},
    {"display_get_height", 0, f_display_get_height},
    {"display_get_colordepth", 0, f_display_get_colordepth},
    {"display_get_frequency", 0, f_display_get_frequency},
    {"display_set_size", 2, f_display_set_size},
    {"display_set_colordepth", 1, f_display_set_colordepth},
    {"display_set_frequency", 1, f_display_set_frequency},
    {"display_set_all", 4, f_display_set_all},
    {"display_test_all", 4, f_display_test_all},
    {"display_reset", 1, f_display_reset},
    {"display_mouse_get_x", 0, f_display_mouse_get_x},
    {"display_mouse_get_y", 0, f_display_mouse_get_y},
    {"display_mouse_set", 2, f_display_mouse_set},
    {"window_set_visible", 1, f_window_set_visible},
    {"window_get_visible", 0, f_window_get_visible},
    {"window_set_fullscreen", 1, f_window_set_fullscreen},
    {"window_get_fullscreen", 0, f_window_get_fullscreen},
    {"window_set_showborder", 1, f_window_set_showborder},
    {"window_get_showborder", 0, f_window_get_showborder},
    {"window_set_showicons", 1, f_window_set_showicons},
    {"window_get_showicons", 0, f_window_get_showicons},
    {"window_set_sizeable", 1, f_window_set_sizeable},
    {"window_get_sizeable", 0, f_window_get_sizeable},
    {"window_set_stayontop", 1, f_window_set_stayontop},
    {"window_get_stayontop", 0, f_window_get_stayontop},
    {"window_set_caption", 1, f_window_set_caption},
    {"window_get_caption", 0, f_window_get_caption},
    {"window_set_cursor", 1, f_window_set_cursor},
    {"window_get_cursor", 0, f_window_get_cursor},
    {"window_set_color", 1, f_window_set_color},
    {"window_get_color", 0, f_window_get_color},
    {"window_set_position", 2, f_window_set_position},
    {"window_set_size", 2, f_window_set_size},
    {"window_set_rectangle", 4, f_window_set_rectangle},
    {"window_center", 0, f_window_center},
    {"window_default", 0, f_window_default},
    {"window_get_x", 0, f_window_get_x},
    {"window_get_y", 0, f_window_get_y},
    {"window_get_width", 0, f_window_get_width},
    {"window_get_height", 0, f_window_get_height},
    {"window_set_region_size", 3, f_window_set_region_size},
    {"window_get_region_width", 0, f_window_get_region_width},
    {"window_get_region_height", 0, f_window_get_region_height},
    {"window_set_region_scale", 2, f_window_set_region_scale},
    {"window_get_region_scale", 0, f_window_get_region_scale},
    {"window_mouse_get_x", 0, f_window_mouse_get_x},
    {"window_mouse_get_y", 0, f_window_mouse_get_y},
    {"window_mouse_set", 2, f_window_mouse_set},
    {"window_view_mouse_get_x", 1, f_window_view_mouse_get_x},
    {"window_view_mouse_get_y", 1, f_window_view_mouse_get_y},
    {"window_view_mouse_set", 3, f_window_view_mouse_set},
    {"window_views_mouse_get_x", 0, f_window_views_mouse_get_x},
    {"window_views_mouse_get_y", 0, f_window_views_mouse_get_y},
    {"window_views_mouse_set", 2, f_window_views_mouse_set},
    {"set_synchronization", 1, f_set_synchronization},
    {"set_automatic_draw", 1, f_set_automatic_draw},
    {"screen_redraw", 0, f_screen_redraw},
    {"screen_refresh", 0, f_screen_refresh},
    {"screen_wait_vsync", 0, f_screen_wait_vsync},
    {"screen_save", 1, f_screen_save},
    {"screen_save_part", 5, f_screen_save_part},
};

// The cursors of window_set_cursor: 0 the game's own, negative ones the system's shapes.
const RConstantEntry kCursorConstants[] = {
    {"cr_default", 0},     {"cr_none", -1},       {"cr_arrow", -2},     {"cr_arrrow", -2},
    {"cr_cross", -3},      {"cr_beam", -4},       {"cr_size_nesw", -6}, {"cr_size_ns", -7},
    {"cr_size_nwse", -8},  {"cr_size_we", -9},    {"cr_uparrow", -10},  {"cr_hourglass", -11},
    {"cr_drag", -12},      {"cr_nodrop", -13},    {"cr_hsplit", -14},   {"cr_vsplit", -15},
    {"cr_multidrag", -16}, {"cr_sqlwait", -17},   {"cr_no", -18},       {"cr_appstart", -19},
    {"cr_help", -20},      {"cr_handpoint", -21}, {"cr_size_all", -22},
};

} // namespace

// Registers the functions and the cursor constants under the Display family.
ZV_FUNCTION_FAMILY(Display, kDisplayFunctions);
ZV_CONSTANT_FAMILY(Display, kCursorConstants);

namespace {

// The multisample levels the driver offers, as the sum of those among 2, 4 and 8.
bool GetDisplayAa(CInstance*, int32_t, RValue& out) {
    // Example: a driver offering 2 and 4 gives 6. The getter always reports success.
    out.SetReal(Platform_DeviceMultisampleLevels());
    return true;
}

// display_aa has a getter and no setter.
const RBuiltinAccessor kGraphicsVariables[] = {
    {"display_aa", GetDisplayAa, nullptr},
};

} // namespace

// Registers the variable under the Graphics family.
ZV_VARIABLE_FAMILY(Graphics, kGraphicsVariables);
