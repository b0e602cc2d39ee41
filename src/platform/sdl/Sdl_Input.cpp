// Message pump and key mapping on SDL.
#include <epoxy/gl.h>
#include <SDL.h>

#include "platform/Platform_Device.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_InputScript.h"
#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Internal.h"

namespace {

// One entry of the table that Platform_KeyFromSdl searches in order. Several SDL keys share one
// code, such as both shifts giving 16. The mapping is therefore many-to-one, and
// Platform_KeyIsDown cannot reverse it from this table.
struct SdlKeyPair {
    SDL_Keycode sdl;
    int32_t key;
};

// Keys whose virtual-key code is not simply their letter or digit.
constexpr SdlKeyPair kSdlKeys[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
    {SDLK_CLEAR, 12},         {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},      {SDLK_RETURN2, 13},
    {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},          {SDLK_RALT, 18},
    {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},           {SDLK_HOME, 36},
    {SDLK_LEFT, 37},          {SDLK_UP, 38},
    {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
    {SDLK_SELECT, 41},        {SDLK_EXECUTE, 43},
    {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},        {SDLK_HELP, 47},
    {SDLK_LGUI, 91},          {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93},   {SDLK_SLEEP, 95},
    {SDLK_KP_0, 96},          {SDLK_KP_1, 97},
    {SDLK_KP_2, 98},          {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},         {SDLK_KP_5, 101},
    {SDLK_KP_6, 102},         {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},         {SDLK_KP_9, 105},
    {SDLK_KP_MULTIPLY, 106},  {SDLK_KP_PLUS, 107},
    {SDLK_SEPARATOR, 108},    {SDLK_KP_MINUS, 109},
    {SDLK_KP_PERIOD, 110},    {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},
    {SDLK_SEMICOLON, 186},    {SDLK_EQUALS, 187},
    {SDLK_COMMA, 188},        {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},       {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},    {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220},    {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},        {SDLK_KP_EQUALS, 187},
    {SDLK_KP_COMMA, 188},
};

// Keys that also type a control character, as the Windows keyboard does.
uint32_t ControlCharacter(int32_t key) {
    // Only backspace, tab, enter and escape also type a character after their key-down. Every
    // other code gives 0, which the caller takes as no character.
    switch (key) {
    case 8:
    case 9:
    case 13:
    case 27:
        return static_cast<uint32_t>(key);
    default:
        return 0;
    }
}

void DeliverKeyDown(IPlatformInput* sink, int32_t key) {
    // Codes outside 1..255, including the 0 of an unmapped SDL key, stop here before they index
    // the 256-entry directPressed array.
    if (key <= 0 || key > 255) return;
    // The latch is set even when no sink is installed, so Platform_KeyDirect still sees the press.
    Platform_State().directPressed[key] = true;
    if (!sink) return;
    sink->OnKeyDown(key);
    // For example, Enter (13) gives OnKeyDown(13) and then OnChar(13).
    if (uint32_t c = ControlCharacter(key)) sink->OnChar(c);
}

constexpr int32_t kNumLockKey = 144;
// The game's queue holds at most this many strokes; a game that strikes keys in a loop without
// letting messages be handled loses the excess rather than the process's memory.
constexpr size_t kSimulatedLimit = 4096;

// A key going down that no keyboard saw (the script's or the game's own): Num Lock turns over here,
// where a keyboard would have turned it itself.
void DeliverGameKeyDown(PlatformState& st, int32_t key) {
    // Both the stored flag and SDL's modifier state flip, so Platform_NumLock gives the same
    // answer whichever of the two it reads.
    if (key == kNumLockKey) {
        st.numLock = !st.numLock;
        if (st.videoOk) SDL_SetModState(SDL_Keymod(SDL_GetModState() ^ KMOD_NUM));
    }
    DeliverKeyDown(st.sink, key);
}

void DeliverSimulated(PlatformState& st) {
    // An empty queue returns at once, so most pumps cost nothing here.
    if (st.simulated.empty()) return;
    std::vector<std::pair<int32_t, bool>> batch;
    // The queue is swapped out before delivery, so strokes the sink queues while handling these
    // wait for the next pump instead of growing the vector being walked.
    batch.swap(st.simulated);
    for (const auto& [key, down] : batch) {
        // The index is always 1..255, because Platform_SimulateKey admits no other code. A release
        // is recorded here as false before the sink hears of it.
        st.simulatedHeld[key] = down;
        if (down)
            DeliverGameKeyDown(st, key);
        else if (st.sink)
            st.sink->OnKeyUp(key);
    }
}

// Code points of a UTF-8 text; a malformed sequence gives U+FFFD for its first byte, so nothing
// typed disappears silently.
void DeliverText(IPlatformInput* sink, const std::string& text) {
    if (!sink) return;
    // The bytes are read as unsigned, so lead bytes 0x80..0xFF compare and shift as positive
    // values.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        uint32_t c = p[i];
        // The lead byte sets the length: 0xxxxxxx needs 0 more bytes, 110xxxxx needs 1, 1110xxxx
        // needs 2 and 11110xxx needs 3. Anything else, including a stray continuation byte
        // 10xxxxxx, gives 4, which marks it invalid.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        // A sequence that would run past the end of the text is invalid too.
        bool ok = extra < 4 && i + extra < n;
        if (ok && extra > 0) {
            // This keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
            // bytes. For é (C3 A9), 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            c &= 0x3Fu >> extra;
            for (size_t k = 1; k <= extra && ok; ++k) {
                // Each follower must match 10xxxxxx. On the first mismatch the loop stops, and
                // only the lead byte is replaced, so decoding resumes at the very next byte.
                ok = (p[i + k] & 0xC0) == 0x80;
                c = (c << 6) | (p[i + k] & 0x3F);
            }
        }
        if (!ok) {
            sink->OnChar(0xFFFD);
            ++i;
            continue;
        }
        sink->OnChar(c);
        i += extra + 1;
    }
}

// Virtual-key codes of the mouse buttons 1 left, 2 right, 3 middle.
int32_t ButtonKey(int32_t button) {
    // Takes MouseButton's numbering. Middle becomes code 4, not 3, and any other number gives 0.
    return button == 1 ? 1 : button == 2 ? 2 : button == 3 ? 4 : 0;
}

int32_t MouseButton(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        return 0;
    }
}

