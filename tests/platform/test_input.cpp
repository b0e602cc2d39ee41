// Real input: SDL key codes to virtual keys, and events from the SDL queue to the sink.
#include <epoxy/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "Platform_TestSupport.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Window.h"
#include "platform/sdl/Sdl_Internal.h"

namespace {

// Letters and digits keep their ASCII codes, both shift keys share 16, and both Enter keys share
// 13. Numeric pad digits start at 96, and a key with no virtual key maps to 0.
TEST(PlatformKeys, SdlKeysMapToVirtualKeys) {
    const struct {
        SDL_Keycode sdl;
        int32_t key;
    } cases[] = {
        {SDLK_a, 65},
        {SDLK_z, 90},
        {SDLK_0, 48},
        {SDLK_9, 57},
        {SDLK_F1, 112},
        {SDLK_F12, 123},
        {SDLK_F13, 124},
        {SDLK_ESCAPE, 27},
        {SDLK_LEFT, 37},
        {SDLK_UP, 38},
        {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},
        {SDLK_LSHIFT, 16},
        {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},
        {SDLK_RALT, 18},
        {SDLK_SPACE, 32},
        {SDLK_RETURN, 13},
        {SDLK_KP_ENTER, 13},
        {SDLK_BACKSPACE, 8},
        {SDLK_TAB, 9},
        {SDLK_KP_0, 96},
        {SDLK_KP_9, 105},
        {SDLK_KP_MULTIPLY, 106},
        {SDLK_KP_PLUS, 107},
        {SDLK_KP_MINUS, 109},
        {SDLK_KP_PERIOD, 110},
        {SDLK_KP_DIVIDE, 111},
        {SDLK_PAGEUP, 33},
        {SDLK_HOME, 36},
        {SDLK_INSERT, 45},
        {SDLK_DELETE, 46},
        {SDLK_SEMICOLON, 186},
        {SDLK_QUOTE, 222},
        {SDLK_NUMLOCKCLEAR, 144},
        {SDLK_AC_BACK, 0},
    };
    // SDL_GetKeyName labels a failing row with the key's readable name.
    for (const auto& c : cases) EXPECT_EQ(Platform_KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST(PlatformKeys, NamesAndCodesRoundTrip) {
    // Every code from 1 to 255 must survive name-then-parse, so whatever name a code gets, it
    // parses back to that same code.
    for (int32_t key = 1; key <= 255; ++key)
        EXPECT_EQ(Platform_KeyFromName(Platform_KeyName(key)), key) << key;
    // A decimal number names a code only from 1 to 255. A single digit names the digit key ("5" is
    // 53), while a leading zero forces the numeric reading ("05" is 5). Hex, empty, a bare vk_ and
    // unknown names give -1.
    const struct {
        const char* name;
        int32_t key;
    } cases[] = {{"A", 65},        {"vk_left", 37}, {"Esc", 27},  {"5", 53},   {"65", 65},
                 {"numpad7", 103}, {"F24", 135},    {"ctrl", 17}, {"05", 5},   {"f25", -1},
                 {"256", -1},      {"0x41", -1},    {"", -1},     {"vk_", -1}, {"bogus", -1}};
    for (const auto& c : cases) EXPECT_EQ(Platform_KeyFromName(c.name), c.key) << c.name;
}

class PlatformPump : public ::testing::Test {
  protected:
    void SetUp() override {
        StartVideoWithWindow(320, 240);
        Platform_SetInputSink(&sink);
        Platform_PumpMessages(); // whatever the window's creation queued
        // Clearing after that pump leaves only the events the test itself pushes in the log.
        sink.log.clear();
    }
    void TearDown() override { StopVideo(); }

    // SDL_PushEvent returns 1 when the event was queued; any other result fails the test with
    // SDL's error text.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The window id is a parameter so a test can address a key to a window other than this one.
    void Key(uint32_t type, SDL_Keycode sym, uint32_t window) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window;
        e.key.keysym.sym = sym;
        Push(e);
    }
    void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = Platform_State().windowId;
        // The event is zero-initialised and strncpy never writes the last byte, so the text stays
        // terminated even when the input is too long.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        Push(e);
    }
    void Button(uint32_t type, uint8_t button) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = Platform_State().windowId;
        e.button.button = button;
        Push(e);
    }
    void Window(uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = Platform_State().windowId;
        e.window.event = event;
        Push(e);
    }
    RecordingSink sink;
};

