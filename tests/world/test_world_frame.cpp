// The frame's event phases: their order, alarms, keys, time lines, triggers, outside and animation.
#include "World_Test.h"

class FrameTest : public WorldTest {};

TEST_F(FrameTest, PhasesRunInTheFrameOrder) {
    int spr = Sprite("spr", 8, 8);
    int a = Object("a", -1, spr);
    Event(a, EV_STEP, 1, "global.log += \"B\"");
    Event(a, EV_ALARM, 0, "global.log += \"A\"");
    Event(a, EV_KEYBOARD, 0, "global.log += \"K\"");
    Event(a, EV_MOUSE, 3, "global.log += \"M\"");
    Event(a, EV_STEP, 0, "global.log += \"S\"");
    Event(a, EV_OTHER, 0, "global.log += \"O\"");
    Event(a, EV_COLLISION, a, "global.log += \"C\"");
    Event(a, EV_STEP, 2, "global.log += \"E\"");
    Event(a, EV_OTHER, 7, "global.log += \"N\"");
    Event(a, EV_CREATE, 0, "alarm[0] = 1; x = -50");
    Room("r", {Placed(a, 0, 0, 100001), Placed(a, 0, 0, 100002)});
    Start();
    ClearLog();
    Frames(1);
    // Two instances: each phase for both; the mouse is over neither, so no mouse event; the pair of
    // overlapping instances of one object collides once, each getting its event; one image at speed 1
    // ends its animation every step.
    EXPECT_EQ(Log(), "BBAAKKSSOOCCEENN");
}

TEST_F(FrameTest, AlarmsCountDownOnlyWithAnEventAndZeroNeverFires) {
    int a = Object("a");
    Event(a, EV_ALARM, 0, "global.log += \"0\"");
    Event(a, EV_ALARM, 1, "global.log += \"1\"");
    Event(a, EV_CREATE, 0, "alarm[0] = 0; alarm[1] = 1; alarm[2] = 1");
    Room("r", {Placed(a, 0, 0, 100001)});
    Start();
    Frames(2);
    EXPECT_EQ(Log(), "1");
    EXPECT_EQ(Exec("with (a) return alarm[0] * 100 + alarm[1] * 10 + alarm[2]").val, -100 - 10 + 1);
}

TEST_F(FrameTest, KeyboardEventsForKeysAnyKeyAndNoKey) {
    int a = Object("a");
    Event(a, EV_KEYBOARD, 0, "global.log += \"none \"");
    Event(a, EV_KEYBOARD, 1, "global.log += \"any \"");
    Event(a, EV_KEYBOARD, 65, "global.log += \"A \"");
    Event(a, EV_KEYPRESS, 0, "global.log += \"p0 \"");
    Event(a, EV_KEYPRESS, 65, "global.log += \"pA \"");
    Event(a, EV_KEYRELEASE, 65, "global.log += \"rA \"");
    Room("r", {Placed(a, 0, 0, 100001)});
    Start();
    Frames(1);
    EXPECT_EQ(Log(), "none p0 ");
    ClearLog();
    Input_KeyDown(65);
    Frames(1);
    EXPECT_EQ(Log(), "A any pA ");
    ClearLog();
    Frames(1);
    EXPECT_EQ(Log(), "A any p0 ");
    ClearLog();
    Input_KeyUp(65);
    // A key above 128 has no list of its own: only the any-key event.
    Input_KeyDown(200);
    Frames(1);
    EXPECT_EQ(Log(), "any rA ");
}

TEST_F(FrameTest, TimeLinesPerformTheMomentsPassed) {
    auto tl = std::make_unique<CTimeLine>();
    for (int step : {0, 3, 4, 10}) {
        int m = tl->AddMoment(step);
        tl->Event(m)->AddCodeAction("global.log += \"" + std::to_string(step) + ".\"");
    }
    int line = TimeLine_Table().Add(std::move(tl), "line");
    int a = Object("a");
    Event(a, EV_CREATE, 0,
          "timeline_index = line; timeline_running = 1; timeline_speed = global.speed; "
          "timeline_loop = global.loop; timeline_position = global.start");
    Room("r", {Placed(a, 0, 0, 100001)});
    Run_Global().LibInitCode = {"global.log = \"\"; global.speed = 2; global.loop = 0; global.start = 2"};
    (void)line;
    Start();
    // From 2 by 2: the moment at 3 fires, the one at 4 waits for the next step.
    Frames(1);
    EXPECT_EQ(Log(), "3.");
    Frames(1);
    EXPECT_EQ(Log(), "3.4.");
    Run_Global().LibInitCode = {"global.log = \"\"; global.speed = 1; global.loop = 1; global.start = 9"};
    Run_GameEnd();
    Start();
    Frames(3);
    // 9 to 10, then 10 to 11 fires the last moment and loops to 0, then 0 fires.
    EXPECT_EQ(Log(), "10.0.");
}

