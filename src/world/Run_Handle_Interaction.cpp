// Frame phases of the player's input: keyboard, joysticks and mouse.
#include "platform/Platform_Joystick.h"
#include "graphics/Room_Views.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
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

// Joystick 1 gives the events from 16 (left, right, up, down, then buttons 1-8 from 21), joystick 2
// the same from 31. A joystick that does not answer the poll gives none.
void Frame_Joystick() {
    for (int32_t id = 1; id <= 2; ++id) {
        PlatformJoystickState js;
        if (!Platform_JoystickPoll(id, js)) continue;
        const int32_t first = id == 1 ? 16 : 31;
        const uint32_t x = js.axis[0], y = js.axis[1];
        const bool directions[4] = {(x < kJoystickLow), (x > kJoystickHigh), (y < kJoystickLow),
                                    (y > kJoystickHigh)};
        for (int32_t d = 0; d < 4; ++d) {
            if (!directions[d]) continue;
            Dispatch_ForAll(EV_MOUSE, first + d);
            if (World_Pending()) return;
        }
        for (int32_t b = 0; b < 8; ++b) {
            if (!(js.buttons & (1u << b))) continue;
            Dispatch_ForAll(EV_MOUSE, first + 5 + b);
            if (World_Pending()) return;
        }
    }
}

void Frame_Mouse() {
    InputState& in = Run_Global().Input;
    in.MouseXPrevious = in.MouseX;
    in.MouseYPrevious = in.MouseY;
    RPointD room = Mouse_RoomPosition();
    in.MouseX = room.x;
    in.MouseY = room.y;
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
