// Built-in functions of the splash: its options, showing one item, the older one-call forms and the
// actions. A flag is true when its rounded value is at least one; the older forms' full-screen flag
// when its rounded value is not zero.
#include "graphics/Runner_Splash.h"
#include "script/Function_Args.h"

#include <iterator>

namespace {

// The options persist between calls; each setter writes one of them and each show function reads
// them as they stand.
SplashOptions& O() {
    return Splash_Options();
}

// Each flag setter rounds its argument, so 0.6 turns a flag on and 0.4 turns it off.
#define ZV_SPLASH_FLAG(fn, field)                                                                            \
    ZV_FUNCTION(fn) {                                                                                        \
        O().field = CArgs{args, argc}.RoundedBool(0);                                                        \
    }
ZV_SPLASH_FLAG(f_splash_set_main, InMain)
ZV_SPLASH_FLAG(f_splash_set_fullscreen, Fullscreen)
ZV_SPLASH_FLAG(f_splash_set_border, Border)
ZV_SPLASH_FLAG(f_splash_set_top, Top)
ZV_SPLASH_FLAG(f_splash_set_interrupt, Interrupt)
ZV_SPLASH_FLAG(f_splash_set_cursor, Cursor)
ZV_SPLASH_FLAG(f_splash_set_adapt, Adapt)
ZV_SPLASH_FLAG(f_splash_set_stop_key, StopKey)
ZV_SPLASH_FLAG(f_splash_set_stop_mouse, StopMouse)
ZV_SPLASH_FLAG(f_splash_set_close_button, CloseButton)
#undef ZV_SPLASH_FLAG

ZV_FUNCTION(f_splash_set_scale) {
    O().Scale = CArgs{args, argc}.Real(0);
}
ZV_FUNCTION(f_splash_set_color) {
    O().Color = CArgs{args, argc}.Color(0);
}
ZV_FUNCTION(f_splash_set_caption) {
    O().Caption = CArgs{args, argc}.Text(0);
}
ZV_FUNCTION(f_splash_set_position) {
    CArgs a{args, argc};
    // Position and size are stored as integers, so any fraction is lost here.
    O().X = a.Int32(0);
    O().Y = a.Int32(1);
}
ZV_FUNCTION(f_splash_set_size) {
    CArgs a{args, argc};
    O().Width = a.Int32(0);
    O().Height = a.Int32(1);
}

ZV_FUNCTION(f_splash_show_video) {
    CArgs a{args, argc};
    // The second argument is read as a rounded flag here, while the image, text and web forms read
    // it as an integer.
    Splash_ShowVideo(a.StdStr(0), a.RoundedBool(1));
}
ZV_FUNCTION(f_splash_show_image) {
    CArgs a{args, argc};
    Splash_ShowImage(a.StdStr(0), a.Int32(1));
}
ZV_FUNCTION(f_splash_show_text) {
    CArgs a{args, argc};
    Splash_ShowText(a.StdStr(0), a.Int32(1));
}
ZV_FUNCTION(f_splash_show_web) {
    CArgs a{args, argc};
    Splash_ShowWeb(a.StdStr(0), a.Int32(1));
}

// The older forms: full screen in a window of its own, or inside the game window.
void SetFull(const CArgs& a, int i) {
    // InMain is always set to the opposite of Fullscreen, so the older forms never leave both on
    // or both off.
    O().Fullscreen = a.Int(i) != 0;
    O().InMain = !O().Fullscreen;
}
ZV_FUNCTION(f_show_video) {
    CArgs a{args, argc};
    // The full-screen flag sits at argument 1, pushing the shown item's own second argument to
    // index 2.
    SetFull(a, 1);
    Splash_ShowVideo(a.StdStr(0), a.RoundedBool(2));
}
ZV_FUNCTION(f_show_image) {
    CArgs a{args, argc};
    SetFull(a, 1);
    Splash_ShowImage(a.StdStr(0), a.Int32(2));
}
ZV_FUNCTION(f_show_text) {
    CArgs a{args, argc};
    SetFull(a, 1);
    // The colour is written into the shared options, so it stays for later splashes too.
    O().Color = a.Color(2);
    Splash_ShowText(a.StdStr(0), a.Int32(3));
}

// The actions show an item until the player closes it, with the options as they stand.
ZV_FUNCTION(f_action_splash_video) {
    CArgs a{args, argc};
    Splash_ShowVideo(a.StdStr(0), a.RoundedBool(1));
}
ZV_FUNCTION(f_action_splash_image) {
    // 0 goes where splash_show_image takes its second argument.
    Splash_ShowImage(CArgs{args, argc}.StdStr(0), 0);
}
ZV_FUNCTION(f_action_splash_text) {
    Splash_ShowText(CArgs{args, argc}.StdStr(0), 0);
}
ZV_FUNCTION(f_action_splash_web) {
    CArgs a{args, argc};
    Splash_ShowWeb(a.StdStr(0), a.Int32(1));
}
// (caption, full screen, close button, stop by key, stop by mouse)
ZV_FUNCTION(f_action_splash_settings) {
    CArgs a{args, argc};
    O().Caption = a.Text(0);
    // Like SetFull this pairs InMain with Fullscreen, but through RoundedBool rather than Int;
    // options not named here, such as Border, are left as they were.
    O().Fullscreen = a.RoundedBool(1);
    O().InMain = !O().Fullscreen;
    O().CloseButton = a.RoundedBool(2);
    O().StopKey = a.RoundedBool(3);
    O().StopMouse = a.RoundedBool(4);
}

// The number in each entry is the argument count; action_show_video shares f_show_video with
// show_video.
const RFunctionEntry kSplashFunctions[] = {
    {"splash_show_video", 2, f_splash_show_video},
    {"splash_show_image", 2, f_splash_show_image},
    {"splash_show_text", 2, f_splash_show_text},
    {"splash_show_web", 2, f_splash_show_web},
    {"splash_set_main", 1, f_splash_set_main},
    {"splash_set_scale", 1, f_splash_set_scale},
    {"splash_set_cursor", 1, f_splash_set_cursor},
    {"splash_set_color", 1, f_splash_set_color},
    {"splash_set_caption", 1, f_splash_set_caption},
    {"splash_set_fullscreen", 1, f_splash_set_fullscreen},
    {"splash_set_border", 1, f_splash_set_border},
    {"splash_set_size", 2, f_splash_set_size},
    {"splash_set_position", 2, f_splash_set_position},
    {"splash_set_adapt", 1, f_splash_set_adapt},
    {"splash_set_top", 1, f_splash_set_top},
    {"splash_set_interrupt", 1, f_splash_set_interrupt},
    {"splash_set_stop_key", 1, f_splash_set_stop_key},
    {"splash_set_stop_mouse", 1, f_splash_set_stop_mouse},
    {"splash_set_close_button", 1, f_splash_set_close_button},
    {"show_image", 3, f_show_image},
    {"show_video", 3, f_show_video},
    {"show_text", 4, f_show_text},
    {"action_show_video", 3, f_show_video},
    {"action_splash_video", 2, f_action_splash_video},
    {"action_splash_text", 1, f_action_splash_text},
    {"action_splash_image", 1, f_action_splash_image},
    {"action_splash_web", 2, f_action_splash_web},
    {"action_splash_settings", 5, f_action_splash_settings},
};

} // namespace

// Registers the table as the Splash family.
ZV_FUNCTION_FAMILY(Splash, kSplashFunctions);
