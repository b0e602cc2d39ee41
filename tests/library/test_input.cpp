// The keyboard, mouse and joystick functions as game code calls them, on the input state the window
// capture keeps, on keys the game strikes itself, and on scripted input.
#include "Script_Test.h"

#include "platform/Platform_Input.h"
#include "driver/Run_Main.h"
#include "driver/Runner_Form.h"

class LibraryInput : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        Input_ResetKeyMap();
        RunnerForm_AttachInput();
        Platform_PumpMessages(); // nothing left over from an earlier test
        io_clear();
    }
    void TearDown() override {
        Platform_InputScriptClear();
        RunnerForm_DetachInput();
    }
    // Makes a script the playing one; its events reach the game as each frame (or wait) plays them.
    void Script(const char* text) {
        std::vector<InputScriptEvent> events;
        std::string error;
        ASSERT_TRUE(Platform_InputScriptParse(text, events, error)) << error;
        Platform_InputScriptSet(std::move(events));
    }
};

TEST_F(LibraryInput, KeyChecksOverHeldPressedAndReleasedFlags) {
    RunCases({{"keyboard_check(vk_nokey)", "1"}, {"keyboard_check(vk_anykey)", "0"}});
    Input_KeyDown(65);
    Input_KeyDown(37);
    Input_KeyUp(37);
    RunCases({
        {"keyboard_check(vk_nokey)", "0"},
        {"keyboard_check(vk_anykey)", "1"},
        {"keyboard_check(65)", "1"},
        {"keyboard_check(64.5)", "0"}, // rounds to 64
        {"keyboard_check(65.4)", "1"},
        {"keyboard_check(vk_left)", "0"},
        {"keyboard_check(256)", "0"},
        {"keyboard_check(-1)", "0"},
        {"keyboard_check_pressed(65)", "1"},
        {"keyboard_check_pressed(vk_left)", "1"},
        {"keyboard_check_released(vk_left)", "1"},
        {"keyboard_check_released(65)", "0"},
        {"keyboard_check_released(vk_anykey)", "1"},
        {"keyboard_check_pressed(vk_nokey)", "0"},
    });
    Input_EndFrame();
    RunCases({{"keyboard_check_pressed(vk_anykey)", "0"}, {"keyboard_check_pressed(vk_nokey)", "1"}});
    Run("keyboard_clear(65)");
    RunCases({{"keyboard_check(65)", "0"}, {"keyboard_check(vk_nokey)", "1"}});
}

TEST_F(LibraryInput, KeyMapRecordsOneKeyAsAnother) {
    RunCases({{"keyboard_get_map(vk_left)", "37"}, {"keyboard_get_map(300)", "0"}});
    Run("keyboard_set_map(vk_left, ord('A'))");
    Run("keyboard_set_map(300, 65)");      // outside the codes: nothing changes
    Run("keyboard_set_map(vk_right, -1)"); // likewise
    Input_KeyDown(37);
    RunCases({
        {"keyboard_check(ord('A'))", "1"},
        {"keyboard_check(vk_left)", "0"},
        {"keyboard_get_map(vk_left)", "65"},
        {"keyboard_get_map(vk_right)", "39"},
        {"keyboard_lastkey", "65"},
    });
    Run("keyboard_unset_map()");
    RunCases({{"keyboard_get_map(vk_left)", "37"}});
}

TEST_F(LibraryInput, MouseButtonsAndWheel) {
    RunCases({{"mouse_check_button(mb_none)", "1"}, {"mouse_check_button(mb_any)", "0"}});
    Input_MouseDown(2);
    Input_Wheel(false);
    RunCases({
        {"mouse_check_button(mb_right)", "1"},
        {"mouse_check_button(mb_left)", "0"},
        {"mouse_check_button(mb_any)", "1"},
        {"mouse_check_button(mb_none)", "0"},
        {"mouse_check_button(4)", "0"},
        {"mouse_check_button(-2)", "0"},
        {"mouse_check_button_pressed(mb_right)", "1"},
        {"mouse_check_button_released(mb_any)", "0"},
        {"mouse_wheel_down()", "1"},
        {"mouse_wheel_up()", "0"},
    });
    Input_MouseUp(2);
    RunCases({{"mouse_check_button_released(mb_right)", "1"}, {"mouse_check_button(mb_none)", "1"}});
    Input_MouseDown(1);
    Input_MouseDown(3);
    Run("mouse_clear(mb_left)");
    RunCases({{"mouse_check_button(mb_left)", "0"}, {"mouse_check_button(mb_middle)", "1"}});
    Run("mouse_clear(mb_any)");
    RunCases({{"mouse_check_button(mb_any)", "0"}, {"mouse_check_button_released(mb_right)", "0"}});
}

