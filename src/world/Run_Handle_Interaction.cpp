// Frame phases of the player's input: keyboard, joysticks and mouse.
#include "runner/Run_Global.h"
#include "runner/Run_Hooks.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Run_Handle.h"
#include "world/World_Run.h"

namespace {

void KeyPass(int32_t kind, const std::array<uint8_t, 256>* a, const std::array<uint8_t, 256>* b) {
    bool any = false;
    for (int32_t key = 8; key < 256; ++key) {
        if (!(*a)[size_t(key)] && !(b && (*b)[size_t(key)])) continue;
        any = true;
        Dispatch_ForAll(kind, key);
        if (World_Pending()) return;
    }
    Dispatch_ForAll(kind, any ? 1 : 0);
}

struct MousePoint {
    double x, y;
};

bool Under(const CInstance* i, const void* c) {
    const MousePoint& m = *static_cast<const MousePoint*>(c);
    return i->Collision_Point(m.x, m.y, true);
}

struct EnterLeave {
    MousePoint now, before;
};
bool Entered(const CInstance* i, const void* c) {
    const EnterLeave& e = *static_cast<const EnterLeave*>(c);
    return i->Collision_Point(e.now.x, e.now.y, true) && !i->Collision_Point(e.before.x, e.before.y, true);
}
bool Left(const CInstance* i, const void* c) {
    const EnterLeave& e = *static_cast<const EnterLeave*>(c);
    return !i->Collision_Point(e.now.x, e.now.y, true) && i->Collision_Point(e.before.x, e.before.y, true);
}

} // namespace

void Frame_Keyboard() {
    InputState& in = Run_Global().Input;
    KeyPass(EV_KEYBOARD, &in.KeyHeld, &in.KeyPressed);
    if (World_Pending()) return;
    KeyPass(EV_KEYPRESS, &in.KeyPressed, nullptr);
    if (World_Pending()) return;
    KeyPass(EV_KEYRELEASE, &in.KeyReleased, nullptr);
}

// No joystick reaches the runner yet: a failed poll gives no events.
void Frame_Joystick() {}

void Frame_Mouse() {
    InputState& in = Run_Global().Input;
    in.MouseXPrevious = in.MouseX;
    in.MouseYPrevious = in.MouseY;
    // Room coordinates of the window position; views and scaling come with room drawing.
    in.MouseX = in.WindowMouseX;
    in.MouseY = in.WindowMouseY;
    MousePoint m{in.MouseX, in.MouseY};
    bool any = false;
    for (int32_t b = 1; b <= 3; ++b) {
        if (!in.MouseHeld[size_t(b)] && !in.MousePressed[size_t(b)]) continue;
        any = true;
        Dispatch_ForAll(EV_MOUSE, b - 1, Under, &m);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_MOUSE, 49 + b);
        if (World_Pending()) return;
    }
    if (!any) Dispatch_ForAll(EV_MOUSE, 3, Under, &m);
    if (World_Pending()) return;
    for (int32_t b = 1; b <= 3; ++b) {
        if (!in.MousePressed[size_t(b)]) continue;
        Dispatch_ForAll(EV_MOUSE, 3 + b, Under, &m);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_MOUSE, 12);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_MOUSE, 52 + b);
        if (World_Pending()) return;
    }
    for (int32_t b = 1; b <= 3; ++b) {
        if (!in.MouseReleased[size_t(b)]) continue;
        Dispatch_ForAll(EV_MOUSE, 6 + b, Under, &m);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_MOUSE, 13);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_MOUSE, 55 + b);
        if (World_Pending()) return;
    }
    EnterLeave el{m, {in.MouseXPrevious, in.MouseYPrevious}};
    Dispatch_ForAll(EV_MOUSE, 10, Entered, &el);
    if (World_Pending()) return;
    Dispatch_ForAll(EV_MOUSE, 11, Left, &el);
    if (World_Pending()) return;
    if (in.WheelUp) Dispatch_ForAll(EV_MOUSE, 60);
    if (World_Pending()) return;
    if (in.WheelDown) Dispatch_ForAll(EV_MOUSE, 61);
}
