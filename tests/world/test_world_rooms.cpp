// Room start and end in their order, persistent rooms and instances, room changes inside events.
#include "World_Test.h"

#include "graphics/Background_Class.h"

class RoomTest : public WorldTest {
  protected:
    // An object that logs its create, game start, room start and room end events with a tag.
    int Logger(const std::string& name, const std::string& tag, bool persistent = false) {
        int o = Object(name);
        Object_Table().Get(o)->o_persistent = persistent;
        Event(o, EV_CREATE, 0, "global.log += \"c" + tag + " \"");
        Event(o, EV_OTHER, 2, "global.log += \"g" + tag + " \"");
        Event(o, EV_OTHER, 4, "global.log += \"s" + tag + " \"");
        Event(o, EV_OTHER, 5, "global.log += \"e" + tag + " \"");
        return o;
    }
};

TEST_F(RoomTest, RoomStartRunsCodesAndEventsInOrder) {
    for (bool createFirst : {false, true}) {
        SCOPED_TRACE(createFirst);
        CRunStateScope inner;
        SetUp();
        Run_Global().Settings.CreateBeforeCode = createFirst;
        int a = Logger("a", "A");
        int b = Logger("b", "B");
        Room("r",
             {Placed(a, 0, 0, 100001, "global.log += \"iA \""),
              Placed(b, 0, 0, 100002, "global.log += \"iB \"")},
             false, "global.log += \"room \"");
        Start();
        EXPECT_EQ(Log(), createFirst ? "cA iA cB iB gA gB room sA sB " : "iA cA iB cB gA gB room sA sB ");
    }
}

TEST_F(RoomTest, PersistentRoomsKeepTheirStateAndSkipCreation) {
    int a = Logger("a", "A");
    Event(a, EV_KEYPRESS, 65, "x += 1");
    int r1 = Room("r1", {Placed(a, 0, 0, 100001, "global.log += \"iA \"")}, true, "global.log += \"room \"");
    int r2 = Room("r2");
    Start();
    EXPECT_EQ(Log(), "iA cA gA room sA ");
    Exec("with (a) x = 7");
    Room_Goto(r2, 0);
    Settle();
    ClearLog();
    Room_Goto(r1, 0);
    Settle();
    // Second visit: no creation codes or create events, but the room-start event.
    EXPECT_EQ(Log(), "sA ");
    EXPECT_EQ(Exec("with (a) return x").val, 7);
    EXPECT_EQ(Exec("return instance_number(a)").val, 1);
}

TEST_F(RoomTest, PersistentInstancesTravelAndReplaceTheirOwnCopy) {
    int p = Logger("p", "P", true);
    int other = Logger("o", "O");
    int r1 = Room("r1", {Placed(p, 10, 20, 100001), Placed(other, 0, 0, 100002)});
    int r2 = Room("r2", {Placed(other, 5, 5, 100003)});
    Start();
    Exec("with (p) { x = 99; hp = 3 }");
    ClearLog();
    Room_Goto(r2, 0);
    Settle();
    // The carried instance keeps its fields, gets no create event and follows the room's own instances.
    EXPECT_EQ(Log(), "eP eO cO sO sP ");
    EXPECT_EQ(Exec("with (p) return x + hp").val, 102);
    EXPECT_EQ(Exec("return instance_number(p)").val, 1);
    // Back in the room it was placed in: the room's own copy of the same id is replaced.
    Room_Goto(r1, 0);
    Settle();
    EXPECT_EQ(Exec("return instance_number(p)").val, 1);
    EXPECT_EQ(Exec("with (100001) return x").val, 99);
    EXPECT_EQ(Exec("with (p) return id").val, 100001);
}

TEST_F(RoomTest, RequestsFromRoomEndAndCreationCodeTakeEffect) {
    int a = Object("a");
    Event(a, EV_OTHER, 5, "if (room == r2) room_goto(r3)");
    Room("r1", {}, false, "room_goto(r2)");
    int r2 = Room("r2", {Placed(a, 0, 0, 100001)});
    int r3 = Room("r3");
    Start();
    // Requested in r1's creation code: handled before the first frame.
    EXPECT_EQ(Room_Current(), r2);
    Room_Goto(0, 0);
    Settle();
    // The room-end event of r2 asked for r3, which wins.
    EXPECT_EQ(Room_Current(), r3);
}

