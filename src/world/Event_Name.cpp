// Event names as error headings show them, and the ev_ constants.
#include "core/Resource_Table.h"
#include "script/Code_Function.h"
#include "world/Object_Class.h"
#include "world/Trigger_Class.h"
#include "world/World_Run.h"

namespace {

std::string KeyName(int32_t k) {
    switch (k) {
    case 0:
        return "<no key>";
    case 1:
        return "<any key>";
    case 8:
        return "<Backspace>";
    case 9:
        return "<Tab>";
    case 13:
        return "<Enter>";
    case 16:
        return "<Shift>";
    case 17:
        return "<Ctrl>";
    case 18:
        return "<Alt>";
    case 27:
        return "<Escape>";
    case 32:
        return "<Space>";
    case 33:
        return "<Page Up>";
    case 34:
        return "<Page Down>";
    case 35:
        return "<End>";
    case 36:
        return "<Home>";
    case 37:
        return "<Left>";
    case 38:
        return "<Up>";
    case 39:
        return "<Right>";
    case 40:
        return "<Down>";
    case 45:
        return "<Insert>";
    case 46:
        return "<Delete>";
    case 106:
        return "Keypad *";
    case 107:
        return "Keypad +";
    case 109:
        return "Keypad -";
    case 110:
        return "Keypad .";
    case 111:
        return "Keypad /";
    default:
        break;
    }
    if ((k >= 48 && k <= 57) || (k >= 65 && k <= 90)) return std::string(1, char(k)) + "-key";
    if (k >= 96 && k <= 105) return std::string("Keypad ").append(std::to_string(k - 96));
    if (k >= 112 && k <= 123) return std::string("F").append(std::to_string(k - 111));
    return "<unknown>";
}

std::string MouseName(int32_t n) {
    static const char* const kFirst[] = {"Left Button",     "Right Button",  "Middle Button",
                                         "No Button",       "Left Pressed",  "Right Pressed",
                                         "Middle Pressed",  "Left Released", "Right Released",
                                         "Middle Released", "Mouse Enter",   "Mouse Leave"};
    static const char* const kGlobal[] = {
        "Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
        "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
        "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
    static const char* const kDirs[] = {"Left", "Right", "Up", "Down"};
    if (n >= 0 && n <= 11) return kFirst[n];
    if (n >= 16 && n <= 19) return std::string("Joystick 1 ") + kDirs[n - 16];
    if (n >= 21 && n <= 28) return "Joystick 1 Button " + std::to_string(n - 20);
    if (n >= 31 && n <= 34) return std::string("Joystick 2 ") + kDirs[n - 31];
    if (n >= 36 && n <= 43) return "Joystick 2 Button " + std::to_string(n - 35);
    if (n >= 50 && n <= 58) return kGlobal[n - 50];
    if (n == 60) return "Mouse Wheel Up";
    if (n == 61) return "Mouse Wheel Down";
    return "<unknown>";
}

std::string OtherName(int32_t n) {
    static const char* const kFirst[] = {
        "Outside Room", "Intersect Boundary", "Game Start",    "Game End",    "Room Start",
        "Room End",     "No More Lives",      "Animation End", "End Of Path", "No More Health"};
    if (n >= 0 && n <= 9) return kFirst[n];
    if (n >= 10 && n <= 25) return "User Defined " + std::to_string(n - 10);
    if (n == 30) return "Close Button";
    if (n >= 40 && n <= 47) return "Outside View " + std::to_string(n - 40);
    if (n >= 50 && n <= 57) return "Boundary View " + std::to_string(n - 50);
    return "<unknown>";
}

// The constants of the kinds and of the numbers that have names, from the event lists.
#define ZV_EVENT_CONSTANT(Enum, name, value, ...) {"ev_" #name, value},
const RConstantEntry kEventConstants[] = {
    ZV_EVENT_KINDS(ZV_EVENT_CONSTANT)         //
    ZV_EVENT_MOUSE_NUMBERS(ZV_EVENT_CONSTANT) //
    ZV_EVENT_OTHER_NUMBERS(ZV_EVENT_CONSTANT) //
    ZV_EVENT_STEP_NUMBERS(ZV_EVENT_CONSTANT)  //
};
#undef ZV_EVENT_CONSTANT

} // namespace

ZV_CONSTANT_FAMILY(Events, kEventConstants);

std::string Event_Name(int32_t kind, int32_t number) {
    switch (kind) {
    case EV_CREATE:
        return "Create Event";
    case EV_DESTROY:
        return "Destroy Event";
    case EV_ALARM:
        return "Alarm Event for alarm " + std::to_string(number);
    case EV_STEP: {
        const char* step = number == 0 ? "" : number == 1 ? "Begin" : number == 2 ? "End" : "<unknown>";
        return std::string(step) + " Step Event";
    }
    case EV_COLLISION:
        return "Collision Event with object " + (Object_Table().Exists(number)
                                                     ? Object_Table().names[size_t(number)]
                                                     : std::string("<undefined>"));
    case EV_KEYBOARD:
        return "Keyboard Event for " + KeyName(number) + " Key";
    case EV_MOUSE:
        return "Mouse Event for " + MouseName(number);
    case EV_OTHER:
        return "Other Event: " + OtherName(number);
    case EV_DRAW:
        return "Draw Event";
    case EV_KEYPRESS:
        return "Key Press Event for " + KeyName(number) + " Key";
    case EV_KEYRELEASE:
        return "Key Release Event for " + KeyName(number) + " Key";
    case EV_TRIGGER:
        return "Trigger Event: " + Trigger_Name(number);
    default:
        return "<Unknown Event>";
    }
}
