// The debug window's state and texts. Instances, their variables and the built-in values are read
// through the script engine's registry and its instance handles, so the ui needs nothing of the world.
#include "ui/Debug_Main.h"

#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "platform/Platform_Utf8.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Script_Instances.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Class.h"
#include "ui/UI_Texts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

// Every Debug_ function reads and writes this one object kept in the run state, so the window, the
// main loop and a headless run all see the same watches, panels and texts.
DebugState& Debug_State() {
    return g_Run->Get<DebugState>();
}

namespace {

// The tolerance is absolute: 2.9999999999999 counts as 3, but near-integers far above 1e4 usually
// fail it, because their rounding error exceeds 1e-12.
bool NearInteger(double v) {
    return std::fabs(v - std::round(v)) < 1e-12;
}

// 400 characters hold the 309 integer digits of the largest double plus a sign, the point and up
// to 10 decimals; snprintf would cut anything longer.
std::string Fixed(double v, int decimals) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A built-in variable read through its table entry; a real 0 when no family registered it.
RValue Builtin(CInstance* inst, const char* name) {
    RValue v;
    int32_t id = Variable_BuiltinId(name);
    // A null instance (no world) or an unknown name leaves the value as it was constructed.
    if (inst && id >= 0) Variable_ReadInstance(inst, id, 0, v);
    return v;
}

// A built-in function called by name with real arguments; a real 0 when it is not registered.
RValue CallBuiltin(CInstance* self, const char* name, std::initializer_list<double> args) {
    RValue result;
    FunctionRoutine fn = Function_Builtin(name);
    if (!fn) return result;
    RValue slots[kMaxArgs];
    int32_t n = 0;
    for (double a : args) slots[n++] = RValue(a);
    // The same instance is passed as both self and other.
    fn(self, self, n, result, slots);
    return result;
}

// Rule(32) gives 32 underscores and a CR LF; it separates the groups of lines in the information
// texts.
std::string Rule(size_t n) {
    return std::string(n, '_') + "\r\n";
}

// Lines come out in the order of the list, each name read from the given instance.
void Lines(std::string& out, CInstance* inst, std::initializer_list<const char*> names) {
    for (const char* n : names) out += Debug_InfoLine(n, Debug_ValueText(Builtin(inst, n)));
}

// User variables are listed in the order the list holds them, each named through its index and
// shown by its simple value.
void UserLines(std::string& out, const CVariableList& list) {
    for (const RVariable& var : list.v_vars)
        out += Debug_InfoLine(Variable_Name(var.ind), Debug_ValueText(var.simplevalue));
}

// A null pointer counts as not live, so callers can pass Instance_At results straight in.
bool Live(CInstance* inst) {
    return inst && Instance_IsLive(*inst);
}

// The whole string must be a decimal integer that fits: "12" gives 12, while "12a", " 12", "+12",
// "" and overflowing numbers fail; "-5" is accepted.
bool ParseInt(const std::string& s, int32_t& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

} // namespace

// Traces: 0.5 is not near an integer, but 0.5*100 = 50 is, so it shows "0.50"; 0.125 needs scale
// 10000 and shows "0.1250"; 1/3 never fits and shows "0.3333333333".
std::string Debug_ValueText(const RValue& v) {
    if (v.IsString()) return v.StdStr();
    double x = v.val;
    if (NearInteger(x)) {
        double r = std::round(x);
        // Mapping r == 0 to 0.0 turns a negative zero (such as -1e-13 rounded) into "0" instead of
        // "-0".
        return Fixed(r == 0 ? 0.0 : r, 0);
    }
    // Scale grows to 100, 1e4, 1e6 and 1e8 as decimals go 2, 4, 6 and 8.
    double scale = 1;
    for (int decimals = 2; decimals <= 8; decimals += 2) {
        scale *= 100;
        if (NearInteger(x * scale)) return Fixed(x, decimals);
    }
    return Fixed(x, 10);
}

// "x" becomes "x:" plus 18 spaces and then the value; a name of 19 or more characters gets no
// padding and its value follows the colon directly.
std::string Debug_InfoLine(std::string_view name, std::string_view value) {
    std::string line(name);
    line += ':';
    if (line.size() < 20) line.append(20 - line.size(), ' ');
    line.append(value);
    line += "\r\n";
    // NULs are removed after joining, so they vanish from both the name and the value.
    std::erase(line, '\0');
    return line;
}

// The temporary instance only supplies a self for reading built-ins; the text is three groups of
// built-ins, each closed by a rule, then the globals.
std::string Debug_GlobalText() {
    CTempInstance temp;
    CInstance* t = temp.Get();
    std::string out;
    Lines(out, t,
          {"mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey",
           "keyboard_lastchar", "keyboard_string"});
    out += Rule(32);
    Lines(out, t,
          {"score", "lives", "health", "room", "room_width", "room_height", "room_speed", "room_persistent",
           "cursor_sprite"});
    out += Rule(32);
    Lines(out, t,
          {"working_directory", "temp_directory", "program_directory", "secure_mode", "error_occurred",
           "error_last"});
    out += Rule(32);
    UserLines(out, Variable_Globals());
    return out;
}

// The `!found` test stops the scan at the first match, so with several matching instances the
// earliest in instance order is shown.
std::string Debug_LocalText(int32_t id, const std::string& name) {
    CInstance* found = nullptr;
    for (int32_t p = 0, n = Instance_Count(); p < n && !found; ++p) {
        CInstance* inst = Instance_At(p);
        if (!Live(inst)) continue;
        if (Instance_Id(*inst) == id ||
            CallBuiltin(inst, "object_get_name", {double(Instance_ObjectIndex(*inst))}).Str() == name)
            found = inst;
    }
    // When no live instance matches, the window shows the no-such-instance text instead of
    // variables.
    if (!found) return UIText::NoSuchInstance;
    std::string out;
    Lines(out, found,
          {"x", "y", "direction", "speed", "hspeed", "vspeed", "friction", "gravity", "gravity_direction"});
    out += Rule(32);
    Lines(out, found,
          {"id", "object_index", "sprite_index", "image_index", "image_single", "image_speed", "image_xscale",
           "image_yscale", "mask_index", "solid", "visible", "persistent", "depth"});
    out += Rule(32);
    Lines(out, found, {"path_index", "path_position", "path_orientation", "path_scale"});
    out += Rule(32);
    UserLines(out, Instance_Variables(*found));
    return out;
}

// Each row is right-aligned to widths 6, 14 and 14 to sit under the header; longer names push
// later columns to the right.
std::string Debug_InstancesText() {
    std::string out = "   Id     Object Name    Sprite Name\r\n" + Rule(36);
    for (int32_t p = 0, n = Instance_Count(); p < n; ++p) {
        CInstance* inst = Instance_At(p);
        if (!Live(inst)) continue;
        std::string object =
            CallBuiltin(inst, "object_get_name", {double(Instance_ObjectIndex(*inst))}).StdStr();
        // An instance without a sprite shows a blank rather than the name function's "<undefined>".
        double spriteIndex = Builtin(inst, "sprite_index").val;
        std::string sprite =
            spriteIndex < 0 ? "" : CallBuiltin(inst, "sprite_get_name", {spriteIndex}).StdStr();
        // snprintf cuts a row that would exceed 511 characters.
        char buf[512];
        std::snprintf(buf, sizeof buf, "%6d %14s %14s\r\n", Instance_Id(*inst), object.c_str(),
                      sprite.c_str());
        out += buf;
    }
    return out;
}

// An empty expression is ignored; the new watch's value stays empty until the refresh just after
// evaluates it.
void Debug_WatchAdd(const std::string& expression) {
    if (expression.empty()) return;
    Debug_State().watches.push_back({expression, ""});
    Debug_Refresh();
}

// With 3 watches, rows 0 to 2 are edited, row 3 adds a watch and row 4 or a negative row is
// ignored; an empty expression leaves an existing row unchanged rather than deleting it.
void Debug_WatchChange(int32_t row, const std::string& expression) {
    auto& w = Debug_State().watches;
    if (row < 0 || row > int32_t(w.size())) return;
    if (row == int32_t(w.size())) return Debug_WatchAdd(expression);
    if (expression.empty()) return;
    w[size_t(row)].expression = expression;
    Debug_Refresh();
}

// The grid's empty last row (row == size) cannot be deleted and is ignored.
void Debug_WatchDelete(int32_t row) {
    auto& w = Debug_State().watches;
    if (row < 0 || row >= int32_t(w.size())) return;
    w.erase(w.begin() + row);
    Debug_Refresh();
}

void Debug_WatchClear() {
    Debug_State().watches.clear();
    Debug_Refresh();
}

// Loaded lines are appended to the current watches instead of replacing them, and empty lines
// become watches too.
bool Debug_WatchLoad(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Dropping a trailing CR lets files written by Debug_WatchSave, with CR LF line ends, load
        // back with unchanged expressions.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Debug_State().watches.push_back({line, ""});
    }
    Debug_Refresh();
    return true;
}