void HandleWindowEvent(PlatformState& st, const SDL_WindowEvent& e) {
    IPlatformInput* sink = st.sink;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // While a script plays, close and focus from the real window are dropped, and the script
        // sends its own through DeliverScripted. Resizes and exposures below still pass.
        if (!Platform_InputScripted() && sink) sink->OnCloseRequest();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The focus flag is kept up to date even while a script plays.
        st.focused = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (!Platform_InputScripted() && sink) sink->OnFocus(st.focused);
        break;
    // The last picture is shown again at once, so the window never stays empty or stretched wrong.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (sink) sink->OnWindowResized(e.data1, e.data2);
        Platform_DeviceRepaint();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        if (sink) sink->OnWindowExposed();
        Platform_DeviceRepaint();
        break;
    default:
        break;
    }
}

} // namespace

int32_t Platform_KeyFromSdl(int32_t sdlKey) {
    // Letters map to uppercase ASCII: 'q' (113) gives 113 - 97 + 65 = 81. Digits keep their codes
    // 48..57. F1..F12 become 112..123 and F13..F24 become 124..135. Anything unmatched returns 0,
    // which every caller here treats as no key.
    if (sdlKey >= 'a' && sdlKey <= 'z') return sdlKey - 'a' + 65;
    if (sdlKey >= '0' && sdlKey <= '9') return sdlKey;
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return 112 + (sdlKey - SDLK_F1);
    if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F24) return 124 + (sdlKey - SDLK_F13);
    for (const SdlKeyPair& p : kSdlKeys)
        if (p.sdl == sdlKey) return p.key;
    return 0;
}