TEST_F(LibraryInput, StruckKeysArriveWhenMessagesAreHandled) {
    Run("keyboard_set_map(ord('B'), ord('C'))");
    Run("keyboard_key_press(ord('B'))");
    RunCases({{"keyboard_check(ord('C'))", "0"}}); // still in the queue
    Run("io_handle()");
    RunCases({
        {"keyboard_check(ord('C'))", "1"},
        {"keyboard_check_pressed(ord('C'))", "1"},
        {"keyboard_check(ord('B'))", "0"},
        // The direct check sees the key as struck, not as the map records it.
        {"keyboard_check_direct(ord('B'))", "1"},
        {"keyboard_check_direct(ord('C'))", "0"},
    });
    Run("keyboard_key_release(ord('B'))");
    Run("io_handle()");
    RunCases({
        {"keyboard_check(ord('C'))", "0"},
        {"keyboard_check_released(ord('C'))", "1"},
        {"keyboard_check_direct(ord('B'))", "0"},
    });
    // Pressed and released between two checks: the direct check still tells of it, once.
    Run("keyboard_key_press(vk_enter); keyboard_key_release(vk_enter); io_handle()");
    RunCases({
        {"keyboard_check_direct(vk_enter)", "1"},
        {"keyboard_check_direct(vk_enter)", "0"},
        {"keyboard_lastchar", "\"\r\""}, // Enter types its character as a keyboard's does
    });
    // keyboard_clear takes in what waits first, then clears it.
    Run("keyboard_key_press(ord('D')); keyboard_clear(ord('D'))");
    RunCases({{"keyboard_check(ord('D'))", "0"}, {"keyboard_check_direct(ord('D'))", "1"}});
    Run("keyboard_key_release(ord('D')); io_handle()");
}

TEST_F(LibraryInput, NumLockTurnsOverByItsKey) {
    const bool was = Run("return keyboard_get_numlock()") == "1";
    // Asked twice before the stroke arrives: struck once.
    Run(was ? "keyboard_set_numlock(0); keyboard_set_numlock(0)"
            : "keyboard_set_numlock(1); keyboard_set_numlock(1)");
    Run("io_handle()");
    EXPECT_EQ(Run("return keyboard_get_numlock()"), was ? "0" : "1");
    EXPECT_EQ(Run("return keyboard_check_released(144)"), "1"); // the game saw the stroke
    io_clear();
    Run(was ? "keyboard_set_numlock(0.4)" : "keyboard_set_numlock(0.5)"); // already so: no stroke
    Run("io_handle()");
    EXPECT_EQ(Run("return keyboard_check_released(144)"), "0");
    Run(was ? "keyboard_set_numlock(1)" : "keyboard_set_numlock(0)");
    Run("io_handle()");
    EXPECT_EQ(Run("return keyboard_get_numlock()"), was ? "1" : "0");
}

TEST_F(LibraryInput, WaitsEndOnScriptedInputAndCountFrames) {
    Run_Modes().NoWait = true;
    Script("frame 4\nmouse move 1 1\nframe 5\nkey press a\nframe 6\nmouse click middle\n");
    const int64_t before = Run_Time();
    EXPECT_EQ(Run("keyboard_lastkey = 9; keyboard_wait(); return keyboard_lastkey"), "65");
    // Passes for frames 2 to 5 (frame 1 was under way), 50 milliseconds each on the virtual clock.
    EXPECT_EQ(Run_Global().FrameCounter, 4);
    EXPECT_EQ(Run_Time() - before, 4 * 50000);
    EXPECT_EQ(Run("mouse_wait(); return mouse_lastbutton"), "3");
    EXPECT_EQ(Run_Global().FrameCounter, 5);
    EXPECT_EQ(Run_Global().RoomChangeRequest, kRequestNone);
}

TEST_F(LibraryInput, WaitsGiveUpWhenNothingCanCome) {
    Run_Modes().NoWait = true;
    // No window and no script: no one is there to press anything.
    EXPECT_EQ(Run("keyboard_wait(); return keyboard_lastkey"), "0");
    EXPECT_EQ(Run("mouse_wait(); return mouse_lastbutton"), "0");
    // A key the game struck itself still ends the wait.
    EXPECT_EQ(Run("keyboard_key_press(vk_space); keyboard_wait(); return keyboard_lastkey"), "32");
    Run("keyboard_key_release(vk_space); io_handle()");
    // A script that has played out.
    Script("frame 1\nkey press b\n");
    Platform_BeginFrameInput(1);
    EXPECT_EQ(Run("keyboard_wait(); return keyboard_lastkey"), "0");
    EXPECT_EQ(Run_Global().FrameCounter, 0);
    EXPECT_EQ(Run_Global().RoomChangeRequest, kRequestNone);
}