bool Debug_WatchSave(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    for (const DebugWatch& w : Debug_State().watches) out << w.expression << "\r\n";
    // The result reflects the stream after all writes, so a failed write also yields false.
    return bool(out);
}

// The header selects Courier New as font 0 at size 20 half-points (10 pt); CR is dropped, LF
// becomes \par, and backslashes and braces are escaped.
std::string Debug_RichText(std::string_view text) {
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs20 ";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            ++i;
        } else if (c == '\n') {
            out += "\\par\n";
            ++i;
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
            ++i;
        } else if (c < 0x80) {
            out += char(c);
            ++i;
        } else {
            // Characters beyond ASCII as Unicode escapes (signed 16-bit units) with "?" for old readers.
            char32_t cp = Utf8_Next(text, i);
            auto unit = [&out](uint32_t u) { out += "\\u" + std::to_string(int16_t(uint16_t(u))) + '?'; };
            if (cp >= 0x10000) {
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                unit(cp);
            }
        }
    }
    return out + "}";
}

bool Debug_SaveInformation(const std::string& path, std::string_view text) {
    // The check is case-sensitive, so "NOTES.TXT" is saved as rich text.
    const bool plain = path.size() >= 4 && path.compare(path.size() - 4, 4, ".txt") == 0;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    if (plain)
        out << text;
    else
        out << Debug_RichText(text);
    return bool(out);
}

