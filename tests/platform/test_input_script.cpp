// Scripted input: the file format, its errors, and delivery frame by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "Platform_TestSupport.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_InputScript.h"
#include "platform/Platform_Joystick.h"
#include "platform/Platform_Message.h"
#include "platform/Platform_Window.h"

namespace {

// Commands are matched regardless of case, as FRAME shows, and leading spaces, blank lines and
// comment lines are skipped. A frame number may repeat, and text takes backslash escapes. Click
// and press each become a down and an up event, giving fourteen events from twelve command lines.
const char* const kScript = R"(# a small session
frame 0
mouse move 10 -5

frame 2
key down Left
key up 37
text Hi\s\u{263A}\b
FRAME 2
mouse click left
wheel up
  answer   Yes
frame 5
key press vk_space
mouse down right
focus lost
answer
close
)";

// What one run delivered: the sink's log with a marker per frame, and the answers still queued
// after the last frame.
struct Played {
    std::vector<std::string> log;
    std::vector<std::string> answers;
};

// Plays the script frame by frame (1 to frames) and records what each frame delivered.
Played Play(const std::vector<InputScriptEvent>& events, int frames) {
    RecordingSink sink;
    Played out;
    Platform_SetInputSink(&sink);
    Platform_InputScriptSet(events);
    // Frames start at 1, yet frame 0's events still arrive with the first call. A frame's events
    // are delivered once BeginFrameInput reaches that frame number or a later one.
    for (int f = 1; f <= frames; ++f) {
        sink.log.push_back("frame " + std::to_string(f));
        Platform_BeginFrameInput(f);
    }
    std::string a;
    while (Platform_TakeAnswer(a)) out.answers.push_back(a);
    out.log = sink.log;
    // Detaching the sink and clearing the script lets the same events be played again from the
    // start.
    Platform_SetInputSink(nullptr);
    Platform_InputScriptClear();
    return out;
}

TEST(InputScript, ParsesEveryCommand) {
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(Platform_InputScriptParse(kScript, events, error)) << error;
    ASSERT_EQ(events.size(), 14u);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[0].kind, InputScriptKind::MouseMove);
    EXPECT_EQ(events[0].b, -5);
    EXPECT_EQ(events[3].kind, InputScriptKind::Text);
    EXPECT_EQ(events[3].text, "Hi \xE2\x98\xBA\b");
    EXPECT_EQ(events[7].kind, InputScriptKind::Answer);
    EXPECT_EQ(events[7].text, "Yes");
    EXPECT_EQ(events[12].kind, InputScriptKind::Answer);
    EXPECT_EQ(events[12].text, "");
    EXPECT_EQ(events[13].frame, 5);
    EXPECT_EQ(events[13].line, 18);
}

