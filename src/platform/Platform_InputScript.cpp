// The input script: a line-based list of input events by frame, played through the input sink so
// that a headless run gets the same input every time.
#include "platform/Platform_InputScript.h"
#include "platform/Platform_Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <deque>
#include <fstream>
#include <iterator>

namespace {

struct KeyNameEntry {
    const char* name;
    int32_t key;
};

// The first name listed for a code is its canonical one.
constexpr KeyNameEntry kKeyNames[] = {
    {"backspace", 8},  {"tab", 9},         {"clear", 12},       {"enter", 13},     {"return", 13},
    {"shift", 16},     {"control", 17},    {"ctrl", 17},        {"alt", 18},       {"pause", 19},
    {"capslock", 20},  {"escape", 27},     {"esc", 27},         {"space", 32},     {"pageup", 33},
    {"pagedown", 34},  {"end", 35},        {"home", 36},        {"left", 37},      {"up", 38},
    {"right", 39},     {"down", 40},       {"printscreen", 44}, {"insert", 45},    {"delete", 46},
    {"lwin", 91},      {"rwin", 92},       {"menu", 93},        {"multiply", 106}, {"add", 107},
    {"subtract", 109}, {"decimal", 110},   {"divide", 111},     {"numlock", 144},  {"scrolllock", 145},
    {"lshift", 160},   {"rshift", 161},    {"lcontrol", 162},   {"rcontrol", 163}, {"lalt", 164},
    {"ralt", 165},     {"semicolon", 186}, {"equals", 187},     {"comma", 188},    {"minus", 189},
    {"period", 190},   {"slash", 191},     {"backquote", 192},  {"lbracket", 219}, {"backslash", 220},
    {"rbracket", 221}, {"quote", 222},
};

// Lowercases ASCII letters only. Each char is cast to unsigned char before std::tolower, so bytes
// of UTF-8 text are passed as valid values and come back unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Succeeds only when from_chars consumes the whole view. "12x", "" and a value that overflows T
// all fail. So does a leading '+' or space, since from_chars accepts neither, while "-5" parses
// into a signed T.
template <class T> bool ParseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Newline is not listed because the parser splits lines on '\n' first; '\r' is included so that
// CRLF files trim cleanly.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word; rest keeps what follows it, trimmed.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t n = 0;
    while (n < rest.size() && !IsSpace(rest[n])) ++n;
    std::string_view word = rest.substr(0, n);
    rest = Trim(rest.substr(n));
    return word;
}

// Checks only the byte structure. A lead byte's top bits give its continuation count, for example
// C3 (110xxxxx) needs one. A stray continuation byte or a lead of F8 and above maps to 4 and
// fails, as does a sequence cut off by the end.
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        if (extra == 4 || i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Escapes keep edge spaces and control characters writable on one line.
bool Unescape(std::string_view in, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // Steps onto the character after the backslash; a lone backslash at the end is an error
        // rather than a literal.
        if (++i == in.size()) {
            error = "a backslash ends the line";
            return false;
        }
        switch (in[i]) {
        case '\\':
            out += '\\';
            break;
        case 's':
            out += ' ';
            break;
        case 'b':
            out += '\b';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 'u': {
            size_t close = in.find('}', i);
            uint32_t c = 0;
            if (i + 1 >= in.size() || in[i + 1] != '{' || close == std::string_view::npos) {
                error = "\\u must be followed by {hex digits}";
                return false;
            }
            std::string_view hex = in.substr(i + 2, close - i - 2);
            auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), c, 16);
            // Surrogate halves and values past U+10FFFF are refused because they are not Unicode
            // scalar values; an empty "{}" is refused too.
            if (hex.empty() || ec != std::errc() || ptr != hex.data() + hex.size() || c > 0x10FFFF ||
                (c >= 0xD800 && c <= 0xDFFF)) {
                error = "bad character number in \\u{...}";
                return false;
            }
            Utf8_Append(out, c);
            // Leaves i on the '}' so the loop's ++i resumes after it.
            i = close;
            break;
        }
        default:
            error = std::string("unknown escape \\") + in[i];
            return false;
        }
    }
    return true;
}

// Accepts a name in any case or the digits 1-3, and writes button only on success.
bool ParseButton(std::string_view word, int32_t& button) {
    std::string w = Lower(word);
    if (w == "left" || w == "1")
        button = 1;
    else if (w == "right" || w == "2")
        button = 2;
    else if (w == "middle" || w == "3")
        button = 3;
    else
        return false;
    return true;
}

