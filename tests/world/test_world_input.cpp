// Joystick events from scripted joysticks, and the mouse in room coordinates through the views.
#include "World_Test.h"

#include "platform/Platform_Input.h"

namespace {

class InputTest : public WorldTest {
  protected:
    void TearDown() override { Platform_InputScriptClear(); }

    void Script(const std::string& text) {
        std::vector<InputScriptEvent> events;
        std::string error;
        ASSERT_TRUE(Platform_InputScriptParse(text, events, error)) << error;
        Platform_InputScriptSet(std::move(events));
    }
    // Frame f as the main loop plays it: the script's input for it first.
    void Frame(int f) {
        Platform_BeginFrameInput(f);
        Frames(1);
    }
};

TEST_F(InputTest, ScriptedJoysticksGiveTheirEventsInOrder) {
    int a = Object("a");
    const struct {
        int number;
        const char* name;
    } events[] = {{16, "left1"}, {17, "right1"}, {18, "up1"},   {19, "down1"},  {21, "b1.1"},
                  {28, "b1.8"},  {29, "b1.9"},   {31, "left2"}, {32, "right2"}, {33, "up2"},
                  {34, "down2"}, {36, "b2.1"},   {37, "b2.2"},  {43, "b2.8"}};
    for (const auto& e : events)
        Event(a, EV_MOUSE, e.number, "global.log += \"" + std::string(e.name) + " \"");
    Room("r", {Placed(a, 0, 0, 100001)});
    Start();
    Script("frame 1\njoy 1 plug\njoy 2 plug\n"
           "frame 2\n"
           "joy 2 x 65535\njoy 2 y 0\njoy 2 button 2 down\njoy 2 button 8 down\n"
           "joy 1 x 0\njoy 1 y 65535\njoy 1 button 8 down\njoy 1 button 1 down\njoy 1 button 9 down\n"
           // At the thresholds nothing counts yet.
           "frame 3\njoy 1 x 20000\njoy 1 y 44000\njoy 1 button 1 up\njoy 1 button 8 up\n"
           "joy 2 x 44000\njoy 2 y 20000\njoy 2 button 2 up\njoy 2 button 8 up\n"
           "frame 4\njoy 1 x 19999\njoy 1 y 0\njoy 2 x 0\njoy 2 y 44001\njoy 2 button 1 down\n"
           "frame 5\njoy 1 unplug\n");
    // Plugged in but at rest: nothing.
    Frame(1);
    EXPECT_EQ(Log(), "");
    Frame(2);
    EXPECT_EQ(Log(), "left1 down1 b1.1 b1.8 right2 up2 b2.2 b2.8 ");
    ClearLog();
    Frame(3);
    EXPECT_EQ(Log(), "");
    Frame(4);
    EXPECT_EQ(Log(), "left1 up1 left2 down2 b2.1 ");
    ClearLog();
    // Held, the stick keeps giving its events; unplugged, joystick 1 gives none.
    Frame(5);
    EXPECT_EQ(Log(), "left2 down2 b2.1 ");
}

TEST_F(InputTest, NoJoystickGivesNoEvents) {
    int a = Object("a");
    for (int n : {16, 17, 18, 19, 21, 31, 32, 33, 34, 36})
        Event(a, EV_MOUSE, n, "global.log += \"" + std::to_string(n) + " \"");
    Room("r", {Placed(a, 0, 0, 100001)});
    Start();
    // A script plays, so only its joysticks exist, and it plugs none in.
    Script("frame 1\nkey down left\n");
    Frame(1);
    Frame(2);
    EXPECT_EQ(Log(), "");
}

TEST_F(InputTest, AJoystickEventThatChangesRoomStopsThePhase) {
    int a = Object("a");
    Event(a, EV_MOUSE, 16, "global.log += \"left \"; room_goto_next()");
    Event(a, EV_MOUSE, 21, "global.log += \"button \"");
    Event(a, EV_MOUSE, 31, "global.log += \"left2 \"");
    Room("r1", {Placed(a, 0, 0, 100001)});
    Room("r2");
    Start();
    Script("frame 1\njoy 1 x 0\njoy 1 button 1 down\njoy 2 x 0\n");
    Frame(1);
    EXPECT_EQ(Log(), "left ");
    EXPECT_EQ(Exec("return room").val, 1);
}

// The mouse reaches the room through the drawn view: instances under it and mouse_x, mouse_y.
TEST_F(InputTest, MouseThroughTheDrawnViews) {
    int spr = Sprite("spr", 10, 10);
    int a = Object("a", -1, spr);
    Event(a, EV_MOUSE, 10, "global.log += \"enter \"");
    Event(a, EV_MOUSE, 11, "global.log += \"leave \"");
    int r = Room("r", {Placed(a, 295, 145, 100001)});
    CRoom& room = *Room_Table().Get(r);
    room.r_width = 1000;
    room.r_height = 1000;
    room.r_enableviews = true;
    CView& v = room.r_view[0];
    v.visible = true;
    v.xview = 100;
    v.yview = 50;
    v.wview = 320;
    v.hview = 240;
    // A port of twice the view's size, moved in from the corner.
    v.xport = 20;
    v.yport = 10;
    v.wport = 640;
    v.hport = 480;
    Start();
    InputState& in = Run_Global().Input;
    in.WindowMouseX = 420;
    in.WindowMouseY = 210;
    Frames(1);
    EXPECT_EQ(Exec("return mouse_x").val, 300);
    EXPECT_EQ(Exec("return mouse_y").val, 150);
    EXPECT_EQ(Log(), "enter ");
    // Views switched off: the next drawing enters none, and the window point is the room point.
    Exec("view_enabled = false");
    Frames(1);
    Frames(1);
    EXPECT_EQ(Exec("return mouse_x").val, 420);
    EXPECT_EQ(Exec("return mouse_y").val, 210);
    EXPECT_EQ(Log(), "enter leave ");
}

} // namespace