TEST_F(PlatformPump, DeliversKeysTextMouseAndWindowEvents) {
    uint32_t id = Platform_State().windowId;
    Key(SDL_KEYDOWN, SDLK_a, id);
    Text("a\xC3\xA9");
    Key(SDL_KEYUP, SDLK_a, id);
    Key(SDL_KEYDOWN, SDLK_BACKSPACE, id); // types character 8 as well
    Key(SDL_KEYDOWN, SDLK_AC_BACK, id);   // no virtual key: dropped
    Key(SDL_KEYDOWN, SDLK_b, id + 100);   // another window's key: dropped
    Text("\xFF!");                        // a malformed byte still arrives, as U+FFFD
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = 17;
    motion.motion.y = 23;
    Push(motion);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = -2;
    Push(wheel);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_CLOSE);
    Platform_PumpMessages();
    // Events come out in push order, and text gives one char per decoded character. Backspace also
    // types 8, right is button 2 and middle 3, and a wheel y of -2 is delivered as -1.
    const std::vector<std::string> want = {"down 65", "char 97",    "char 233", "up 65",      "down 8",
                                           "char 8",  "char 65533", "char 33",  "move 17 23", "mdown 2",
                                           "mup 3",   "wheel -1",   "focus 0",  "close"};
    EXPECT_EQ(sink.log, want);
    // The position comes from the last motion event, so it still reads 17, 23 after the button and
    // wheel events.
    int32_t x = 0, y = 0;
    Platform_MouseGetWindowPosition(x, y);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 23);
}

// Returning true claims the event, so key ups stop short of the sink while this hook is installed.
bool KeepKeyUps(const SDL_Event& e) {
    return e.type == SDL_KEYUP;
}

TEST_F(PlatformPump, ToolWindowHooksSeeEventsFirst) {
    Platform_AddEventHook(KeepKeyUps);
    uint32_t id = Platform_State().windowId;
    Key(SDL_KEYDOWN, SDLK_a, id);
    Key(SDL_KEYUP, SDLK_a, id);
    Platform_PumpMessages();
    Platform_RemoveEventHook(KeepKeyUps);
    Key(SDL_KEYUP, SDLK_b, id);
    Platform_PumpMessages();
    // The first key up is missing because the hook took it; after removal the b key up reaches the
    // sink.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"down 65", "up 66"}));
}

TEST_F(PlatformPump, ScriptSilencesRealInputAndDecidesFocus) {
    // Even an empty script silences real input: SDL events are drained without reaching the sink.
    // Focus and held keys then come only from the script, which starts focused.
    Platform_InputScriptSet({});
    EXPECT_TRUE(Platform_WindowIsActive());
    uint32_t id = Platform_State().windowId;
    Key(SDL_KEYDOWN, SDLK_a, id);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_CLOSE);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    Platform_PumpMessages();
    EXPECT_TRUE(sink.log.empty());
    EXPECT_TRUE(Platform_WindowIsActive());
    // The real key down drained above did not mark key 65 as held.
    EXPECT_FALSE(Platform_KeyIsDown(65));
}

TEST_F(PlatformPump, WindowStyleAndGeometryStick) {
    Platform_WindowSetCaption("Caption \xE2\x98\x85");
    EXPECT_EQ(Platform_WindowGetCaption(), "Caption \xE2\x98\x85");
    Platform_WindowSetClientRect(10, 20, 200, 150);
    PlatformRect r = Platform_WindowGetClientRect();
    EXPECT_EQ(r.w, 200);
    EXPECT_EQ(r.h, 150);
    // A zero width is refused, so the earlier client width of 200 stays.
    Platform_WindowSetClientSize(0, 50); // nonsense sizes are ignored
    EXPECT_EQ(Platform_WindowGetClientRect().w, 200);
    Platform_WindowSetBorder(false);
    Platform_WindowSetSizeable(true);
    Platform_WindowSetStayOnTop(true);
    Platform_WindowSetIcons(false);
    EXPECT_FALSE(Platform_WindowGetBorder());
    EXPECT_TRUE(Platform_WindowGetSizeable());
    EXPECT_TRUE(Platform_WindowGetStayOnTop());
    EXPECT_FALSE(Platform_WindowGetIcons());
    Platform_WindowSetFullScreen(true);
    EXPECT_TRUE(Platform_WindowGetFullScreen());
    Platform_WindowSetFullScreen(false);
    EXPECT_FALSE(Platform_WindowGetFullScreen());
    // Only -1 is read back; -3 and 0 are set without checking the result.
    Platform_WindowSetCursor(-1);
    EXPECT_EQ(Platform_WindowGetCursor(), -1);
    Platform_WindowSetCursor(-3);
    Platform_WindowSetCursor(0);
    Platform_WindowSetVisible(true);
    EXPECT_TRUE(Platform_WindowGetVisible());
    Platform_WindowSetVisible(false);
    EXPECT_FALSE(Platform_WindowGetVisible());
    int32_t dw = 0, dh = 0;
    Platform_DesktopSize(dw, dh);
    EXPECT_GT(dw, 0);
    EXPECT_GT(dh, 0);
    // The desktop reports a depth of 32. The display accepts its own size and an all-zero query,
    // but has no mode one pixel wider than the desktop.
    EXPECT_EQ(Platform_DesktopColorDepth(), 32);
    EXPECT_TRUE(Platform_DisplayHasMode(dw, dh, 0, 32));
    EXPECT_TRUE(Platform_DisplayHasMode(0, 0, 0, 0));
    EXPECT_FALSE(Platform_DisplayHasMode(dw + 1, dh, 0, 0));
    EXPECT_TRUE(Platform_WindowIsActive()); // headless counts as active
}

} // namespace
