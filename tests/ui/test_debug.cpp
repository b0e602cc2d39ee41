// The debug window's state driven headless: value texts, information lines and windows, watches with
// compile errors and files, messages, and the game control on a running game.
#include "World_Test.h"

#include "graphics/Rich_Text.h"
#include "ui/Debug_Main.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

// Strings pass through unchanged, and numbers within a tiny distance of a whole number print as
// that whole number, with no minus sign on a near-zero value. The other numbers get the number of
// decimals each expected text shows, up to ten, as for 1/3.
TEST(DebugText, ValueTextRule) {
    struct {
        RValue v;
        const char* text;
    } cases[] = {
        {RValue("as is 1.5"), "as is 1.5"},
        {RValue(""), ""},
        {RValue(3.0), "3"},
        {RValue(3.0000000000001), "3"},
        {RValue(-2.9999999999999), "-3"},
        {RValue(-0.0000000000001), "0"},
        {RValue(0.5), "0.50"},
        {RValue(-0.5), "-0.50"},
        {RValue(1.0 / 3.0), "0.3333333333"},
        {RValue(-2.0 / 3.0), "-0.6666666667"},
        {RValue(0.125), "0.1250"},
        {RValue(0.000125), "0.000125"},
        {RValue(0.00390625), "0.00390625"},
        {RValue(0.001953125), "0.0019531250"},
        // The nearness is absolute: at 8 decimals this value is off by more than 1e-12.
        {RValue(1.000001), "1.0000010000"},
        {RValue(12345678901.0), "12345678901"},
    };
    // The raw value is printed when a case fails, to show which one it was.
    for (auto& c : cases) EXPECT_EQ(Debug_ValueText(c.v), c.text) << c.v.val;
}

// The name and its colon are padded with spaces to 20 columns before the value, and each line ends
// in CRLF; a name of 20 or more characters gets no padding.
TEST(DebugText, InfoLinePadsToTwentyAndDropsNul) {
    EXPECT_EQ(Debug_InfoLine("x", "3"), "x:                  3\r\n");
    EXPECT_EQ(Debug_InfoLine("a_name_of_19_chars_", "1"), "a_name_of_19_chars_:1\r\n");
    EXPECT_EQ(Debug_InfoLine("longer_than_twenty_x", "1"), "longer_than_twenty_x:1\r\n");
    // The padding counts the NUL that is dropped afterwards.
    EXPECT_EQ(Debug_InfoLine(std::string_view("a\0b", 3), "v"), "ab:                v\r\n");
}

// The balls' create event sets score to 7 and speed_hint to 0.5, and their step event adds 1 to
// score. The room places a ball, the wall and another ball with ids 100001 to 100003.
class DebugTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        Run_Global().DebugMode = true;
        int spr = Sprite("spr_box", 10, 10);
        int ball = Object("obj_ball", -1, spr);
        int wall = Object("obj_wall");
        Event(ball, EV_CREATE, 0, "score = 7; speed_hint = 0.5");
        Event(ball, EV_STEP, 0, "score += 1");
        Room("rm", {Placed(ball, 5, 5, 100001), Placed(wall, 40, 40, 100002), Placed(ball, 8, 8, 100003)});
        Start();
    }
};

TEST_F(DebugTest, InstancesTextListsLiveInstancesInRoomOrder) {
    // The columns are right-aligned, and the wall's sprite column is blank in the expected text.
    EXPECT_EQ(Debug_InstancesText(), "   Id     Object Name    Sprite Name\r\n"
                                     "____________________________________\r\n"
                                     "100001       obj_ball        spr_box\r\n"
                                     "100002       obj_wall               \r\n"
                                     "100003       obj_ball        spr_box\r\n");
    // Once destroyed, an instance no longer appears in the list.
    Exec("with (100002) instance_destroy()");
    EXPECT_EQ(Debug_InstancesText().find("obj_wall"), std::string::npos);
}

