// Event names as error headings show them, and the ev_ constants.
#include "core/Resource_Table.h"
#include "script/Code_Function.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Trigger_Class.h"
#include "world/World_Run.h"

namespace {

// Builds the key part of a heading from a key code. Codes listed in the switch get a fixed name.
// Codes 48–57 and 65–90 become their own character followed by "-key", so 65 gives "A-key". Codes
// 96–105 give "Keypad 0" to "Keypad 9". Codes 112–123 give F1 to F12, since 112 − 111 = 1. Any
// other code gives "<unknown>".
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

struct RNumberHeading {
    int32_t number;
    const char* heading; // null: no heading of its own
};

// Keeps only the value and heading columns of each row, so each table holds its list's rows in
// list order.
#define ZV_NUMBER_HEADING(Enum, name, value, heading) {value, heading},
const RNumberHeading kStepHeadings[] = {ZV_EVENT_STEP_NUMBERS(ZV_NUMBER_HEADING)};
const RNumberHeading kMouseHeadings[] = {ZV_EVENT_MOUSE_NUMBERS(ZV_NUMBER_HEADING)};
const RNumberHeading kOtherHeadings[] = {ZV_EVENT_OTHER_NUMBERS(ZV_NUMBER_HEADING)};
#undef ZV_NUMBER_HEADING

// Searches in order and stops at the first match, so a duplicated number resolves to its first
// row. It returns null both when nothing matches and when the matching row has no heading.
template <size_t N> const char* FindHeading(const RNumberHeading (&list)[N], int32_t n) {
    for (const RNumberHeading& h : list)
        if (h.number == n) return h.heading;
    return nullptr;
}

std::string StepName(int32_t n) {
    const char* heading = FindHeading(kStepHeadings, n);
    return heading ? heading : "<unknown>";
}

std::string MouseName(int32_t n) {
    const char* heading = FindHeading(kMouseHeadings, n);
    return heading ? heading : "<unknown>";
}

std::string OtherName(int32_t n) {
    // Rows with their own heading come first. After them come two ranges, each kRoomViews wide and
    // starting at its VIEW0 constant, with the view counted from 0. For example,
    // EV_OTHER_OUTSIDE_VIEW0 + 2 gives "Outside View 2".
    if (const char* heading = FindHeading(kOtherHeadings, n)) return heading;
    if (n >= EV_OTHER_OUTSIDE_VIEW0 && n < EV_OTHER_OUTSIDE_VIEW0 + kRoomViews)
        return "Outside View " + std::to_string(n - EV_OTHER_OUTSIDE_VIEW0);
    if (n >= EV_OTHER_BOUNDARY_VIEW0 && n < EV_OTHER_BOUNDARY_VIEW0 + kRoomViews)
        return "Boundary View " + std::to_string(n - EV_OTHER_BOUNDARY_VIEW0);
    return "<unknown>";
}

// Used for kinds whose heading carries no number, so only the before and after texts remain.
std::string NoNumber(int32_t) {
    return {};
}
std::string Number(int32_t n) {
    return std::to_string(n);
}
// Indexes names only after Exists has accepted n, so a negative or absent object reads as
// "<undefined>".
std::string ObjectName(int32_t n) {
    return Object_Table().Exists(n) ? Object_Table().names[size_t(n)] : std::string("<undefined>");
}
std::string TriggerName(int32_t n) {
    return Trigger_Name(n);
}

// The constants of the kinds and of the numbers that have names, from the event lists.
#define ZV_EVENT_CONSTANT(Enum, name, value, ...) {"ev_" #name, value},
// Each row of the four lists becomes a constant named "ev_" plus the row's name, holding the row's
// value. The order is kinds, mouse, other, then step.
const RConstantEntry kEventConstants[] = {
    ZV_EVENT_KINDS(ZV_EVENT_CONSTANT)         //
    ZV_EVENT_MOUSE_NUMBERS(ZV_EVENT_CONSTANT) //
    ZV_EVENT_OTHER_NUMBERS(ZV_EVENT_CONSTANT) //
    ZV_EVENT_STEP_NUMBERS(ZV_EVENT_CONSTANT)  //
};
#undef ZV_EVENT_CONSTANT

} // namespace

ZV_CONSTANT_FAMILY(Events, kEventConstants);

// Each kind in ZV_EVENT_KINDS becomes a case that joins the row's before text, the row's
// numberName function applied to number, and the row's after text. The listsTop column is not used
// here. A kind outside the list gives "<Unknown Event>".
std::string Event_Name(int32_t kind, int32_t number) {
    switch (kind) {
#define ZV_HEADING(Enum, name, value, listsTop, before, numberName, after)                                   \
    case EV_##Enum:                                                                                          \
        return before + numberName(number) + after;
        ZV_EVENT_KINDS(ZV_HEADING)
#undef ZV_HEADING
    default:
        return "<Unknown Event>";
    }
}