TEST(InputScript, ErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"key down a\n", "line 1: an event before the first frame line"},
        {"frame 3\nframe 2\n", "line 2: frame 2 comes after frame 3"},
        {"frame -1\n", "line 1: frame needs one whole number 0 or more"},
        {"frame 1 2\n", "line 1: frame needs one whole number 0 or more"},
        {"frame 99999999999999999999\n", "line 1: frame needs one whole number 0 or more"},
        {"frame 1\r\n\r\nkey down nokey\r\n", "line 3: unknown key \"nokey\""},
        {"frame 1\nkey hold a\n", "line 2: key must be followed by down, up or press"},
        {"frame 1\nkey down a b\n", "line 2: unexpected \"b\""},
        {"frame 1\nmouse move 1\n", "line 2: mouse move needs two whole numbers x y"},
        {"frame 1\nmouse move 1 2.5\n", "line 2: mouse move needs two whole numbers x y"},
        {"frame 1\nmouse down back\n", "line 2: mouse button must be left, right or middle"},
        {"frame 1\nmouse drag left\n", "line 2: mouse must be followed by move, down, up or click"},
        {"frame 1\nwheel left\n", "line 2: wheel must be followed by up or down"},
        {"frame 1\nfocus maybe\n", "line 2: focus must be followed by lost or gained"},
        {"frame 1\nclose now\n", "line 2: unexpected \"now\""},
        {"frame 1\ntext\n", "line 2: text needs characters"},
        {"frame 1\ntext a\\q\n", "line 2: unknown escape \\q"},
        {"frame 1\ntext a\\\n", "line 2: a backslash ends the line"},
        {"frame 1\ntext \\u{D800}\n", "line 2: bad character number in \\u{...}"},
        {"frame 1\ntext \\u41\n", "line 2: \\u must be followed by {hex digits}"},
        {"frame 1\ntext \xC3(\n", "line 2: the text is not valid UTF-8"},
        {"frame 1\njump\n", "line 2: unknown command \"jump\""},
        {"frame 1\njoy 3 plug\n", "line 2: joy must be followed by the joystick number 1 or 2"},
        {"frame 1\njoy 1 w 5\n",
         "line 2: joy 1 must be followed by plug, unplug, x, y, z, r, u, v, button or pov"},
        {"frame 1\njoy 1 x 65536\n", "line 2: joy x needs a position 0-65535"},
        {"frame 1\njoy 1 y -1\n", "line 2: joy y needs a position 0-65535"},
        {"frame 1\njoy 2 button 33 down\n", "line 2: joy button needs a button number 1-32 and down or up"},
        {"frame 1\njoy 2 button 1 press\n", "line 2: joy button needs a button number 1-32 and down or up"},
        {"frame 1\njoy 2 pov left\n",
         "line 2: joy pov needs a whole number 0-65535 (hundredths of a degree) or centre"},
        {"frame 1\njoy 2 unplug now\n", "line 2: unexpected \"now\""},
    };
    for (const auto& c : cases) {
        // Starting with one element shows that a failed parse empties the vector instead of
        // leaving old contents.
        std::vector<InputScriptEvent> events(1);
        std::string error;
        EXPECT_FALSE(Platform_InputScriptParse(c.text, events, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(events.empty());
    }
}

TEST(InputScript, DeliversEachFrameItsEventsInFileOrder) {
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(Platform_InputScriptParse(kScript, events, error)) << error;
    Played run = Play(events, 6);
    // Frame 0's move arrives in frame 1. The text gives 72, 105, 32 for \s, 9786 and 8 for \b, and
    // answers stay out of the log. Frames 3, 4 and 6 carry nothing.
    const std::vector<std::string> want = {
        "frame 1",   "move 10 -5", "frame 2", "down 37", "up 37",   "char 72", "char 105", "char 32",
        "char 9786", "char 8",     "mdown 1", "mup 1",   "wheel 1", "frame 3", "frame 4",  "frame 5",
        "down 32",   "up 32",      "mdown 2", "focus 0", "close",   "frame 6"};
    EXPECT_EQ(run.log, want);
    EXPECT_EQ(run.answers, (std::vector<std::string>{"Yes", ""}));
    // The same script gives the same run again.
    Played again = Play(events, 6);
    EXPECT_EQ(again.log, run.log);
    EXPECT_EQ(again.answers, run.answers);
}

// What a backend without a window sees: the player alone hands out each frame's events in file order
// and keeps the held keys, focus, answers and joysticks they set, with no sink and no SDL involved.
TEST(InputScript, ThePlayerKeepsItsOwnStateWithoutABackend) {
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(Platform_InputScriptParse("frame 1\nkey down lshift\nmouse down middle\nanswer No\n"
                                          "frame 3\nfocus lost\njoy 2 button 3 down\nkey up lshift\n",
                                          events, error))
        << error;
    Platform_InputScriptSet(events);
    InputScriptEvent ev;
    // Nothing is due at frame 0, because the first events belong to frame 1.
    EXPECT_FALSE(InputScript_NextDue(0, ev));
    std::vector<InputScriptKind> taken;
    while (InputScript_NextDue(2, ev)) taken.push_back(ev.kind);
    EXPECT_EQ(taken, (std::vector<InputScriptKind>{InputScriptKind::KeyDown, InputScriptKind::MouseDown,
                                                   InputScriptKind::Answer}));
    // Left shift is held as 160 and also counts as the generic shift 16; the middle mouse button
    // is held as key 4.
    EXPECT_TRUE(InputScript_KeyHeld(160));
    EXPECT_TRUE(InputScript_KeyHeld(16)); // shift counts while either shift key is held
    EXPECT_TRUE(InputScript_KeyHeld(4));
    EXPECT_TRUE(InputScript_Focused());
    // A scripted joystick does not exist until an event that names it has been taken.
    EXPECT_EQ(InputScript_Joystick(2), nullptr);
    while (InputScript_NextDue(3, ev)) taken.push_back(ev.kind);
    // Frame 3's three events bring the total taken to six.
    EXPECT_EQ(taken.size(), 6u);
    EXPECT_FALSE(InputScript_KeyHeld(16));
    EXPECT_FALSE(InputScript_Focused());
    ASSERT_NE(InputScript_Joystick(2), nullptr);
    // Button 3 held down sets bit 2, so the mask reads 4.
    EXPECT_EQ(InputScript_Joystick(2)->buttons, 4u);
    std::string answer;
    // Handing out the answer event queued its text for TakeAnswer.
    EXPECT_TRUE(Platform_TakeAnswer(answer));
    EXPECT_EQ(answer, "No");
    Platform_InputScriptClear();
    // Clearing drops both the events not yet taken and the scripted joysticks.
    EXPECT_FALSE(InputScript_NextDue(99, ev));
    EXPECT_EQ(InputScript_Joystick(2), nullptr);
}

TEST(InputScript, LateFramesCatchUpAndTheScriptDecidesFocusAndHeldKeys) {
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(Platform_InputScriptParse(
        "frame 3\nfocus lost\nkey down enter\nkey press a\nmouse down right\nframe 4\nfocus gained\n", events,
        error));
    RecordingSink sink;
    Platform_SetInputSink(&sink);
    Platform_InputScriptSet(events);
    // Focus reads as gained before any script event has been delivered.
    EXPECT_TRUE(Platform_WindowIsActive());
    Platform_BeginFrameInput(3);
    EXPECT_FALSE(Platform_WindowIsActive());
    // Held as the script says, for the direct key checks.
    EXPECT_TRUE(Platform_KeyIsDown(13));
    // The a key was pressed and released within frame 3, so it is not held. Key 2 follows the
    // right mouse button, which stays down, while key 1 does not.
    EXPECT_FALSE(Platform_KeyIsDown(65));
    EXPECT_TRUE(Platform_KeyIsDown(2));
    EXPECT_FALSE(Platform_KeyIsDown(1));
    // Jumping from frame 3 to 10 still delivers frame 4's focus gained; skipped frames lose
    // nothing.
    Platform_BeginFrameInput(10);
    EXPECT_TRUE(Platform_WindowIsActive());
    // Key down enter also types character 13, while key press a gives only a down and an up.
    const std::vector<std::string> want = {"focus 0", "down 13", "char 13", "down 65",
                                           "up 65",   "mdown 2", "focus 1"};
    EXPECT_EQ(sink.log, want);
    Platform_BeginFrameInput(11); // nothing left; nothing repeats
    EXPECT_EQ(sink.log, want);
    StopVideo();
}

TEST(InputScript, DialogsTakeScriptedAnswersInOrder) {
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(Platform_InputScriptParse(
        "frame 1\nanswer YES\nanswer no\nanswer 2\nanswer cancel\nanswer 7\nanswer y\n", events, error));
    Platform_InputScriptSet(events);
    // While a script is set, no real dialog is shown; each question or button choice takes the
    // next queued answer instead.
    EXPECT_FALSE(Platform_CanShowDialogs());
    EXPECT_FALSE(Platform_AskQuestion("Q", "before the answers arrive")); // none yet: no
    Platform_BeginFrameInput(1);
    // YES reads as yes and no as no; later the single y also reads as yes.
    EXPECT_TRUE(Platform_AskQuestion("Q", "first"));
    EXPECT_FALSE(Platform_AskQuestion("Q", "second"));
    const std::vector<std::string> buttons = {"Retry", "Ignore", "Cancel"};
    // A number picks a button by one-based position, so 2 returns index 1, Ignore. A caption
    // matches by name, so cancel returns 2. The 7 is past the three buttons and gives 0.
    EXPECT_EQ(Platform_AskButtons("B", "by number", buttons), 1);
    EXPECT_EQ(Platform_AskButtons("B", "by caption", buttons), 2);
    EXPECT_EQ(Platform_AskButtons("B", "number out of range", buttons), 0);
    // A message consumes no answer, so the queued y is left for the next question.
    Platform_ShowMessage("M", "a message takes no answer");
    EXPECT_TRUE(Platform_AskQuestion("Q", "last"));
    // With no answers left the choice falls back to 0.
    EXPECT_EQ(Platform_AskButtons("B", "none left", buttons), 0);
    StopVideo();
}

// Scripted joysticks exist from their first line on, keep their state between lines and are the
// only ones while the script plays.
TEST(InputScript, JoysticksFollowTheScript) {
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(Platform_InputScriptParse("frame 2\njoy 1 x 0\nJOY 1 v 65535\njoy 1 button 1 down\n"
                                          "joy 1 button 32 down\njoy 1 pov 9000\n"
                                          "frame 3\njoy 1 button 1 up\njoy 1 pov centre\njoy 2 plug\n"
                                          "frame 4\njoy 1 unplug\n",
                                          events, error))
        << error;
    Platform_InputScriptSet(events);
    PlatformJoystickState js;
    PlatformJoystickInfo info;
    Platform_BeginFrameInput(1);
    // Frame 1 has no joy events, so joystick 1 does not exist yet, and its info name is left
    // empty.
    EXPECT_FALSE(Platform_JoystickPoll(1, js));
    EXPECT_FALSE(Platform_JoystickInfo(1, info));
    EXPECT_EQ(info.name, "");

    Platform_BeginFrameInput(2);
    ASSERT_TRUE(Platform_JoystickPoll(1, js));
    EXPECT_EQ(js.axis[0], 0u);
    // Axes that no event sets sit at kJoystickCentre. The axes go x, y, z, r, u, v, so v is index
    // 5.
    EXPECT_EQ(js.axis[1], kJoystickCentre);
    EXPECT_EQ(js.axis[5], 65535u);
    // Buttons 1 and 32 set bits 0 and 31.
    EXPECT_EQ(js.buttons, 0x80000001u);
    EXPECT_EQ(js.pov, 9000u);
    EXPECT_FALSE(Platform_JoystickPoll(2, js));
    ASSERT_TRUE(Platform_JoystickInfo(1, info));
    EXPECT_EQ(info.name, "Scripted joystick 1");
    // A scripted joystick reports all six axes, 32 buttons and a hat, whichever of them the script
    // uses.
    EXPECT_EQ(info.axes, 6);
    EXPECT_EQ(info.buttons, 32);
    EXPECT_TRUE(info.hasPov);

    Platform_BeginFrameInput(3);
    ASSERT_TRUE(Platform_JoystickPoll(1, js));
    EXPECT_EQ(js.axis[0], 0u);
    EXPECT_EQ(js.buttons, 0x80000000u);
    // Centre reads as a value above 36000, not as a direction; frame 2's 9000 is gone, while
    // button 32 stays held.
    EXPECT_GT(js.pov, 36000u);
    // joy 2 plug creates joystick 2 with centred axes and no buttons down.
    ASSERT_TRUE(Platform_JoystickPoll(2, js));
    EXPECT_EQ(js.buttons, 0u);
    EXPECT_EQ(js.axis[0], kJoystickCentre);
    EXPECT_FALSE(Platform_JoystickPoll(3, js));

    // Unplugged, it is gone; a new script starts with none.
    Platform_BeginFrameInput(4);
    EXPECT_FALSE(Platform_JoystickPoll(1, js));
    // Unplugging joystick 1 leaves joystick 2. Setting any new script, even an empty one, removes
    // every scripted joystick.
    EXPECT_TRUE(Platform_JoystickPoll(2, js));
    Platform_InputScriptSet({});
    EXPECT_FALSE(Platform_JoystickPoll(2, js));
    Platform_InputScriptClear();
}

// Without a script the system's devices answer; whether any is connected depends on the machine,
// but a poll and the capabilities agree, ids other than 1 and 2 never exist, and the system can be
// closed and opened again.
TEST(InputScript, WithoutAScriptTheSystemsJoysticksAnswer) {
    Platform_InputScriptClear();
    PlatformJoystickState js;
    PlatformJoystickInfo info;
    // Ids other than 1 and 2 are refused by both calls.
    for (int id : {0, 3, -1}) {
        EXPECT_FALSE(Platform_JoystickPoll(id, js));
        EXPECT_FALSE(Platform_JoystickInfo(id, info));
    }
    for (int round = 0; round < 2; ++round) {
        for (int id : {1, 2}) {
            bool polled = Platform_JoystickPoll(id, js);
            // Poll and info must agree on whether the device exists, whatever is connected.
            EXPECT_EQ(Platform_JoystickInfo(id, info), polled);
            if (polled) {
                EXPECT_LE(info.axes, 6);
                EXPECT_LE(info.buttons, 32);
            } else {
                // A failed poll still fills the state with centred axes and no buttons, and a
                // failed info call leaves the name empty.
                EXPECT_EQ(js.axis[0], kJoystickCentre);
                EXPECT_EQ(js.buttons, 0u);
                EXPECT_EQ(info.name, "");
            }
        }
        // Quitting at the end of each round makes the second round open the joystick system again.
        Platform_JoystickQuit();
    }
}

TEST(InputScript, LoadNamesTheFile) {
    std::string path = std::string(ZV_BINARY_DIR) + "/platform_input_script_test.txt";
    std::string error;
    { std::ofstream(path) << "frame 1\nkey down a\nwheel sideways\n"; }
    EXPECT_FALSE(Platform_InputScriptLoad(path, error));
    EXPECT_EQ(error, path + ": line 3: wheel must be followed by up or down");
    // A failed load leaves input unscripted.
    EXPECT_FALSE(Platform_InputScripted());
    { std::ofstream(path) << ""; }
    // An empty file is a valid script with no events, and loading it still switches input to
    // scripted mode.
    EXPECT_TRUE(Platform_InputScriptLoad(path, error)) << error;
    EXPECT_TRUE(Platform_InputScripted());
    std::remove(path.c_str());
    // A file that cannot be read fails with its path and no line number.
    EXPECT_FALSE(Platform_InputScriptLoad(path + ".missing", error));
    EXPECT_EQ(error, path + ".missing: cannot be read");
    StopVideo();
}

} // namespace