void Debug_RefreshMouse() {
    // The panel is cleared first, so it stays empty when there is no world or nothing lies under
    // the mouse.
    std::string& panel = Debug_State().panels[2];
    panel.clear();
    CTempInstance temp;
    if (!temp.Get()) return;
    double mx = Builtin(temp.Get(), "mouse_x").val, my = Builtin(temp.Get(), "mouse_y").val;
    // The last live instance in room order that holds the point, tested precisely.
    int32_t hit = -1;
    for (int32_t p = 0, n = Instance_Count(); p < n; ++p) {
        CInstance* inst = Instance_At(p);
        if (!Live(inst)) continue;
        int32_t id = Instance_Id(*inst);
        // Later matches overwrite earlier ones, so the last live instance in instance order that
        // holds the point wins.
        if (CallBuiltin(temp.Get(), "collision_point", {mx, my, double(id), 1, 0}).val == id) hit = id;
    }
    if (hit >= 0) panel = UIText::MouseId + std::to_string(hit);
}

void Debug_Refresh() {
    DebugState& st = Debug_State();
    CTempInstance temp;
    // Panels come first, then the mouse panel, then the watches and the open windows, so every
    // text reflects the same moment.
    st.panels[0] = std::to_string(Run_Global().FramesPerSecond) + " fps";
    st.panels[1] = Debug_ValueText(Builtin(temp.Get(), "instance_count")) + " inst";
    Debug_RefreshMouse();
    for (DebugWatch& w : st.watches) {
        if (!temp.Get()) break; // without a world there is nothing to evaluate with
        // Each watch is compiled anew on every refresh, so an edited expression needs no separate
        // step.
        CCode code(w.expression, true);
        if (!code.Compile()) {
            // The failed compile's error is cleared, and the watch shows the compile-error text
            // instead of a value.
            Code_ClearError();
            w.value = UIText::CompileError;
            continue;
        }
        RValue v;
        // The temporary instance is both self and other, as for executed code.
        code.ExecuteAndReport(temp.Get(), temp.Get(), v);
        w.value = Debug_ValueText(v);
    }
    if (st.showGlobal) st.globalText = Debug_GlobalText();
    for (DebugLocalWindow& l : st.locals)
        if (l.open) l.text = Debug_LocalText(l.id, l.name);
    if (st.showInstances) st.instancesText = Debug_InstancesText();
}

