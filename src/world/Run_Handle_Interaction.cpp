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

// A key counts when it is set in a, or in b when b is given; Frame_Keyboard passes the pressed
// keys as b, so a key pressed this frame also gives its held event. Each counted key from code 8
// to 255 performs event (kind, key), in key order. Afterwards (kind, 1) follows when any key
// counted and (kind, 0) when none did. A pending room change ends the pass at once, before that
// closing event.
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

// Filter for events meant only for instances under the mouse: the context must point at a
// MousePoint in room coordinates.
bool Under(const CInstance* i, const void* c) {
    const MousePoint& m = *static_cast<const MousePoint*>(c);
    return i->Collision_Point(m.x, m.y, true);
}

struct EnterLeave {
    MousePoint now, before;
};
// Entered accepts an instance that contains the point now but did not contain the point before,
// and Left accepts the reverse. An instance that contains both points, or neither, gets neither
// event.
bool Entered(const CInstance* i, const void* c) {
    const EnterLeave& e = *static_cast<const EnterLeave*>(c);
    return i->Collision_Point(e.now.x, e.now.y, true) && !i->Collision_Point(e.before.x, e.before.y, true);
}
bool Left(const CInstance* i, const void* c) {
    const EnterLeave& e = *static_cast<const EnterLeave*>(c);
    return !i->Collision_Point(e.now.x, e.now.y, true) && i->Collision_Point(e.before.x, e.before.y, true);
}

} // namespace

// Held, pressed and released passes run in that order, each skipped once a room change is pending.
void Frame_Keyboard() {
    InputState& in = Run_Global().Input;
    KeyPass(EV_KEYBOARD, &in.KeyHeld, &in.KeyPressed);
    if (World_Pending()) return;
    KeyPass(EV_KEYPRESS, &in.KeyPressed, nullptr);
    if (World_Pending()) return;
    KeyPass(EV_KEYRELEASE, &in.KeyReleased, nullptr);
}

// Each joystick gives its left, right, up and down events, then those of buttons 1-8. A joystick that
// does not answer the poll gives none.
static_assert(EV_MOUSE_JOYSTICK1_DOWN - EV_MOUSE_JOYSTICK1_LEFT == 3 &&
                  EV_MOUSE_JOYSTICK2_DOWN - EV_MOUSE_JOYSTICK2_LEFT == 3 &&
                  EV_MOUSE_JOYSTICK1_BUTTON8 - EV_MOUSE_JOYSTICK1_BUTTON1 == 7 &&
                  EV_MOUSE_JOYSTICK2_BUTTON8 - EV_MOUSE_JOYSTICK2_BUTTON1 == 7,
              "each joystick's directions and buttons follow one another");
// Only joysticks 1 and 2 are polled, in that order, with all of joystick 1's events before any of
// joystick 2's.
void Frame_Joystick() {
    for (int32_t id = 1; id <= 2; ++id) {
        PlatformJoystickState js;
        if (!Platform_JoystickPoll(id, js)) continue;
        const int32_t first = id == 1 ? EV_MOUSE_JOYSTICK1_LEFT : EV_MOUSE_JOYSTICK2_LEFT;
        const int32_t firstButton = id == 1 ? EV_MOUSE_JOYSTICK1_BUTTON1 : EV_MOUSE_JOYSTICK2_BUTTON1;
        const uint32_t x = js.axis[0], y = js.axis[1];
        // The array is ordered left, right, up, down to match the event numbers, so first + d
        // picks the event. For example, joystick 2 with its x axis below kJoystickLow gives
        // EV_MOUSE_JOYSTICK2_LEFT. An axis between the low and high limits gives no direction.
        const bool directions[4] = {(x < kJoystickLow), (x > kJoystickHigh), (y < kJoystickLow),
                                    (y > kJoystickHigh)};
        for (int32_t d = 0; d < 4; ++d) {
            if (!directions[d]) continue;
            Dispatch_ForAll(EV_MOUSE, first + d);
            if (World_Pending()) return;
        }
        for (int32_t b = 0; b < 8; ++b) {
            // Bit b of the button mask is button b + 1: bit 0 gives BUTTON1 and bit 7 gives
            // BUTTON8.
            if (!(js.buttons & (1u << b))) continue;
            Dispatch_ForAll(EV_MOUSE, firstButton + b);
            if (World_Pending()) return;
        }
    }
}

