// Error reporting and the input capture of the main window.
#include "Test_Support.h"

#include "core/Run_Error.h"
#include "core/Run_Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// ActionIndex is kept from 0 and shown from 1: index 2 reads "action number 3". The heading lines
// are joined by "\r\n", with a blank line before the message.
TEST(Errors, ContextHeadingsAreExact) {
    CRunStateScope scope;
    ErrorContext& c = Error_Context();
    c.ActionIndex = 2;
    c.EventName = "Step Event";
    c.ObjectName = "obj_ball";
    EXPECT_EQ(Error_ComposeInContext("boom", false),
              "ERROR in\r\naction number 3\r\nof Step Event\r\nfor object obj_ball:\r\n\r\nboom");
    c.InTimeLine = true;
    c.TimeLineStep = 40;
    c.TimeLineName = "tl_intro";
    // With InTimeLine set, the time step and time line replace the event and object lines, and the
    // fatal flag turns the heading into "FATAL ERROR".
    EXPECT_EQ(Error_ComposeInContext("boom", true),
              "FATAL ERROR in\r\naction number 3\r\nat time step 40\r\nof time line tl_intro:\r\n\r\nboom");
}

TEST(Errors, ShowErrorSetsVariablesLogsAndAborts) {
    // Runs inside a temporary directory, so game_errors.log is written there; the old working
    // directory is restored at the end.
    zvtest::TempDir dir;
    fs::path old = fs::current_path();
    fs::current_path(dir.path);
    {
        // Text left from an earlier run is absent from the log checked below, so the log starts
        // afresh for this run state.
        std::ofstream("game_errors.log") << "from an earlier run\n";
        CRunStateScope scope;
        RunGlobal& rg = Run_Global();
        rg.Settings.DisplayErrors = false;
        rg.Settings.WriteErrors = true;
        // A held key before the error shows that ShowError clears the input state.
        rg.Input.KeyHeld[65] = 1;
        ShowError("first", false);
        EXPECT_EQ(rg.error_last, "first");
        EXPECT_TRUE(rg.error_occurred);
        EXPECT_EQ(rg.Input.KeyHeld[65], 0); // input is cleared
        EXPECT_EQ(rg.RoomChangeRequest, kRequestNone);
        ShowError("second", true);
        EXPECT_EQ(rg.RoomChangeRequest, kRequestAbort);
        // After the fatal error has set an abort, a later error changes nothing: error_last stays
        // "second" and the log gains no "third".
        ShowError("third", false); // an abort is under way: nothing more happens
        EXPECT_EQ(rg.error_last, "second");
        // Each message is written followed by three line ends.
        EXPECT_EQ(zvtest::Slurp("game_errors.log"), "first\n\n\nsecond\n\n\n");
    }
    {
        // A fresh run state, where AbortOnError makes even a non-fatal error request an abort.
        CRunStateScope scope;
        Run_Global().Settings.DisplayErrors = false;
        Run_Global().Settings.AbortOnError = true;
        ShowError("any", false);
        EXPECT_EQ(Run_Global().RoomChangeRequest, kRequestAbort);
    }
    fs::current_path(old);
}

TEST(Input, KeysTextAndButtons) {
    CRunStateScope scope;
    Input_ResetKeyMap();
    InputState& in = Run_Global().Input;
    Input_KeyDown(65);
    EXPECT_EQ(in.KeyPressed[65], 1);
    EXPECT_EQ(in.keyboard_key, 65);
    // After the frame ends, a second key down while the key is still held does not count as a new
    // press.
    Input_EndFrame();
    Input_KeyDown(65); // auto-repeat: held already, so not pressed again
    EXPECT_EQ(in.KeyPressed[65], 0);
    Input_KeyUp(65);
    EXPECT_EQ(in.keyboard_key, 0);
    EXPECT_EQ(in.keyboard_lastkey, 65);
    EXPECT_EQ(in.KeyReleased[65], 1);
    // Key 66 is mapped to 67, so pressing 66 holds 67 and leaves 66 untouched.
    in.KeyMap[66] = 67; // keyboard_set_map
    Input_KeyDown(66);
    EXPECT_EQ(in.KeyHeld[67], 1);
    EXPECT_EQ(in.KeyHeld[66], 0);
    // A code outside the key table changes nothing: keyboard_key still holds the 67 from the
    // mapped press.
    Input_KeyDown(300); // outside the table: ignored
    EXPECT_EQ(in.keyboard_key, 67);

    Input_KeyPress(U'h');
    Input_KeyPress(0x00E9); // é
    // Code 8 removes the last character, the whole é, so "h" then "i" remain. Code 13 is not added
    // to the string, yet it still becomes keyboard_lastchar.
    Input_KeyPress(8);
    Input_KeyPress(U'i');
    Input_KeyPress(13); // control characters are not added
    EXPECT_EQ(in.keyboard_string, "hi");
    EXPECT_EQ(in.keyboard_lastchar, "\r");
    in.keyboard_string.clear();
    // Counted in characters, not bytes: 1030 additions end at 1025 characters of 3 UTF-8 bytes
    // each.
    for (int i = 0; i < 1030; ++i) Input_KeyPress(0x4E2D); // 中
    EXPECT_EQ(in.keyboard_string.size(), 1025u * 3);       // trimmed to 1024 before each addition

    Input_MouseDown(2);
    EXPECT_EQ(in.mouse_button, 2);
    Input_MouseUp(2);
    EXPECT_EQ(in.mouse_button, 0);
    EXPECT_EQ(in.mouse_lastbutton, 2);
    EXPECT_EQ(in.MouseReleased[2], 1);
    Input_Wheel(true);
    // io_clear clears the wheel flags, the typed string and the last mouse button at once.
    io_clear();
    EXPECT_FALSE(in.WheelUp);
    EXPECT_EQ(in.keyboard_string, "");
    EXPECT_EQ(in.mouse_lastbutton, 0);
}