void Debug_Message(std::string_view text) {
    // Outside debug mode messages are dropped; in it, each one opens the Messages window and is
    // appended with a CR LF.
    if (!Run_Global().DebugMode) return; // no window to show it, so nothing to keep
    DebugState& st = Debug_State();
    st.showMessages = true;
    st.messagesText.append(text);
    st.messagesText += "\r\n";
}

bool Debug_ShowLocal(const std::string& answer) {
    DebugState& st = Debug_State();
    DebugLocalWindow* slot = nullptr;
    for (DebugLocalWindow& l : st.locals)
        if (!l.open) {
            slot = &l;
            break;
        }
    // A closed slot is reused before the list grows, so at most kDebugMaxLocalWindows (100)
    // windows exist.
    if (!slot) {
        if (int32_t(st.locals.size()) >= kDebugMaxLocalWindows) return false;
        slot = &st.locals.emplace_back();
    }
    int32_t id = -1;
    // An id never matches an object name: this one has characters no name is made of.
    std::string name = "##########";
    // "42" gives id 42 with the placeholder name; "obj_player" gives id -1 with that name.
    if (!ParseInt(answer, id)) {
        id = -1;
        name = answer;
    }
    *slot = {"Local Variables for " + answer, id, name, true, ""};
    Debug_Refresh();
    return true;
}

void Debug_ShowGlobal() {
    Debug_State().showGlobal = true;
    Debug_Refresh();
}

void Debug_ShowInstances() {
    Debug_State().showInstances = true;
    Debug_Refresh();
}

void Debug_ShowMessages() {
    Debug_State().showMessages = true;
}

bool Debug_CanRun() {
    return Run_Global().GameRunning && Run_Global().GamePaused;
}

bool Debug_CanPause() {
    return Run_Global().GameRunning && !Run_Global().GamePaused;
}

// Outside the paused state this does nothing.
void Debug_Run() {
    if (Debug_CanRun()) Run_Global().GamePaused = false;
}

void Debug_Pause() {
    if (Debug_CanPause()) Run_Global().GamePaused = true;
}

// Each press while paused adds one to the count, so several steps can queue before the main loop
// takes them.
void Debug_Step() {
    if (Debug_CanRun()) ++Debug_State().stepsRequested;
}

void Debug_Restart() {
    RunGlobal& rg = Run_Global();
    if (!rg.GameRunning) return;
    // Unpausing lets the main loop serve the restart request; a paused loop would leave it
    // waiting.
    rg.RoomChangeRequest = kRequestRestart;
    rg.GamePaused = false;
}

// A paused game is ended by the main loop when it sees the game no longer running; so is a running one.
void Debug_Stop() {
    RunGlobal& rg = Run_Global();
    if (!rg.GameRunning) return;
    // Both flags are cleared, so a paused game is not left marked paused after it ends.
    rg.GameRunning = false;
    rg.GamePaused = false;
}

void Debug_MainWindowKey(int32_t key, bool ctrl, bool alt) {
    if (!ctrl) return;
    // Ctrl+E asks for code whether or not Alt is held, so Ctrl+Alt+E asks as well; the letters are
    // compared in upper case.
    if (key == 'E') Debug_State().executeAsked = true;
    if (!alt) return;
    switch (key) {
    case 'R':
        return Debug_Run();
    case 'P':
        return Debug_Pause();
    case 'S':
        return Debug_Step();
    case 'N':
        return Debug_Restart();
    default:
        return;
    }
}

bool Debug_ExecuteCode(const std::string& code) {
    // The code is kept even when empty, so the next execute prompt proposes it; empty code
    // succeeds without running anything.
    Debug_State().lastCode = code;
    if (code.empty()) return true;
    // Runs as the library init code does: a bare instance as self and other, run-time errors reported.
    std::string compileError;
    // The compile error text is discarded; callers get only the success flag.
    return Code_RunLibraryInit(code, compileError);
}

bool Debug_SetSpeed(const std::string& answer) {
    int32_t speed = 0;
    int32_t id = Variable_BuiltinId("room_speed");
    CTempInstance temp;
    // Fails on a non-integer answer, a missing room_speed built-in or no world; "60" writes 60.0,
    // and negative integers pass the parse.
    if (!ParseInt(answer, speed) || id < 0 || !temp.Get()) return false;
    return Variable_WriteInstance(temp.Get(), id, 0, RValue(double(speed)));
}