TEST_F(LibraryInput, WaitsStopAtTheFrameLimitAndEndTheGame) {
    Run_Modes().NoWait = true;
    Run_Modes().MaxFrames = 6;
    Script("frame 500\nkey press a\n");
    EXPECT_EQ(Run("keyboard_wait(); return keyboard_lastkey"), "0");
    EXPECT_EQ(Run_Global().FrameCounter, 5); // frames 2 to 6 waited, then the limit
    EXPECT_EQ(Run_Global().RoomChangeRequest, kRequestEnd);
    // The game is ending: a further wait returns at once.
    EXPECT_EQ(Run("mouse_wait(); return mouse_lastbutton"), "0");
    EXPECT_EQ(Run_Global().FrameCounter, 5);
}

TEST_F(LibraryInput, DirectChecksSeeTheScriptsKeys) {
    Script("frame 1\nkey down lshift\nmouse down right\n");
    Platform_BeginFrameInput(1);
    RunCases({
        {"keyboard_check_direct(vk_lshift)", "1"},
        {"keyboard_check_direct(vk_shift)", "1"},
        {"keyboard_check_direct(vk_rshift)", "0"},
        {"keyboard_check_direct(2)", "1"}, // the right button's key code
        {"keyboard_check_direct(1)", "0"},
        {"keyboard_check_direct(999)", "0"},
    });
}

TEST_F(LibraryInput, JoysticksAsTheScriptSetsThem) {
    Script("frame 1\njoy 1 x 0\njoy 1 y 65535\njoy 1 z 32767\njoy 1 v 65535\njoy 1 button 3 down\n"
           "joy 1 button 32 down\njoy 1 pov 9000\n");
    Platform_BeginFrameInput(1);
    RunCases({
        {"joystick_exists(1)", "1"},
        {"joystick_exists(7)", "1"}, // any id but 2 is the first joystick
        {"joystick_exists(2)", "0"},
        {"joystick_name(1)", "\"Scripted joystick 1\""},
        {"joystick_name(2)", "\"\""},
        {"joystick_axes(1)", "6"},
        {"joystick_axes(2)", "0"},
        {"joystick_buttons(1)", "32"},
        {"joystick_has_pov(1)", "1"},
        {"joystick_has_pov(2)", "0"},
        {"joystick_direction(1)", "97"}, // down and left: keypad 1
        {"joystick_direction(2)", "101"},
        {"joystick_check_button(1, 3)", "1"},
        {"joystick_check_button(1, 2.5)", "0"}, // rounds to 2
        {"joystick_check_button(1, 32)", "1"},
        {"joystick_check_button(1, 33)", "0"},
        {"joystick_check_button(1, 0)", "0"},
        {"joystick_check_button(2, 3)", "0"},
        {"joystick_xpos(1)", "-1"},
        {"joystick_ypos(1)", "1.000030518509476"},
        {"joystick_zpos(1)", "0"},
        {"joystick_rpos(1)", "0"},
        {"joystick_vpos(1)", "1.000030518509476"},
        {"joystick_xpos(2)", "0"},
        {"joystick_pov(1)", "90"},
        {"joystick_pov(2)", "-1"},
    });
    const struct {
        const char* line;
        const char* direction;
    } directions[] = {
        {"joy 1 x 32767\njoy 1 y 32767", "101"},
        {"joy 1 y 19999", "104"},
        {"joy 1 y 20000", "101"},
        {"joy 1 y 44000", "101"},
        {"joy 1 y 44001", "98"},
        {"joy 1 x 44001", "102"},
        {"joy 1 x 44001\njoy 1 y 44001", "99"},
        {"joy 1 y 0\njoy 1 x 0", "103"},
    };
    int64_t frame = 1;
    for (const auto& d : directions) {
        ++frame;
        Script(("frame 1\njoy 1 plug\nframe " + std::to_string(frame) + "\n" + d.line + "\n").c_str());
        Platform_BeginFrameInput(frame);
        EXPECT_EQ(Run("return joystick_direction(1)"), d.direction) << d.line;
    }
    Script("frame 1\njoy 1 pov 36000\nframe 2\njoy 1 pov 36001\n");
    Platform_BeginFrameInput(1);
    EXPECT_EQ(Run("return joystick_pov(1)"), "360");
    Platform_BeginFrameInput(2);
    EXPECT_EQ(Run("return joystick_pov(1)"), "-1");
}