bool Platform_KeyIsDown(int32_t key) {
    PlatformState& st = Platform_State();
    if (key <= 0 || key > 255) return false;
    // During a script only the script's held keys answer, and real devices are not asked.
    if (Platform_InputScripted()) return InputScript_KeyHeld(key);
    if (!st.videoOk) return false;
    // Codes 1, 2 and 4 are the mouse buttons, as ButtonKey numbers them.
    uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    switch (key) {
    case 1:
        return (buttons & SDL_BUTTON_LMASK) != 0;
    case 2:
        return (buttons & SDL_BUTTON_RMASK) != 0;
    case 4:
        return (buttons & SDL_BUTTON_MMASK) != 0;
    default:
        break;
    }
    int count = 0;
    const uint8_t* state = SDL_GetKeyboardState(&count);
    // The left and right variants of the modifier keys have codes of their own.
    switch (key) {
    case 160:
        return state[SDL_SCANCODE_LSHIFT] != 0;
    case 161:
        return state[SDL_SCANCODE_RSHIFT] != 0;
    case 162:
        return state[SDL_SCANCODE_LCTRL] != 0;
    case 163:
        return state[SDL_SCANCODE_RCTRL] != 0;
    case 164:
        return state[SDL_SCANCODE_LALT] != 0;
    case 165:
        return state[SDL_SCANCODE_RALT] != 0;
    default:
        break;
    }
    // Any other code scans every pressed scancode and maps its current keycode back. So 16 is true
    // for either shift, and 13 for Enter or keypad Enter.
    for (int sc = 0; sc < count; ++sc)
        if (state[sc] && Platform_KeyFromSdl(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc))) == key)
            return true;
    return false;
}

bool Platform_KeyDirect(int32_t key) {
    if (key <= 0 || key > 255) return false;
    PlatformState& st = Platform_State();
    // Reading clears the latch. A key pressed and released between two calls reports true once,
    // and the second call reports only what is held now.
    const bool pressed = st.directPressed[key];
    st.directPressed[key] = false;
    return pressed || st.simulatedHeld[key] || Platform_KeyIsDown(key);
}

void Platform_SimulateKey(int32_t key, bool down) {
    PlatformState& st = Platform_State();
    // A code outside 1..255, or a stroke arriving with 4096 already queued, is dropped without
    // notice.
    if (key <= 0 || key > 255 || st.simulated.size() >= kSimulatedLimit) return;
    st.simulated.emplace_back(key, down);
}

bool Platform_PlayerInputPossible() {
    const PlatformState& st = Platform_State();
    // True only with working video, a window, no script and no headless mode. Only then is there a
    // real keyboard to ask.
    return st.videoOk && st.window && !Platform_InputScripted() && !Platform_IsHeadless();
}

bool Platform_NumLock() {
    const PlatformState& st = Platform_State();
    // With a real keyboard, SDL's modifier state decides. Otherwise the flag that
    // DeliverGameKeyDown toggles decides.
    if (Platform_PlayerInputPossible()) return (SDL_GetModState() & KMOD_NUM) != 0;
    return st.numLock;
}

void Platform_SetNumLock(bool on) {
    // Strokes still in the queue count as made, so asking twice before they arrive strikes once.
    bool state = Platform_NumLock();
    // Suppose Num Lock reads off and one down stroke is queued. The state becomes on, so a request
    // for on queues nothing more.
    for (const auto& [key, down] : Platform_State().simulated)
        if (key == kNumLockKey && down) state = !state;
    if (state == on) return;
    // A down and an up are both queued, so simulatedHeld ends false after the next pump.
    Platform_SimulateKey(kNumLockKey, true);
    Platform_SimulateKey(kNumLockKey, false);
}

void Platform_AddEventHook(bool (*hook)(const SDL_Event&)) {
    // Removing first keeps each hook in the list once, and a hook added again moves to the end of
    // the order.
    Platform_RemoveEventHook(hook);
    Platform_State().eventHooks.push_back(hook);
}

void Platform_RemoveEventHook(bool (*hook)(const SDL_Event&)) {
    auto& hooks = Platform_State().eventHooks;
    // Every equal pointer is erased; a hook not in the list changes nothing.
    std::erase(hooks, hook);
}

// Reads the union member that matches the event type. Types without a window field give 0.
uint32_t Platform_EventWindowId(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    default:
        return 0;
    }
}

void Platform_SetInputSink(IPlatformInput* sink) {
    Platform_State().sink = sink;
}