// The position in this list is the axis number stored in b: "x" is 0 and "v" is 5.
constexpr const char* kJoyAxes[] = {"x", "y", "z", "r", "u", "v"};

// joy N plug | unplug | <axis> P | button B down|up | pov P|centre
bool ParseJoystick(std::string_view rest, InputScriptEvent e, std::vector<InputScriptEvent>& out,
                   std::string& error) {
    std::string_view number = NextWord(rest);
    if (number != "1" && number != "2") {
        error = "joy must be followed by the joystick number 1 or 2";
        return false;
    }
    // number is known to be "1" or "2" here, so the digit arithmetic yields 1 or 2.
    e.a = number[0] - '0';
    std::string what = Lower(NextWord(rest));
    // Reads the next word as a position 0-65535. Only for the POV does "centre" or "center" stand
    // for the centred value, which lies above that range.
    auto position = [&](int32_t& value, bool centreAllowed) {
        std::string word = Lower(NextWord(rest));
        if (centreAllowed && (word == "centre" || word == "center")) {
            value = int32_t(kJoystickPovCentred);
            return true;
        }
        return ParseNumber(std::string_view(word), value) && value >= 0 && value <= 65535;
    };
    if (what == "plug" || what == "unplug") {
        e.kind = what == "plug" ? InputScriptKind::JoyPlug : InputScriptKind::JoyUnplug;
    } else if (what == "button") {
        std::string how;
        // The up/down word is read only when the button number is valid, so both failures share
        // one message.
        bool ok = ParseNumber(NextWord(rest), e.b) && e.b >= 1 && e.b <= 32;
        if (ok) how = Lower(NextWord(rest));
        if (!ok || (how != "down" && how != "up")) {
            error = "joy button needs a button number 1-32 and down or up";
            return false;
        }
        e.kind = InputScriptKind::JoyButton;
        e.c = how == "down" ? 1 : 0;
    } else if (what == "pov") {
        if (!position(e.c, true)) {
            error = "joy pov needs a whole number 0-65535 (hundredths of a degree) or centre";
            return false;
        }
        e.kind = InputScriptKind::JoyPov;
    } else {
        // Any other word is tried as an axis name; what is lowercased, so "X" works too.
        auto axis = std::find(std::begin(kJoyAxes), std::end(kJoyAxes), what);
        if (axis == std::end(kJoyAxes)) {
            error = "joy " + std::string(number) +
                    " must be followed by plug, unplug, x, y, z, r, u, v, button or pov";
            return false;
        }
        if (!position(e.c, false)) {
            error = "joy " + what + " needs a position 0-65535";
            return false;
        }
        e.kind = InputScriptKind::JoyAxis;
        // The axis index, for example "u" gives 4.
        e.b = int32_t(axis - std::begin(kJoyAxes));
    }
    // Words left after a complete joystick command make the line fail rather than being ignored.
    if (!rest.empty()) {
        error = "unexpected \"" + std::string(rest) + "\"";
        return false;
    }
    out.push_back(std::move(e));
    return true;
}

