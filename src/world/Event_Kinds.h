// The one list of event kinds, and beside it the numbers of the kinds whose numbers have names of their
// own. From these lists come the kinds' and numbers' enums, the headings errors show, the ev_ constants
// game code names and the lists the frame dispatches events from; the frame's phases that dispatch
// them are listed last.
#pragma once

#include <cstdint>

// How many numbers of a kind the dispatch lists hold, when not a fixed top: none (collisions go by
// pairs of objects) or one list per trigger of the game.
constexpr int32_t kEventListsNone = -1;
constexpr int32_t kEventListsPerTrigger = -2;

// X(ENUM, name, kind, lists top, heading before the number, the number's name, heading after it).
// EV_<ENUM> is the kind; ev_<name> its constant and <name> its name in project files. The dispatch
// lists hold, for each number from 0 to the top, the objects with that event.
#define ZV_EVENT_KINDS(X)                                                                                    \
    X(CREATE, create, 0, 0, "Create Event", NoNumber, "")                                                    \
    X(DESTROY, destroy, 1, 0, "Destroy Event", NoNumber, "")                                                 \
    X(ALARM, alarm, 2, 12, "Alarm Event for alarm ", Number, "")                                             \
    X(STEP, step, 3, 16, "", StepName, " Step Event")                                                        \
    X(COLLISION, collision, 4, kEventListsNone, "Collision Event with object ", ObjectName, "")              \
    X(KEYBOARD, keyboard, 5, 128, "Keyboard Event for ", KeyName, " Key")                                    \
    X(MOUSE, mouse, 6, 128, "Mouse Event for ", MouseName, "")                                               \
    X(OTHER, other, 7, 128, "Other Event: ", OtherName, "")                                                  \
    X(DRAW, draw, 8, 0, "Draw Event", NoNumber, "")                                                          \
    X(KEYPRESS, keypress, 9, 128, "Key Press Event for ", KeyName, " Key")                                   \
    X(KEYRELEASE, keyrelease, 10, 128, "Key Release Event for ", KeyName, " Key")                            \
    X(TRIGGER, trigger, 11, kEventListsPerTrigger, "Trigger Event: ", TriggerName, "")

// The numbers of the step kind: X(ENUM, name, number, heading), EV_STEP_<ENUM> and ev_<name>.
#define ZV_EVENT_STEP_NUMBERS(X)                                                                             \
    X(NORMAL, step_normal, 0, "")                                                                            \
    X(BEGIN, step_begin, 1, "Begin")                                                                         \
    X(END, step_end, 2, "End")