TEST_F(FrameTest, TriggersFireOnTrueConditionsAndNeverOnStrings) {
    for (auto [name, cond, moment] : {std::tuple{"t_true", "return x > 5", TRIGGER_BEGIN},
                                      std::tuple{"t_text", "return \"yes\"", TRIGGER_MIDDLE},
                                      std::tuple{"t_expr", "x > 5", TRIGGER_END}}) {
        auto t = std::make_unique<CTrigger>();
        t->i_name = name;
        t->i_condition = cond;
        t->i_moment = moment;
        Trigger_Table().Add(std::move(t), name);
    }
    int a = Object("a");
    Event(a, EV_TRIGGER, 0, "global.log += \"T\"");
    Event(a, EV_TRIGGER, 1, "global.log += \"S\"");
    Event(a, EV_TRIGGER, 2, "global.log += \"E\"");
    Event(a, EV_STEP, 1, "global.log += \"b\"");
    Room("r", {Placed(a, 10, 0, 100001), Placed(a, 0, 0, 100002)});
    Start();
    Frames(1);
    EXPECT_EQ(Log(), "TbbE");
}

TEST_F(FrameTest, OutsideEveryStepAndAnimationEndWithoutSprite) {
    int a = Object("a");
    Event(a, EV_OTHER, 0, "global.log += \"o\"");
    Event(a, EV_OTHER, 7, "global.log += \"n\"");
    Event(a, EV_OTHER, 1, "global.log += \"b\"");
    Room("r", {Placed(a, -5, 10, 100001), Placed(a, 5, 10, 100002)});
    Start();
    Frames(2);
    // Without a shape the point decides: boundary equals outside. No images: animation end each step.
    EXPECT_EQ(Log(), "obnnobnn");
}

TEST_F(FrameTest, MotionAppliesFrictionAndGravity) {
    int a = Object("a");
    Event(a, EV_CREATE, 0, "speed = 1; direction = 0; friction = 3; gravity = 0.5");
    Room("r", {Placed(a, 100, 100, 100001)});
    Start();
    Frames(2);
    // Friction larger than the speed stops it (each step, before gravity adds its amount downwards).
    EXPECT_DOUBLE_EQ(Exec("with (a) return x").val, 100);
    EXPECT_DOUBLE_EQ(Exec("with (a) return y").val, 100 + 0.5 + 0.5);
    EXPECT_DOUBLE_EQ(Exec("with (a) return direction").val, 270);
}

TEST_F(FrameTest, MouseEventsForInstancesUnderTheMouse) {
    int spr = Sprite("spr", 10, 10);
    int a = Object("a", -1, spr);
    Event(a, EV_MOUSE, 10, "global.log += \"enter \"");
    Event(a, EV_MOUSE, 11, "global.log += \"leave \"");
    Event(a, EV_MOUSE, 3, "global.log += \"none \"");
    Event(a, EV_MOUSE, 4, "global.log += \"press \"");
    Event(a, EV_MOUSE, 53, "global.log += \"global \"");
    Room("r", {Placed(a, 20, 20, 100001)});
    Start();
    InputState& in = Run_Global().Input;
    auto at = [&](int x, int y) {
        in.WindowMouseX = x;
        in.WindowMouseY = y;
        Frames(1);
    };
    at(0, 0);
    EXPECT_EQ(Log(), "");
    at(25, 25);
    at(26, 25);
    // Enter once; staying over it only gives the no-button event.
    EXPECT_EQ(Log(), "none enter none ");
    ClearLog();
    Input_MouseDown(1);
    at(26, 25);
    EXPECT_EQ(Log(), "press global ");
    Input_MouseUp(1);
    ClearLog();
    at(5, 5);
    EXPECT_EQ(Log(), "leave ");
}