TEST_F(DebugTest, LocalTextByIdOrExactObjectName) {
    // A name of "##########" makes the lookup go by the id.
    std::string byId = Debug_LocalText(100003, "##########");
    EXPECT_NE(byId.find("x:                  8\r\n"), std::string::npos) << byId;
    EXPECT_NE(byId.find("id:                 100003\r\n"), std::string::npos);
    EXPECT_NE(byId.find("speed_hint:         0.50\r\n"), std::string::npos);
    // The first instance of the object, not a later one.
    std::string byName = Debug_LocalText(-1, "obj_ball");
    EXPECT_NE(byName.find("id:                 100001\r\n"), std::string::npos);
    // Name matching is exact, so a prefix such as "obj_bal" finds nothing.
    EXPECT_EQ(Debug_LocalText(-1, "obj_bal"), "NO SUCH INSTANCE EXISTS");
    EXPECT_EQ(Debug_LocalText(5, "##########"), "NO SUCH INSTANCE EXISTS");

    // Text made of digits opens the window for that id, and anything else opens it for the first
    // instance of the named object, stored with id -1.
    ASSERT_TRUE(Debug_ShowLocal("100002"));
    ASSERT_TRUE(Debug_ShowLocal("obj_wall"));
    auto& locals = Debug_State().locals;
    ASSERT_EQ(locals.size(), 2u);
    EXPECT_EQ(locals[0].title, "Local Variables for 100002");
    EXPECT_EQ(locals[0].name, "##########");
    EXPECT_NE(locals[0].text.find("x:                  40\r\n"), std::string::npos);
    EXPECT_EQ(locals[1].id, -1);
    EXPECT_EQ(locals[1].text, locals[0].text);
    // A closed window is reused before a new one is made; at 100 open nothing more opens.
    locals[0].open = false;
    ASSERT_TRUE(Debug_ShowLocal("100001"));
    EXPECT_EQ(locals.size(), 2u);
    EXPECT_EQ(locals[0].id, 100001);
    while (locals.size() < size_t(kDebugMaxLocalWindows)) ASSERT_TRUE(Debug_ShowLocal("1"));
    EXPECT_FALSE(Debug_ShowLocal("1"));
}

// With global.answer set to 1/3, the global text should start with the built-in mouse_x and hold
// the score of 7 from the create event, the room speed, and answer at ten decimals.
TEST_F(DebugTest, GlobalTextHoldsBuiltInsRulesAndUserGlobals) {
    Exec("global.answer = 1/3");
    std::string t = Debug_GlobalText();
    EXPECT_EQ(t.rfind("mouse_x:", 0), 0u);
    EXPECT_NE(t.find("score:              7\r\n"), std::string::npos) << t;
    EXPECT_NE(t.find("room_speed:         30\r\n"), std::string::npos) << t;
    EXPECT_NE(t.find("answer:             0.3333333333\r\n"), std::string::npos) << t;
    size_t rules = 0;
    // The sections are separated by lines of 32 underscores followed by CRLF, and there should be
    // three of them.
    for (size_t p = 0; (p = t.find(std::string(32, '_') + "\r\n", p)) != std::string::npos; ++p) ++rules;
    EXPECT_EQ(rules, 3u);
}

// The empty expression is not added, so three watches remain. score / 2 with score 7 shows 3.50 by
// the value rule, and "score +* 1" fails to compile.
TEST_F(DebugTest, WatchesEvaluateEachRefreshAndShowCompileErrors) {
    Debug_WatchAdd("score / 2");
    Debug_WatchAdd("");
    Debug_WatchAdd("score +* 1");
    Debug_WatchAdd("\"text \" + string(instance_count)");
    auto& w = Debug_State().watches;
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].value, "3.50");
    EXPECT_EQ(w[1].value, "COMPILE ERROR");
    EXPECT_EQ(w[2].value, "text 3");
    Exec("score = 10");
    // Watches are evaluated only when Debug_Refresh runs, so after score becomes 10 the first
    // shows 5; panels[1] holds the instance count.
    Debug_Refresh();
    EXPECT_EQ(w[0].value, "5");
    EXPECT_EQ(Debug_State().panels[1], "3 inst");
    // Change on the empty last row adds; delete there does nothing.
    Debug_WatchChange(1, "lives");
    // Index 3 equals the list size, which is the empty last row, so this change adds "health"; the
    // delete at the following index does nothing.
    Debug_WatchChange(3, "health");
    Debug_WatchDelete(4);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[1].value, "-1");
    Debug_WatchDelete(0);
    EXPECT_EQ(w[0].expression, "lives");

    auto path = std::filesystem::temp_directory_path() / "zv_debug_watches.txt";
    ASSERT_TRUE(Debug_WatchSave(path.string()));
    Debug_WatchClear();
    EXPECT_TRUE(w.empty());
    ASSERT_TRUE(Debug_WatchLoad(path.string()));
    // Loading appends to the list instead of replacing it, so loading the three saved expressions
    // twice gives six.
    ASSERT_TRUE(Debug_WatchLoad(path.string()));
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[5].expression, "health");
    EXPECT_EQ(w[5].value, "100");
    std::filesystem::remove(path);
    // A path inside a folder that does not exist cannot be read, so the load fails.
    EXPECT_FALSE(Debug_WatchLoad((path.parent_path() / "zv_no_such_dir" / "w.txt").string()));
}