// The numbers of the mouse kind, the joysticks' among them: EV_MOUSE_<ENUM> and ev_<name>. The global
// press and release have no heading of their own.
#define ZV_EVENT_MOUSE_NUMBERS(X)                                                                            \
    X(LEFT_BUTTON, left_button, 0, "Left Button")                                                            \
    X(RIGHT_BUTTON, right_button, 1, "Right Button")                                                         \
    X(MIDDLE_BUTTON, middle_button, 2, "Middle Button")                                                      \
    X(NO_BUTTON, no_button, 3, "No Button")                                                                  \
    X(LEFT_PRESS, left_press, 4, "Left Pressed")                                                             \
    X(RIGHT_PRESS, right_press, 5, "Right Pressed")                                                          \
    X(MIDDLE_PRESS, middle_press, 6, "Middle Pressed")                                                       \
    X(LEFT_RELEASE, left_release, 7, "Left Released")                                                        \
    X(RIGHT_RELEASE, right_release, 8, "Right Released")                                                     \
    X(MIDDLE_RELEASE, middle_release, 9, "Middle Released")                                                  \
    X(ENTER, mouse_enter, 10, "Mouse Enter")                                                                 \
    X(LEAVE, mouse_leave, 11, "Mouse Leave")                                                                 \
    X(GLOBAL_PRESS, global_press, 12, nullptr)                                                               \
    X(GLOBAL_RELEASE, global_release, 13, nullptr)                                                           \
    X(JOYSTICK1_LEFT, joystick1_left, 16, "Joystick 1 Left")                                                 \
    X(JOYSTICK1_RIGHT, joystick1_right, 17, "Joystick 1 Right")                                              \
    X(JOYSTICK1_UP, joystick1_up, 18, "Joystick 1 Up")                                                       \
    X(JOYSTICK1_DOWN, joystick1_down, 19, "Joystick 1 Down")                                                 \
    X(JOYSTICK1_BUTTON1, joystick1_button1, 21, "Joystick 1 Button 1")                                       \
    X(JOYSTICK1_BUTTON2, joystick1_button2, 22, "Joystick 1 Button 2")                                       \
    X(JOYSTICK1_BUTTON3, joystick1_button3, 23, "Joystick 1 Button 3")                                       \
    X(JOYSTICK1_BUTTON4, joystick1_button4, 24, "Joystick 1 Button 4")                                       \
    X(JOYSTICK1_BUTTON5, joystick1_button5, 25, "Joystick 1 Button 5")                                       \
    X(JOYSTICK1_BUTTON6, joystick1_button6, 26, "Joystick 1 Button 6")                                       \
    X(JOYSTICK1_BUTTON7, joystick1_button7, 27, "Joystick 1 Button 7")                                       \
    X(JOYSTICK1_BUTTON8, joystick1_button8, 28, "Joystick 1 Button 8")                                       \
    X(JOYSTICK2_LEFT, joystick2_left, 31, "Joystick 2 Left")                                                 \
    X(JOYSTICK2_RIGHT, joystick2_right, 32, "Joystick 2 Right")                                              \
    X(JOYSTICK2_UP, joystick2_up, 33, "Joystick 2 Up")                                                       \
    X(JOYSTICK2_DOWN, joystick2_down, 34, "Joystick 2 Down")                                                 \
    X(JOYSTICK2_BUTTON1, joystick2_button1, 36, "Joystick 2 Button 1")                                       \
    X(JOYSTICK2_BUTTON2, joystick2_button2, 37, "Joystick 2 Button 2")                                       \
    X(JOYSTICK2_BUTTON3, joystick2_button3, 38, "Joystick 2 Button 3")                                       \
    X(JOYSTICK2_BUTTON4, joystick2_button4, 39, "Joystick 2 Button 4")                                       \
    X(JOYSTICK2_BUTTON5, joystick2_button5, 40, "Joystick 2 Button 5")                                       \
    X(JOYSTICK2_BUTTON6, joystick2_button6, 41, "Joystick 2 Button 6")                                       \
    X(JOYSTICK2_BUTTON7, joystick2_button7, 42, "Joystick 2 Button 7")                                       \
    X(JOYSTICK2_BUTTON8, joystick2_button8, 43, "Joystick 2 Button 8")                                       \
    X(GLOBAL_LEFT_BUTTON, global_left_button, 50, "Glob Left Button")                                        \
    X(GLOBAL_RIGHT_BUTTON, global_right_button, 51, "Glob Right Button")                                     \
    X(GLOBAL_MIDDLE_BUTTON, global_middle_button, 52, "Glob Middle Button")                                  \
    X(GLOBAL_LEFT_PRESS, global_left_press, 53, "Glob Left Pressed")                                         \
    X(GLOBAL_RIGHT_PRESS, global_right_press, 54, "Glob Right Pressed")                                      \
    X(GLOBAL_MIDDLE_PRESS, global_middle_press, 55, "Glob Middle Pressed")                                   \
    X(GLOBAL_LEFT_RELEASE, global_left_release, 56, "Glob Left Released")                                    \
    X(GLOBAL_RIGHT_RELEASE, global_right_release, 57, "Glob Right Released")                                 \
    X(GLOBAL_MIDDLE_RELEASE, global_middle_release, 58, "Glob Middle Released")                              \
    X(WHEEL_UP, mouse_wheel_up, 60, "Mouse Wheel Up")                                                        \
    X(WHEEL_DOWN, mouse_wheel_down, 61, "Mouse Wheel Down")