TEST_F(RoomTest, RoomOrderNavigationAndMissingRooms) {
    Room("a");
    Room("b");
    Room("c");
    Start();
    EXPECT_EQ(Exec("return string(room_next(0)) + string(room_previous(0)) + string(room_next(2)) + "
                   "string(room_previous(9)) + room_get_name(1) + room_get_name(7)")
                  .StdStr(),
              "1-1-1-1b<undefined>");
    Exec("room_goto_next()");
    Settle();
    EXPECT_EQ(Room_Current(), 1);
    Exec("room_goto_previous()");
    Settle();
    EXPECT_EQ(Room_Current(), 0);
    // Before the first room: a fatal error and the game ends.
    Exec("room_goto_previous()");
    EXPECT_EQ(Run_Global().RoomChangeRequest, kRequestAbort);
    EXPECT_NE(Run_Global().error_last.find("Moving to previous room before the first room."),
              std::string::npos);
}

// A speed that rounds to 0 or less would stop the frame clock: it is refused, reported, and the old
// speed stays; the assignment itself fails.
TEST_F(RoomTest, ASpeedOfZeroOrLessIsRefused) {
    Room("r");
    Start();
    Exec("room_speed = 45");
    for (const char* bad : {"room_speed = 0", "room_speed = 0.4", "room_speed = -3"}) {
        Run_Global().error_last.clear();
        CCode code(bad, false);
        CInstance temp(0, 0);
        RValue r;
        ASSERT_TRUE(code.Compile()) << bad;
        EXPECT_FALSE(code.Execute(&temp, &temp, r)) << bad;
        EXPECT_NE(Code_ErrorText().find("Cannot assign to the variable"), std::string::npos)
            << Code_ErrorText();
        Code_ClearError();
        EXPECT_EQ(Run_Global().error_last, "Trying to set the room speed to a value <= 0.") << bad;
        EXPECT_EQ(Exec("return room_speed").val, 45) << bad;
    }
    Exec("room_speed = 0.6");
    EXPECT_EQ(Exec("return room_speed").val, 1);
}

TEST_F(RoomTest, TilesOfTheRunningRoom) {
    auto bg = std::make_unique<CBackground>();
    Background_Table().Add(std::move(bg), "bg");
    Room("r");
    Start();
    double id = Exec("return tile_add(bg, 0, 0, 16, 16, 32, 32, 5)").val;
    EXPECT_GT(id, 10000000);
    EXPECT_EQ(Exec("return tile_find(40, 40, 0)").val, id);
    EXPECT_EQ(Exec("return tile_find(48, 40, 0)").val, -1);
    EXPECT_EQ(Exec("return tile_find(40, 40, 1)").val, -1);
    Exec("tile_layer_shift(5, 10, 0); tile_set_scale(" + std::to_string(int(id)) + ", 2, 1)");
    EXPECT_EQ(Exec("return tile_get_x(" + std::to_string(int(id)) + ")").val, 42);
    EXPECT_EQ(Exec("return tile_layer_find(5, 73, 40)").val, id);
    Exec("tile_delete_at(42, 32, 0)");
    EXPECT_EQ(Exec("return tile_exists(" + std::to_string(int(id)) + ")").val, 0);
    EXPECT_EQ(Exec("return tile_get_background(" + std::to_string(int(id)) + ")").val, -1);
    EXPECT_NE(Run_Global().error_last.find("Tile does not exist."), std::string::npos);
}

TEST_F(RoomTest, ViewsFollowTheirObjectWithinTheRoom) {
    int a = Object("a");
    int r = Room("r", {Placed(a, 600, 100, 100001)});
    CRoom* res = Room_Table().Get(r);
    res->r_width = 1000;
    res->r_enableviews = true;
    CView& v = res->r_view[0];
    v.visible = true;
    v.wview = 200;
    v.hview = 150;
    v.index = a;
    Start();
    Room_FollowViews();
    const CView& run = Room_Running()->room.r_view[0];
    // Right border: x + hborder - wview; vertical stays (the instance is inside the view with border).
    EXPECT_EQ(run.xview, 600 + 32 - 200);
    EXPECT_EQ(run.yview, 0);
    Exec("with (a) x = 990");
    Room_FollowViews();
    EXPECT_EQ(run.xview, 1000 - 200);
}