// The point (9, 9) is expected to fall within both balls; the ball later in room order, 100003, is
// reported. At x 100 nothing is there and the panel is empty.
TEST_F(DebugTest, MouseIdIsTheLastInstanceHoldingThePoint) {
    Run_Global().Input.MouseX = 9;
    Run_Global().Input.MouseY = 9;
    Debug_RefreshMouse();
    EXPECT_EQ(Debug_State().panels[2], "mouse id: 100003");
    Run_Global().Input.MouseX = 100;
    Debug_RefreshMouse();
    EXPECT_EQ(Debug_State().panels[2], "");
}

TEST_F(DebugTest, ExecuteCodeSpeedAndMessages) {
    // score goes from 7 to 8. Messages use the value text rule (2.5 shows as "2.50"), each ends in
    // CRLF, and they make the messages window show.
    EXPECT_TRUE(Debug_ExecuteCode("score += 1; show_debug_message(2.5); show_debug_message(\"hi\")"));
    EXPECT_EQ(Exec("return score").val, 8);
    EXPECT_EQ(Debug_State().messagesText, "2.50\r\nhi\r\n");
    EXPECT_TRUE(Debug_State().showMessages);
    // Code that fails to compile returns false and runs none of it, but it is kept in lastCode.
    EXPECT_FALSE(Debug_ExecuteCode("score = = ;"));
    EXPECT_EQ(Debug_State().lastCode, "score = = ;");
    EXPECT_EQ(Exec("return score").val, 8);

    EXPECT_TRUE(Debug_SetSpeed("60"));
    EXPECT_EQ(Exec("return room_speed").val, 60);
    // Only whole-number text is accepted, so both "fast" and "12.5" leave room_speed at 60.
    EXPECT_FALSE(Debug_SetSpeed("fast"));
    EXPECT_FALSE(Debug_SetSpeed("12.5"));
    EXPECT_EQ(Exec("return room_speed").val, 60);
}

// Step does nothing while running unpaused and counts up only while paused. Restart and Stop also
// clear the pause. Once the game is no longer running, Restart and Pause change nothing.
TEST_F(DebugTest, GameControlFollowsRunningAndPaused) {
    RunGlobal& rg = Run_Global();
    rg.GameRunning = true;
    rg.GamePaused = false;
    Debug_Run();
    Debug_Step();
    EXPECT_FALSE(rg.GamePaused);
    EXPECT_EQ(Debug_State().stepsRequested, 0);
    Debug_Pause();
    EXPECT_TRUE(rg.GamePaused);
    Debug_Step();
    Debug_Step();
    EXPECT_EQ(Debug_State().stepsRequested, 2);
    Debug_Run();
    EXPECT_FALSE(rg.GamePaused);
    Debug_Pause();
    Debug_Restart();
    EXPECT_EQ(rg.RoomChangeRequest, kRequestRestart);
    EXPECT_FALSE(rg.GamePaused);
    Debug_Pause();
    Debug_Stop();
    EXPECT_FALSE(rg.GameRunning);
    EXPECT_FALSE(rg.GamePaused);
    rg.RoomChangeRequest = kRequestNone;
    Debug_Restart();
    Debug_Pause();
    EXPECT_EQ(rg.RoomChangeRequest, kRequestNone);
    EXPECT_FALSE(rg.GamePaused);
}