// The numbers of the other kind: EV_OTHER_<ENUM> and ev_<name>. The outside and boundary events of the
// views have no constants; they follow the list.
#define ZV_EVENT_OTHER_NUMBERS(X)                                                                            \
    X(OUTSIDE, outside, 0, "Outside Room")                                                                   \
    X(BOUNDARY, boundary, 1, "Intersect Boundary")                                                           \
    X(GAME_START, game_start, 2, "Game Start")                                                               \
    X(GAME_END, game_end, 3, "Game End")                                                                     \
    X(ROOM_START, room_start, 4, "Room Start")                                                               \
    X(ROOM_END, room_end, 5, "Room End")                                                                     \
    X(NO_MORE_LIVES, no_more_lives, 6, "No More Lives")                                                      \
    X(ANIMATION_END, animation_end, 7, "Animation End")                                                      \
    X(END_OF_PATH, end_of_path, 8, "End Of Path")                                                            \
    X(NO_MORE_HEALTH, no_more_health, 9, "No More Health")                                                   \
    X(USER0, user0, 10, "User Defined 0")                                                                    \
    X(USER1, user1, 11, "User Defined 1")                                                                    \
    X(USER2, user2, 12, "User Defined 2")                                                                    \
    X(USER3, user3, 13, "User Defined 3")                                                                    \
    X(USER4, user4, 14, "User Defined 4")                                                                    \
    X(USER5, user5, 15, "User Defined 5")                                                                    \
    X(USER6, user6, 16, "User Defined 6")                                                                    \
    X(USER7, user7, 17, "User Defined 7")                                                                    \
    X(USER8, user8, 18, "User Defined 8")                                                                    \
    X(USER9, user9, 19, "User Defined 9")                                                                    \
    X(USER10, user10, 20, "User Defined 10")                                                                 \
    X(USER11, user11, 21, "User Defined 11")                                                                 \
    X(USER12, user12, 22, "User Defined 12")                                                                 \
    X(USER13, user13, 23, "User Defined 13")                                                                 \
    X(USER14, user14, 24, "User Defined 14")                                                                 \
    X(USER15, user15, 25, "User Defined 15")                                                                 \
    X(CLOSE_BUTTON, close_button, 30, "Close Button")

#define ZV_EVENT_ENUM(Enum, name, value, ...) EV_##Enum = value,
#define ZV_EVENT_STEP_ENUM(Enum, name, value, heading) EV_STEP_##Enum = value,
#define ZV_EVENT_MOUSE_ENUM(Enum, name, value, heading) EV_MOUSE_##Enum = value,
#define ZV_EVENT_OTHER_ENUM(Enum, name, value, heading) EV_OTHER_##Enum = value,
#define ZV_EVENT_VALUE(Enum, name, value, ...) value,

// Event kinds.
enum : int32_t { ZV_EVENT_KINDS(ZV_EVENT_ENUM) };
constexpr int32_t kEventKindValues[] = {ZV_EVENT_KINDS(ZV_EVENT_VALUE)};
constexpr int kEventKinds = int(sizeof(kEventKindValues) / sizeof(kEventKindValues[0]));
// Kinds index arrays, so the list numbers them from 0 without gaps.
static_assert(
    [] {
        for (int k = 0; k < kEventKinds; ++k)
            if (kEventKindValues[k] != k) return false;
        return true;
    }(),
    "event kinds are numbered in the list's order from 0");
// Numbers of the step, mouse and other kinds.
enum : int32_t { ZV_EVENT_STEP_NUMBERS(ZV_EVENT_STEP_ENUM) };
enum : int32_t { ZV_EVENT_MOUSE_NUMBERS(ZV_EVENT_MOUSE_ENUM) };
enum : int32_t {
    ZV_EVENT_OTHER_NUMBERS(ZV_EVENT_OTHER_ENUM)
    // One per view, from these to + 7.
    EV_OTHER_OUTSIDE_VIEW0 = 40,
    EV_OTHER_BOUNDARY_VIEW0 = 50,
};

// The frame's event phases, in the order the frame runs them: X(Routine, name). Each dispatches events
// to the instances (Frame_<Routine>, in Run_Handle_*.cpp), and a room change, restart, end or load that
// one requests ends the frame after it. The driver's table of the frame's phases takes them from here.
#define ZV_EVENT_PHASES(X)                                                                                   \
    X(BeginStep, "begin step")                                                                               \
    X(TimeLines, "time lines")                                                                               \
    X(Alarms, "alarms")                                                                                      \
    X(Keyboard, "keyboard")                                                                                  \
    X(Joystick, "joystick")                                                                                  \
    X(Mouse, "mouse")                                                                                        \
    X(Step, "step")                                                                                          \
    X(Motion, "motion") /* end-of-path events */                                                             \
    X(Outside, "outside")                                                                                    \
    X(Collisions, "collisions")                                                                              \
    X(EndStep, "end step")

#define ZV_EVENT_PHASE_DECLARE(Routine, name) void Frame_##Routine();
ZV_EVENT_PHASES(ZV_EVENT_PHASE_DECLARE)

#undef ZV_EVENT_PHASE_DECLARE
#undef ZV_EVENT_ENUM
#undef ZV_EVENT_STEP_ENUM
#undef ZV_EVENT_MOUSE_ENUM
#undef ZV_EVENT_OTHER_ENUM
#undef ZV_EVENT_VALUE
