// Input capture: the window callbacks record keys, typed text, mouse buttons and the wheel here;
// the frame reads and clears the flags.
#include "core/Run_Global.h"
#include "core/Run_Clock.h"

// Resets all captured input, not just the edges Input_EndFrame drops. Held flags, the last key and
// button and the typed text go too, so a key still down reads as not held, and its next
// Input_KeyDown sets its pressed flag again.
void io_clear() {
    InputState& in = Run_Global().Input;
    in.keyboard_lastchar.clear();
    in.keyboard_string.clear();
    in.keyboard_key = 0;
    in.keyboard_lastkey = 0;
    in.KeyHeld.fill(0);
    in.KeyPressed.fill(0);
    in.KeyReleased.fill(0);
    in.mouse_button = 0;
    in.mouse_lastbutton = 0;
    in.MouseHeld.fill(0);
    in.MousePressed.fill(0);
    in.MouseReleased.fill(0);
    in.WheelUp = in.WheelDown = false;
}

// Must run before input is captured: the zero-filled map would record every key as code 0.
void Input_ResetKeyMap() {
    InputState& in = Run_Global().Input;
    for (int i = 0; i < 256; ++i) in.KeyMap[i] = i;
}

void Input_SetKeyMap(int32_t key, int32_t recordedAs) {
    // Out-of-range values on either side leave the map unchanged, so every stored entry stays
    // within 0-255.
    if (key < 0 || key > 255 || recordedAs < 0 || recordedAs > 255) return;
    Run_Global().Input.KeyMap[size_t(key)] = recordedAs;
}

int32_t Input_GetKeyMap(int32_t key) {
    if (key < 0 || key > 255) return 0;
    return Run_Global().Input.KeyMap[size_t(key)];
}

void Input_ClearKey(int32_t key) {
    if (key < 0 || key > 255) return;
    InputState& in = Run_Global().Input;
    in.KeyHeld[size_t(key)] = in.KeyPressed[size_t(key)] = in.KeyReleased[size_t(key)] = 0;
}

void Input_ClearButton(int32_t button) {
    InputState& in = Run_Global().Input;
    // Any button (-1) clears all three.
    const int32_t first = button == -1 ? 1 : button, last = button == -1 ? 3 : button;
    // Button 0 or 4 gives first 0 or last 4 and returns here; -1 walks buttons 1 to 3.
    if (first < 1 || last > 3) return;
    for (int32_t b = first; b <= last; ++b)
        in.MouseHeld[size_t(b)] = in.MousePressed[size_t(b)] = in.MouseReleased[size_t(b)] = 0;
}

namespace {

// Encodes in one to four bytes by range. E.g. 0xE9 gives 0xC3 0xA9: 0xC0 | (233 >> 6 = 3), then
// 0x80 | (233 & 0x3F = 0x29).
std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s.push_back(char(cp));
    } else if (cp < 0x800) {
        s.push_back(char(0xC0 | (cp >> 6)));
        s.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(char(0xE0 | (cp >> 12)));
        s.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(char(0xF0 | (cp >> 18)));
        s.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(char(0x80 | (cp & 0x3F)));
    }
    return s;
}

// Characters, not bytes: the typed text may hold any script.
size_t CountChars(const std::string& s) {
    size_t n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), so 0xC3 0xA9 counts as one
    // character.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Steps past each lead byte and its continuation bytes, then erases them all at once; a count
// larger than the text empties it.
void DropFirstChars(std::string& s, size_t count) {
    size_t i = 0;
    while (count > 0 && i < s.size()) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --count;
    }
    s.erase(0, i);
}

// Backs up from the last byte over continuation bytes to the lead byte and erases from there, so a
// multi-byte character goes whole; empty text is left as is.
void DropLastChar(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

// Returns -1 for a key or mapped code outside 0-255, which both key callbacks take as "ignore the
// event".
int32_t MapKey(int32_t key) {
    if (key < 0 || key > 255) return -1;
    int32_t code = Run_Global().Input.KeyMap[key];
    return code >= 0 && code <= 255 ? code : -1;
}

} // namespace

void Input_KeyDown(int32_t key) {
    InputState& in = Run_Global().Input;
    int32_t code = MapKey(key);
    if (code < 0) return;
    in.keyboard_key = in.keyboard_lastkey = code;
    // Pressed is raised only on the transition from not held, so further key-downs of a key
    // already held do not raise it again.
    if (!in.KeyHeld[code]) in.KeyPressed[code] = 1;
    in.KeyHeld[code] = 1;
}

void Input_KeyUp(int32_t key) {
    InputState& in = Run_Global().Input;
    int32_t code = MapKey(key);
    if (code < 0) return;
    // keyboard_key clears only when the released key is the current one; releasing an earlier key
    // while a later one is down keeps the later.
    if (in.keyboard_key == code) in.keyboard_key = 0;
    in.KeyHeld[code] = 0;
    in.KeyReleased[code] = 1;
}

void Input_KeyPress(uint32_t cp) {
    InputState& in = Run_Global().Input;
    in.keyboard_lastchar = Utf8(cp);
    // Trims to the last 1024 characters before the new character is applied, so the text holds at
    // most 1025; e.g. 1030 characters lose their first 6.
    size_t n = CountChars(in.keyboard_string);
    if (n > 1024) DropFirstChars(in.keyboard_string, n - 1024);
    // Backspace removes one whole character; other control codes below 32 change only
    // keyboard_lastchar.
    if (cp == 8)
        DropLastChar(in.keyboard_string);
    else if (cp > 31)
        in.keyboard_string += in.keyboard_lastchar;
}

void Input_MouseDown(int32_t button) {
    if (button < 1 || button > 3) return;
    InputState& in = Run_Global().Input;
    in.mouse_button = in.mouse_lastbutton = button;
    // Unlike keys, pressed is set on every down event without checking the held flag.
    in.MouseHeld[button] = 1;
    in.MousePressed[button] = 1;
}

void Input_MouseUp(int32_t button) {
    if (button < 1 || button > 3) return;
    InputState& in = Run_Global().Input;
    // mouse_button is zeroed on any release, even of a button other than the one pressed last.
    in.mouse_button = 0;
    in.MouseHeld[button] = 0;
    in.MouseReleased[button] = 1;
}

void Input_Wheel(bool up) {
    InputState& in = Run_Global().Input;
    (up ? in.WheelUp : in.WheelDown) = true;
}

// Held flags, the current key and button and the typed text survive; only one-frame edges go, so
// this must run after the frame has read them.
void Input_EndFrame() {
    InputState& in = Run_Global().Input;
    in.KeyPressed.fill(0);
    in.KeyReleased.fill(0);
    in.MousePressed.fill(0);
    in.MouseReleased.fill(0);
    in.WheelUp = in.WheelDown = false;
}

bool Input_WaitKey() {
    // Zeroed first so a key pressed before the wait does not end it at once; only a later key-down
    // ends it.
    Run_Global().Input.keyboard_lastkey = 0;
    return Run_WaitForInput([] { return Run_Global().Input.keyboard_lastkey != 0; });
}

bool Input_WaitButton() {
    Run_Global().Input.mouse_lastbutton = 0;
    return Run_WaitForInput([] { return Run_Global().Input.mouse_lastbutton != 0; });
}