// Parses one event line (not a frame line) into one or two events.
bool ParseEvent(std::string_view line, InputScriptEvent base, std::vector<InputScriptEvent>& out,
                std::string& error) {
    std::string_view rest = line;
    std::string verb = Lower(NextWord(rest));
    // c stays as in base (0); only the joystick commands set it.
    auto push = [&](InputScriptKind kind, int32_t a = 0, int32_t b = 0) {
        InputScriptEvent e = base;
        e.kind = kind;
        e.a = a;
        e.b = b;
        out.push_back(std::move(e));
    };
    auto noMore = [&]() {
        if (rest.empty()) return true;
        error = "unexpected \"" + std::string(rest) + "\"";
        return false;
    };
    if (verb == "key") {
        std::string how = Lower(NextWord(rest));
        std::string_view name = NextWord(rest);
        int32_t key = Platform_KeyFromName(name);
        // The key name is looked up before this check, but the order of the messages puts a wrong
        // down/up/press word first.
        if (how != "down" && how != "up" && how != "press") {
            error = "key must be followed by down, up or press";
            return false;
        }
        if (key <= 0) {
            error = "unknown key \"" + std::string(name) + "\"";
            return false;
        }
        if (!noMore()) return false;
        // "press" pushes KeyDown then KeyUp, both in the same frame, so they are delivered in that
        // order.
        if (how != "up") push(InputScriptKind::KeyDown, key);
        if (how != "down") push(InputScriptKind::KeyUp, key);
        return true;
    }
    // The text is the whole rest of the line, not a word, so inner spaces survive. Only the edges
    // are trimmed, and \s escapes keep them.
    if (verb == "text" || verb == "answer") {
        InputScriptEvent e = base;
        e.kind = verb == "text" ? InputScriptKind::Text : InputScriptKind::Answer;
        if (!Unescape(rest, e.text, error)) return false;
        if (!ValidUtf8(e.text)) {
            error = "the text is not valid UTF-8";
            return false;
        }
        // An answer may be empty; typed text may not.
        if (e.kind == InputScriptKind::Text && e.text.empty()) {
            error = "text needs characters";
            return false;
        }
        out.push_back(std::move(e));
        return true;
    }
    if (verb == "mouse") {
        std::string how = Lower(NextWord(rest));
        if (how == "move") {
            int32_t x = 0, y = 0;
            // x and y are signed, so negative coordinates parse.
            if (!ParseNumber(NextWord(rest), x) || !ParseNumber(NextWord(rest), y)) {
                error = "mouse move needs two whole numbers x y";
                return false;
            }
            if (!noMore()) return false;
            push(InputScriptKind::MouseMove, x, y);
            return true;
        }
        int32_t button = 0;
        if (how != "down" && how != "up" && how != "click") {
            error = "mouse must be followed by move, down, up or click";
            return false;
        }
        if (!ParseButton(NextWord(rest), button)) {
            error = "mouse button must be left, right or middle";
            return false;
        }
        if (!noMore()) return false;
        // "click" falls through both tests and pushes a down then an up.
        if (how != "up") push(InputScriptKind::MouseDown, button);
        if (how != "down") push(InputScriptKind::MouseUp, button);
        return true;
    }
    if (verb == "wheel") {
        std::string how = Lower(NextWord(rest));
        if (how != "up" && how != "down") {
            error = "wheel must be followed by up or down";
            return false;
        }
        if (!noMore()) return false;
        push(InputScriptKind::Wheel, how == "up" ? 1 : -1);
        return true;
    }
    if (verb == "close") {
        if (!noMore()) return false;
        push(InputScriptKind::Close);
        return true;
    }
    if (verb == "focus") {
        std::string how = Lower(NextWord(rest));
        if (how != "lost" && how != "gained") {
            error = "focus must be followed by lost or gained";
            return false;
        }
        if (!noMore()) return false;
        push(InputScriptKind::Focus, how == "gained" ? 1 : 0);
        return true;
    }
    if (verb == "joy") return ParseJoystick(rest, base, out, error);
    error = "unknown command \"" + verb + "\"";
    return false;
}

} // namespace

// Examples: "vk_F5" becomes "f5", which gives 116. "05" gives 5, "7" gives 55 (the digit key),
// "numpad3" gives 99, and "" or "vk_" gives -1.
int32_t Platform_KeyFromName(std::string_view name) {
    std::string n = Lower(name);
    if (n.rfind("vk_", 0) == 0) n.erase(0, 3);
    if (n.empty()) return -1;
    if (std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // A lone digit names the digit key; longer numbers are codes.
        if (n.size() == 1) return n[0];
        int32_t code = 0;
        if (!ParseNumber(std::string_view(n), code) || code < 1 || code > 255) return -1;
        return code;
    }
    // Letters map to 65..90; a lone "f" ends here as the F key.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return n[0] - 'a' + 65;
    // f1..f24 map to 112..135. "f0", "f25" or "fx" fall through to the name table and then to -1.
    if (n.size() >= 2 && n[0] == 'f') {
        int32_t f = 0;
        if (ParseNumber(std::string_view(n).substr(1), f) && f >= 1 && f <= 24) return 111 + f;
    }
    // Only "numpad" followed by exactly one digit, giving 96..105.
    if (n.rfind("numpad", 0) == 0 && n.size() == 7 && n[6] >= '0' && n[6] <= '9') return 96 + (n[6] - '0');
    for (const KeyNameEntry& e : kKeyNames)
        if (n == e.name) return e.key;
    return -1;
}

// The range tests come before the table, so letters, digits, F keys and numpads get the forms
// Platform_KeyFromName reads back. For codes listed twice, the first table entry wins, so 13 is
// "enter".
std::string Platform_KeyName(int32_t key) {
    if (key >= 65 && key <= 90) return std::string(1, static_cast<char>('a' + key - 65));
    if (key >= 48 && key <= 57) return std::string(1, static_cast<char>(key));
    if (key >= 112 && key <= 135) return std::string("f").append(std::to_string(key - 111));
    if (key >= 96 && key <= 105) return std::string("numpad").append(std::to_string(key - 96));
    for (const KeyNameEntry& e : kKeyNames)
        if (e.key == key) return e.name;
    // Two digits at least, since a single digit names a digit key.
    return std::string(key >= 0 && key < 10 ? "0" : "").append(std::to_string(key));
}

