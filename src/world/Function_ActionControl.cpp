// Action functions of control: the questions, alarms, scripts, rooms and the game, and the window's
// caption, cursor and screen.
#include "core/Run_Random.h"
#include "world/Room_Run.h"
#include "core/Run_Error.h"
#include "core/Run_Request.h"
#include "script/Code_Class.h"
#include "script/Code_Operator.h"
#include "world/Action_Library.h"
#include "world/Instance_Class.h"
#include "world/Object_Main.h"
#include "world/World_Game.h"
#include "world/World_Texts.h"

#include <cmath>

namespace {

// --- questions ---------------------------------------------------------------------------------------

ZV_FUNCTION(f_action_if) {
    CArgs a{args, argc};
    result = a.Value(0);
}

// Whether the place is free of solid instances (only = 0) or of all instances; relative to self when
// the action is.
bool Empty(CInstance* self, const CArgs& a) {
    RActionPoint p = Action_Point(self, a.Real(0), a.Real(1));
    return a.Int(2) == 0 ? PlaceFree(self, p.x, p.y) : PlaceEmpty(self, p.x, p.y);
}
ZV_FUNCTION(f_action_if_empty) {
    CArgs a{args, argc};
    if (self) result.SetReal(Empty(self, a) ? 1 : 0);
}
ZV_FUNCTION(f_action_if_collision) {
    CArgs a{args, argc};
    if (self) result.SetReal(Empty(self, a) ? 0 : 1);
}

ZV_FUNCTION(f_action_if_object) {
    CArgs a{args, argc};
    RActionPoint p = Action_Point(self, a.Real(1), a.Real(2));
    result = Action_Forward(ZV_ROUTINE("place_meeting"), self, other, {p.x, p.y, a.Value(0)});
}

ZV_FUNCTION(f_action_if_number) {
    CArgs a{args, argc};
    std::vector<CInstance*> list;
    Instance_Targets(a.Int32(0), self, other, list);
    result.SetReal(Action_Compare(double(list.size()), a.Real(1), a.Int(2)) ? 1 : 0);
}

// Reals compare as the language's comparison operators do; strings by their code units.
ZV_FUNCTION(f_action_if_variable) {
    CArgs a{args, argc};
    if (a.IsString(0) != a.IsString(1)) {
        ShowErrorInContext(WorldText::CannotCompare, false);
        return;
    }
    int64_t operation = a.Int(2);
    int32_t op = operation == 1 ? kOpLess : operation == 2 ? kOpGreater : kOpEqual;
    RValue answer;
    if (Op_Binary(op, a.Value(0), a.Value(1), answer)) return;
    result.SetReal(answer.val);
}

// A throw of a die with `sides` sides: one chance in sides (counted in thousandths, so fractional dice
// work); a die of one side or none always comes up.
ZV_FUNCTION(f_action_if_dice) {
    CArgs a{args, argc};
    double sides = a.Real(0);
    if (sides <= 1) return result.SetReal(1);
    double range = std::nearbyint(sides * 1000);
    uint32_t n = range < 4294967296.0 ? uint32_t(range) : 4294967295u;
    result.SetReal(Random_Below(n) < 1001 ? 1 : 0);
}

// Buttons 1 left, 2 right, 3 middle: held, or let go in this step; any other value: no button held.
ZV_FUNCTION(f_action_if_mouse) {
    CArgs a{args, argc};
    int64_t button = a.Int(0);
    if (button >= 1 && button <= 3) {
        bool held =
            Action_Forward(ZV_ROUTINE("mouse_check_button"), self, other, {double(button)}).val >= 0.5;
        bool released =
            Action_Forward(ZV_ROUTINE("mouse_check_button_released"), self, other, {double(button)}).val >=
            0.5;
        result.SetReal(held || released ? 1 : 0);
        return;
    }
    constexpr double kNoButton = 0;
    result = Action_Forward(ZV_ROUTINE("mouse_check_button"), self, other, {kNoButton});
}

ZV_FUNCTION(f_action_if_aligned) {
    CArgs a{args, argc};
    result = Action_Forward(ZV_ROUTINE("place_snapped"), self, other, {a.Value(0), a.Value(1)});
}

ZV_FUNCTION(f_action_if_previous_room) {
    result.SetReal(Room_OrderPrevious(Room_Current()) >= 0 ? 1 : 0);
}
ZV_FUNCTION(f_action_if_next_room) {
    result.SetReal(Room_OrderNext(Room_Current()) >= 0 ? 1 : 0);
}

// --- alarms, scripts, waiting ---------------------------------------------------------------------------

// A relative alarm counts on from where it is, but an alarm that is off (negative) is set.
ZV_FUNCTION(f_action_set_alarm) {
    CArgs a{args, argc};
    int64_t alarm = a.Int(1);
    if (!self || alarm < 0 || alarm >= kAlarmCount) return;
    int32_t& timer = self->i_timer[size_t(alarm)];
    int32_t value = a.Int32(0);
    timer = Function_ArgumentRelative() && timer >= 0 ? timer + value : value;
}

// Always five arguments, whatever the script declares: the action has five slots.
ZV_FUNCTION(f_action_execute_script) {
    CArgs a{args, argc};
    RValue slots[kMaxArgs];
    for (int i = 0; i < 5; ++i) slots[i] = a.Value(i + 1);
    if (Script_Call(a.Int32(0), self, other, result, false, slots, 5) || !Code_ErrorFlag()) return;
    std::string message = Code_ErrorText();
    Code_ClearError();
    ShowErrorInContext(message, false);
}

ZV_FUNCTION(f_action_sleep) {
    CArgs a{args, argc};
    if (a.Bool(1)) Action_Forward(ZV_ROUTINE("screen_redraw"), self, other, {});
    Action_Forward(ZV_ROUTINE("sleep"), self, other, {a.Value(0)});
}

// --- rooms and the game ------------------------------------------------------------------------------------

ZV_FUNCTION(f_action_another_room) {
    CArgs a{args, argc};
    Room_Goto(a.Int32(0), a.Int32(1));
}
ZV_FUNCTION(f_action_current_room) {
    CArgs a{args, argc};
    Room_Goto(Room_Current(), a.Int32(0));
}
// Past either end of the room order the room functions tell of it; otherwise the room with the
// action's transition.
ZV_FUNCTION(f_action_previous_room) {
    CArgs a{args, argc};
    int32_t room = Room_OrderPrevious(Room_Current());
    if (room < 0) return Room_GotoPrevious();
    Room_Goto(room, a.Int32(0));
}
ZV_FUNCTION(f_action_next_room) {
    CArgs a{args, argc};
    int32_t room = Room_OrderNext(Room_Current());
    if (room < 0) return Room_GotoNext();
    Room_Goto(room, a.Int32(0));
}
ZV_FUNCTION(f_action_end_game) {
    RequestGameEnd();
}
ZV_FUNCTION(f_action_restart_game) {
    RequestGameRestart();
}

// --- the window
// ---------------------------------------------------------------------------------------------

ZV_FUNCTION(f_action_set_caption) {
    CArgs a{args, argc};
    Run_SetCaptionParts(a.Bool(0), a.StdStr(1), a.Bool(2), a.StdStr(3), a.Bool(4), a.StdStr(5));
}

// The cursor sprite, and the system's cursor shown or hidden.
ZV_FUNCTION(f_action_set_cursor) {
    CArgs a{args, argc};
    Run_SetCursorSprite(a.Int32(0));
    constexpr double kDefaultCursor = 0, kNoCursor = -1;
    Action_Forward(ZV_ROUTINE("window_set_cursor"), self, other, {a.Bool(1) ? kDefaultCursor : kNoCursor});
}

// 0 switches between window and full screen, 1 a window, 2 full screen.
ZV_FUNCTION(f_action_fullscreen) {
    CArgs a{args, argc};
    int64_t choice = a.Int(0);
    bool full = choice == 2;
    if (choice != 1 && choice != 2)
        full = Action_Forward(ZV_ROUTINE("window_get_fullscreen"), self, other, {}).val < 0.5;
    Action_Forward(ZV_ROUTINE("window_set_fullscreen"), self, other, {full ? 1.0 : 0.0});
}

ZV_FUNCTION(f_action_snapshot) {
    CArgs a{args, argc};
    Action_Forward(ZV_ROUTINE("screen_save"), self, other, {a.Value(0)});
}

ZV_FUNCTION(f_action_webpage) {
    CArgs a{args, argc};
    Action_Forward(ZV_ROUTINE("execute_shell"), self, other, {a.Value(0), ""});
}

const RFunctionEntry kActionControlFunctions[] = {
    {"action_another_room", 2, f_action_another_room},
    {"action_current_room", 1, f_action_current_room},
    {"action_previous_room", 1, f_action_previous_room},
    {"action_next_room", 1, f_action_next_room},
    {"action_if_previous_room", 0, f_action_if_previous_room},
    {"action_if_next_room", 0, f_action_if_next_room},
    {"action_set_alarm", 2, f_action_set_alarm},
    {"action_sleep", 2, f_action_sleep},
    {"action_end_game", 0, f_action_end_game},
    {"action_restart_game", 0, f_action_restart_game},
    {"action_if_empty", 3, f_action_if_empty},
    {"action_if_collision", 3, f_action_if_collision},
    {"action_if", 1, f_action_if},
    {"action_if_number", 3, f_action_if_number},
    {"action_if_object", 3, f_action_if_object},
    {"action_if_dice", 1, f_action_if_dice},
    {"action_if_mouse", 1, f_action_if_mouse},
    {"action_if_aligned", 2, f_action_if_aligned},
    {"action_execute_script", 6, f_action_execute_script},
    {"action_if_variable", 3, f_action_if_variable},
    {"action_set_caption", 6, f_action_set_caption},
    {"action_set_cursor", 2, f_action_set_cursor},
    {"action_webpage", 1, f_action_webpage},
    {"action_fullscreen", 1, f_action_fullscreen},
    {"action_snapshot", 1, f_action_snapshot},
};

} // namespace

ZV_FUNCTION_FAMILY(ActionControl, kActionControlFunctions);