void Platform_PumpMessages() {
    PlatformState& st = Platform_State();
    // Simulated strokes go out before polling, and even without video, so they reach the sink in
    // headless runs.
    DeliverSimulated(st);
    if (!st.videoOk) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool kept = false;
        // Hooks run in order. The first to return true takes the event, so later hooks and the
        // game never see it.
        for (size_t i = 0; i < st.eventHooks.size() && !kept; ++i) kept = st.eventHooks[i](e);
        if (kept) continue;
        IPlatformInput* sink = st.sink;
        // Real input is dropped while a script plays, so that the script alone decides a run.
        bool input = !Platform_InputScripted() && sink;
        switch (e.type) {
        case SDL_KEYDOWN:
            // Only the main window's events reach the game. Events for other windows that no hook
            // kept are discarded.
            if (input && e.key.windowID == st.windowId)
                DeliverKeyDown(sink, Platform_KeyFromSdl(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            if (input && e.key.windowID == st.windowId) {
                int32_t key = Platform_KeyFromSdl(e.key.keysym.sym);
                // Unmapped keys (0) produce no key-up, just as DeliverKeyDown drops their
                // key-down.
                if (key > 0) sink->OnKeyUp(key);
            }
            break;
        case SDL_TEXTINPUT:
            if (input && e.text.windowID == st.windowId) DeliverText(sink, e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // The mouse position is tracked even without a sink, unlike the other input kinds
            // here.
            if (!Platform_InputScripted() && e.motion.windowID == st.windowId) {
                st.mouseX = e.motion.x;
                st.mouseY = e.motion.y;
                if (sink) sink->OnMouseMove(e.motion.x, e.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (input && e.button.windowID == st.windowId) {
                int32_t b = MouseButton(e.button.button);
                // Buttons other than left, right and middle are ignored.
                if (b == 0) break;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    // Only the press latches directPressed, under codes 1, 2 or 4.
                    st.directPressed[ButtonKey(b)] = true;
                    sink->OnMouseDown(b);
                } else {
                    sink->OnMouseUp(b);
                }
            }
            break;
        case SDL_MOUSEWHEEL:
            // Events with no vertical movement are skipped. Only the sign reaches the sink, so
            // each event is one notch whatever its distance. Flipped devices are negated so that
            // both kinds of device report the same sign for the same movement.
            if (input && e.wheel.windowID == st.windowId && e.wheel.y != 0) {
                int32_t dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                sink->OnWheel(dy > 0 ? 1 : -1);
            }
            break;
        case SDL_WINDOWEVENT:
            // Events of other windows, such as the loading window, are ignored here.
            if (e.window.windowID == st.windowId) HandleWindowEvent(st, e.window);
            break;
        default:
            break;
        }
    }
}

namespace {

// Hands one scripted event to the sink; what it changes of the held keys, focus, answers and
// joysticks the player has already noted.
void DeliverScripted(PlatformState& st, const InputScriptEvent& ev) {
    IPlatformInput* sink = st.sink;
    switch (ev.kind) {
    case InputScriptKind::KeyDown:
        // A scripted key-down toggles Num Lock the same way a game stroke does, since no keyboard
        // turned it.
        DeliverGameKeyDown(st, ev.a);
        break;
    case InputScriptKind::KeyUp:
        if (sink) sink->OnKeyUp(ev.a);
        break;
    case InputScriptKind::Text:
        DeliverText(sink, ev.text);
        break;
    case InputScriptKind::MouseMove:
        st.mouseX = ev.a;
        st.mouseY = ev.b;
        if (sink) sink->OnMouseMove(ev.a, ev.b);
        break;
    case InputScriptKind::MouseDown:
        // A scripted click latches like a real one, so Platform_KeyDirect sees it.
        st.directPressed[ButtonKey(ev.a)] = true;
        if (sink) sink->OnMouseDown(ev.a);
        break;
    case InputScriptKind::MouseUp:
        if (sink) sink->OnMouseUp(ev.a);
        break;
    case InputScriptKind::Wheel:
        if (sink) sink->OnWheel(ev.a);
        break;
    case InputScriptKind::Close:
        if (sink) sink->OnCloseRequest();
        break;
    case InputScriptKind::Focus:
        if (sink) sink->OnFocus(ev.a != 0);
        break;
    // These kinds have nothing to hand to the sink.
    case InputScriptKind::Answer:
    case InputScriptKind::JoyPlug:
    case InputScriptKind::JoyUnplug:
    case InputScriptKind::JoyAxis:
    case InputScriptKind::JoyButton:
    case InputScriptKind::JoyPov:
        break;
    }
}

} // namespace

// Delivers, in turn, every event that InputScript_NextDue yields for this frame.
void Platform_BeginFrameInput(int64_t frame) {
    PlatformState& st = Platform_State();
    InputScriptEvent ev;
    while (InputScript_NextDue(frame, ev)) DeliverScripted(st, ev);
}