// Lines are read one by one. frame stays -1 until the first frame line, so any event before it is
// an error. Frame numbers must not decrease, though one may repeat.
bool Platform_InputScriptParse(std::string_view text, std::vector<InputScriptEvent>& events,
                               std::string& error) {
    events.clear();
    int64_t frame = -1;
    int32_t lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        // Trimming also drops the '\r' of a CRLF line ending.
        std::string_view line = Trim(text.substr(pos, end - pos));
        // Moves past the newline; a last line without one ends the loop because pos passes the
        // size.
        pos = end + 1;
        ++lineNo;
        // Blank and '#' lines still advance lineNo, so error numbers match the file.
        if (line.empty() || line[0] == '#') continue;
        std::string problem;
        std::string_view rest = line;
        std::string first = Lower(NextWord(rest));
        if (first == "frame") {
            int64_t n = -1;
            std::string_view number = NextWord(rest);
            // "frame 10 x" fails because rest must be empty after the number.
            if (!ParseNumber(number, n) || n < 0 || !rest.empty()) {
                problem = "frame needs one whole number 0 or more";
            } else if (n < frame) {
                problem = "frame " + std::to_string(n) + " comes after frame " + std::to_string(frame);
            } else {
                frame = n;
            }
        } else if (frame < 0) {
            problem = "an event before the first frame line";
        } else {
            InputScriptEvent base;
            base.frame = frame;
            base.line = lineNo;
            // The bool result is not needed: every failing path fills problem, and its emptiness
            // is tested below.
            ParseEvent(line, base, events, problem);
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNo) + ": " + problem;
            // On any error no partial list is handed back.
            events.clear();
            return false;
        }
    }
    return true;
}

// Binary mode passes the bytes through as they are; the parser's trimming deals with CRLF.
bool Platform_InputScriptLoad(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only bad() counts as failure, since reaching end of file sets eof and fail as a matter of
    // course.
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<InputScriptEvent> events;
    if (!Platform_InputScriptParse(text, events, error)) {
        error = path + ": " + error;
        return false;
    }
    // The active script is replaced only after a successful parse; on failure the one playing is
    // left as it was.
    Platform_InputScriptSet(std::move(events));
    return true;
}

namespace {

// The player's state: one script at a time for the process, like the window it plays into.
struct InputScriptPlayer {
    bool playing = false;
    bool focused = true; // focus as the script says
    std::vector<InputScriptEvent> events;
    // Index of the first event not yet delivered; events before it have been applied.
    size_t next = 0;
    // Answers wait here in delivery order until a dialog takes them with Platform_TakeAnswer.
    std::deque<std::string> answers;
    // Keys and mouse buttons (by virtual-key code) held according to the script.
    bool held[256] = {};
    // Joysticks 1 and 2 as the script sets them; while a script plays only plugged ones exist.
    struct Joystick {
        bool plugged = false;
        PlatformJoystickState state;
    };
    // Joystick N lives at index N - 1.
    Joystick joysticks[2];
};

// A function-local static, created on first use.
InputScriptPlayer& Player() {
    static InputScriptPlayer player;
    return player;
}

// Virtual-key codes of the mouse buttons 1 left, 2 right, 3 middle.
int32_t ButtonKey(int32_t button) {
    return button == 1 ? 1 : button == 2 ? 2 : button == 3 ? 4 : 0;
}

// Any event other than an unplug also plugs the stick. For example, "joy 2 x 100" on an unplugged
// stick 2 plugs it and sets axis 0 to 100. An unplug resets the stick to a fresh default state.
void ApplyJoystick(InputScriptPlayer& p, const InputScriptEvent& ev) {
    if (ev.a != 1 && ev.a != 2) return;
    InputScriptPlayer::Joystick& j = p.joysticks[ev.a - 1];
    if (ev.kind == InputScriptKind::JoyUnplug) {
        j = InputScriptPlayer::Joystick{};
        return;
    }
    j.plugged = true;
    switch (ev.kind) {
    case InputScriptKind::JoyAxis:
        if (ev.b >= 0 && ev.b < 6) j.state.axis[ev.b] = uint32_t(std::clamp(ev.c, 0, 65535));
        break;
    case InputScriptKind::JoyButton:
        if (ev.b >= 1 && ev.b <= 32) {
            // Button 1 is bit 0 and button 32 is bit 31; the range test keeps the shift inside 32
            // bits.
            uint32_t bit = 1u << (ev.b - 1);
            j.state.buttons = ev.c ? j.state.buttons | bit : j.state.buttons & ~bit;
        }
        break;
    case InputScriptKind::JoyPov:
        j.state.pov = uint32_t(std::clamp(ev.c, 0, 65535));
        break;
    default:
        break;
    }
}

// What the player keeps of an event; the rest is the backend's to deliver.
void Apply(InputScriptPlayer& p, const InputScriptEvent& ev) {
    switch (ev.kind) {
    case InputScriptKind::KeyDown:
    case InputScriptKind::KeyUp:
        // The mask keeps the index inside held even for a code outside 0-255.
        p.held[ev.a & 0xFF] = ev.kind == InputScriptKind::KeyDown;
        break;
    case InputScriptKind::MouseDown:
    case InputScriptKind::MouseUp:
        p.held[ButtonKey(ev.a)] = ev.kind == InputScriptKind::MouseDown;
        break;
    case InputScriptKind::Focus:
        p.focused = ev.a != 0;
        break;
    case InputScriptKind::Answer:
        p.answers.push_back(ev.text);
        break;
    case InputScriptKind::JoyPlug:
    case InputScriptKind::JoyUnplug:
    case InputScriptKind::JoyAxis:
    case InputScriptKind::JoyButton:
    case InputScriptKind::JoyPov:
        ApplyJoystick(p, ev);
        break;
    default:
        break;
    }
}

} // namespace