TEST_F(DebugTest, PausedTurnsWaitTakeSingleStepsAndRefreshWatches) {
    RunGlobal& rg = Run_Global();
    rg.GameRunning = true;
    Debug_WatchAdd("score");
    int32_t frame = rg.FrameCounter;
    // A turn is taken only while paused; with no steps queued, it waits and the frame counter
    // stays put.
    EXPECT_FALSE(Run_PausedTurn());
    Debug_Pause();
    EXPECT_TRUE(Run_PausedTurn());
    EXPECT_EQ(rg.FrameCounter, frame);
    Debug_Step();
    Debug_Step();
    // Each turn uses up one queued step and runs exactly one frame. Both balls step, so score goes
    // from 7 to 9, and the watch is refreshed at the end of the frame.
    EXPECT_TRUE(Run_PausedTurn());
    EXPECT_EQ(rg.FrameCounter, frame + 1);
    // Both balls stepped once; the watch was refreshed at the end of the frame.
    EXPECT_EQ(Debug_State().watches[0].value, "9");
    // The second turn uses the last queued step, and the third just waits, so the counter ends two
    // frames on.
    EXPECT_TRUE(Run_PausedTurn());
    EXPECT_TRUE(Run_PausedTurn());
    EXPECT_EQ(rg.FrameCounter, frame + 2);
    EXPECT_EQ(Debug_State().stepsRequested, 0);
    Debug_Run();
    EXPECT_FALSE(Run_PausedTurn());
}

TEST_F(DebugTest, MainWindowKeysNeedCtrlAndAlt) {
    RunGlobal& rg = Run_Global();
    rg.GameRunning = true;
    // P, S, R and N act only when both flags are set, and they pause, step, run and restart in
    // that order.
    Debug_MainWindowKey('P', true, false);
    EXPECT_FALSE(rg.GamePaused);
    Debug_MainWindowKey('P', false, true);
    EXPECT_FALSE(rg.GamePaused);
    Debug_MainWindowKey('P', true, true);
    EXPECT_TRUE(rg.GamePaused);
    Debug_MainWindowKey('S', true, true);
    EXPECT_EQ(Debug_State().stepsRequested, 1);
    Debug_MainWindowKey('R', true, true);
    EXPECT_FALSE(rg.GamePaused);
    Debug_MainWindowKey('N', true, true);
    EXPECT_EQ(rg.RoomChangeRequest, kRequestRestart);
    EXPECT_FALSE(Debug_State().executeAsked);
    // E asks for the execute dialog with just the first flag set.
    Debug_MainWindowKey('E', true, false);
    EXPECT_TRUE(Debug_State().executeAsked);
}

// Saved information reads back, through the runner's own rich-text reader, as the lines it showed:
// the characters that mark up rich text, letters beyond ASCII and beyond 16 bits included.
TEST(DebugText, SavedInformationReadsBackLineByLine) {
    const std::string text = "x:                  3\r\n{braces} and \\back\\slash\r\nnaïve 東京 😀\r\n";
    // Debug_RichText should produce RTF that escapes braces and backslashes and carries characters
    // beyond ASCII, including those beyond 16 bits, so that the runner's own reader gets each line
    // back unchanged.
    RRichDocument doc = RichText_Read(Debug_RichText(text));
    ASSERT_TRUE(doc.rtf);
    std::vector<std::string> lines;
    for (const RRichParagraph& p : doc.paragraphs) {
        std::string line;
        for (const RRichRun& r : p.runs) line += r.text;
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "x:                  3");
    EXPECT_EQ(lines[1], "{braces} and \\back\\slash");
    EXPECT_EQ(lines[2], "naïve 東京 😀");
    // A file named .txt gets the text itself.
    const std::string file = ::testing::TempDir() + "info.txt";
    ASSERT_TRUE(Debug_SaveInformation(file, text));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    std::remove(file.c_str());
}