// Buttons 1-3 (left, right, middle) follow one another in each group of mouse events.
static_assert(EV_MOUSE_MIDDLE_BUTTON - EV_MOUSE_LEFT_BUTTON == 2 &&
                  EV_MOUSE_MIDDLE_PRESS - EV_MOUSE_LEFT_PRESS == 2 &&
                  EV_MOUSE_MIDDLE_RELEASE - EV_MOUSE_LEFT_RELEASE == 2 &&
                  EV_MOUSE_GLOBAL_MIDDLE_BUTTON - EV_MOUSE_GLOBAL_LEFT_BUTTON == 2 &&
                  EV_MOUSE_GLOBAL_MIDDLE_PRESS - EV_MOUSE_GLOBAL_LEFT_PRESS == 2 &&
                  EV_MOUSE_GLOBAL_MIDDLE_RELEASE - EV_MOUSE_GLOBAL_LEFT_RELEASE == 2,
              "the mouse buttons follow one another");
void Frame_Mouse() {
    InputState& in = Run_Global().Input;
    // The old position is kept before the new one is read, so the enter and leave tests compare
    // this frame's point with last frame's.
    in.MouseXPrevious = in.MouseX;
    in.MouseYPrevious = in.MouseY;
    RPointD room = Mouse_RoomPosition();
    in.MouseX = room.x;
    in.MouseY = room.y;
    MousePoint m{in.MouseX, in.MouseY};
    bool any = false;
    for (int32_t b = 1; b <= 3; ++b) {
        // The arrays are indexed by button number 1 to 3. A button counts as down when it is held
        // or was pressed this frame.
        if (!in.MouseHeld[size_t(b)] && !in.MousePressed[size_t(b)]) continue;
        any = true;
        // For example, b = 2 selects EV_MOUSE_LEFT_BUTTON + 1, the right-button event, as the
        // ordering checked above requires. The local event goes only to instances under the mouse;
        // the global one that follows goes to all.
        Dispatch_ForAll(EV_MOUSE, EV_MOUSE_LEFT_BUTTON + b - 1, Under, &m);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_MOUSE, EV_MOUSE_GLOBAL_LEFT_BUTTON + b - 1);
        if (World_Pending()) return;
    }
    // The no-button event goes only to instances under the mouse, and only when none of the three
    // buttons counted as down.
    if (!any) Dispatch_ForAll(EV_MOUSE, EV_MOUSE_NO_BUTTON, Under, &m);
    if (World_Pending()) return;
    for (int32_t b = 1; b <= 3; ++b) {
        if (!in.MousePressed[size_t(b)]) continue;
        Dispatch_ForAll(EV_MOUSE, EV_MOUSE_LEFT_PRESS + b - 1, Under, &m);
        if (World_Pending()) return;
        // The global press event is dispatched once for each pressed button, so two buttons
        // pressed in the same frame give it twice.
        Dispatch_ForAll(EV_MOUSE, EV_MOUSE_GLOBAL_PRESS);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_MOUSE, EV_MOUSE_GLOBAL_LEFT_PRESS + b - 1);
        if (World_Pending()) return;
    }
    for (int32_t b = 1; b <= 3; ++b) {
        if (!in.MouseReleased[size_t(b)]) continue;
        Dispatch_ForAll(EV_MOUSE, EV_MOUSE_LEFT_RELEASE + b - 1, Under, &m);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_MOUSE, EV_MOUSE_GLOBAL_RELEASE);
        if (World_Pending()) return;
        Dispatch_ForAll(EV_MOUSE, EV_MOUSE_GLOBAL_LEFT_RELEASE + b - 1);
        if (World_Pending()) return;
    }
    EnterLeave el{m, {in.MouseXPrevious, in.MouseYPrevious}};
    Dispatch_ForAll(EV_MOUSE, EV_MOUSE_ENTER, Entered, &el);
    if (World_Pending()) return;
    Dispatch_ForAll(EV_MOUSE, EV_MOUSE_LEAVE, Left, &el);
    if (World_Pending()) return;
    // Wheel events are not filtered by position.
    if (in.WheelUp) Dispatch_ForAll(EV_MOUSE, EV_MOUSE_WHEEL_UP);
    if (World_Pending()) return;
    if (in.WheelDown) Dispatch_ForAll(EV_MOUSE, EV_MOUSE_WHEEL_DOWN);
}