// Starts a script from a clean state: focused, no keys or buttons held, no pending answers, both
// joysticks unplugged.
void Platform_InputScriptSet(std::vector<InputScriptEvent> events) {
    InputScriptPlayer& p = Player();
    p.playing = true;
    p.focused = true;
    p.events = std::move(events);
    p.next = 0;
    p.answers.clear();
    std::fill(std::begin(p.held), std::end(p.held), false);
    std::fill(std::begin(p.joysticks), std::end(p.joysticks), InputScriptPlayer::Joystick{});
}

// Real input takes over again once playing is false. Queued answers and scripted joysticks are
// dropped with the events.
void Platform_InputScriptClear() {
    InputScriptPlayer& p = Player();
    p.playing = false;
    p.events.clear();
    p.next = 0;
    p.answers.clear();
    std::fill(std::begin(p.joysticks), std::end(p.joysticks), InputScriptPlayer::Joystick{});
}

bool Platform_InputScripted() {
    return Player().playing;
}

// False when no script plays, even if events were left.
bool Platform_InputScriptPending() {
    const InputScriptPlayer& p = Player();
    return p.playing && p.next < p.events.size();
}

// First in, first out: answers are used in the order the script delivered them.
bool Platform_TakeAnswer(std::string& answer) {
    InputScriptPlayer& p = Player();
    if (p.answers.empty()) return false;
    answer = std::move(p.answers.front());
    p.answers.pop_front();
    return true;
}

// Hands out at most one due event per call and applies it to the player's state before returning
// it. The caller loops until false. Example: with events at frames 0, 0 and 5, a call at frame 3
// yields two events and then false.
bool InputScript_NextDue(int64_t frame, InputScriptEvent& event) {
    InputScriptPlayer& p = Player();
    if (!p.playing || p.next >= p.events.size() || p.events[p.next].frame > frame) return false;
    event = p.events[p.next++];
    Apply(p, event);
    return true;
}

// Keys outside 0-255 are never held. The generic shift, control and alt codes 16-18 also count as
// held when either side is: 16 checks 160/161, 17 checks 162/163 and 18 checks 164/165.
bool InputScript_KeyHeld(int32_t key) {
    const InputScriptPlayer& p = Player();
    if (key < 0 || key > 255) return false;
    if (p.held[key]) return true;
    if (key >= 16 && key <= 18) return p.held[160 + 2 * (key - 16)] || p.held[161 + 2 * (key - 16)];
    return false;
}

// The value from the last scripted Focus event, true since the script was set if none came.
bool InputScript_Focused() {
    return Player().focused;
}

// Null for an id other than 1 or 2 or for an unplugged stick. Otherwise the pointer refers into
// the shared player state and reflects later script events.
const PlatformJoystickState* InputScript_Joystick(int32_t id) {
    InputScriptPlayer& p = Player();
    if ((id != 1 && id != 2) || !p.joysticks[id - 1].plugged) return nullptr;
    return &p.joysticks[id - 1].state;
}
