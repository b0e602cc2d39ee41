// The project format of objects, time lines, paths, triggers and rooms: written and read back through
// a folder to the same game data, hand-written projects with defaults and names, and errors that name
// the file and field.
#include "Project_Kinds.h"
#include "Test_Support.h"

#include "graphics/Background_Class.h"

#include "core/Resource_Table.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using nlohmann::json;

namespace {

using zvtest::TempDir;

// Pairs each world section's binary loader and saver with its project loader and saver. The room
// order has no project pair of its own, because the rooms' project functions read and write
// "room_order".
struct Section {
    bool (*load)(CStream&);
    void (*save)(CStream&);
    void (*projectLoad)(const fs::path&, const json&);
    void (*projectSave)(const fs::path&, json&);
};
// In this order triggers load before objects and objects before rooms. The hand-written project
// below refers by name from object events to a trigger and from rooms to objects.
const Section kSections[] = {
    {Trigger_LoadSection, Trigger_SaveSection, Project_LoadTriggers, Project_SaveTriggers},
    {Path_LoadSection, Path_SaveSection, Project_LoadPaths, Project_SavePaths},
    {TimeLine_LoadSection, TimeLine_SaveSection, Project_LoadTimeLines, Project_SaveTimeLines},
    {Object_LoadSection, Object_SaveSection, Project_LoadObjects, Project_SaveObjects},
    {Room_LoadSection, Room_SaveSection, Project_LoadRooms, Project_SaveRooms},
    {RoomOrder_LoadSection, RoomOrder_SaveSection, nullptr, nullptr},
};

// Collects every section's binary bytes in kSections order, so two states can be compared section
// by section.
std::vector<std::vector<uint8_t>> AllSections() {
    std::vector<std::vector<uint8_t>> out;
    for (const Section& s : kSections) {
        CStream st;
        s.save(st);
        out.push_back(st.Data());
    }
    return out;
}

// A function action with every field changed from its default, including argument kinds and
// strings past its single argument and a code string it does not use. The project has to carry all
// of them for the bytes to match.
CAction FunctionAction() {
    CAction a;
    a.act_libid = 1;
    a.act_id = 102;
    a.act_kind = ACT_NORMAL;
    a.act_userelative = true;
    a.act_isquestion = true;
    a.act_useapplyto = true;
    a.act_exetype = EXE_FUNCTION;
    a.act_functionname = "action_if_dice";
    a.act_codestring = "unused";
    a.act_argumentcount = 1;
    a.act_argtype = {0, 0, 3, 0, 0, 0, 0, 5};
    a.act_who = 2;
    a.act_relative = true;
    a.act_argstring[0] = "6";
    a.act_argstring[6] = "last";
    a.act_isnot = true;
    return a;
}

// A state with every kind of record the project must carry, including the odd corners.
void FillState() {
    // The wall's events cover CRLF code, a function collision, a keyboard event mixing code with
    // begin, end and an unknown kind 99, other and mouse numbers that get their own file names, a
    // trigger event, an empty event and an empty code action.
    auto wall = std::make_unique<CObject>();
    wall->o_solid = true;
    wall->o_depth = 10;
    wall->CreateEvent(EV_CREATE, 0)->AddCodeAction("hp = 3\r\nname = \"wall\"\n");
    wall->CreateEvent(EV_COLLISION, 2)->e_actions.push_back(std::make_unique<CAction>(FunctionAction()));
    CEvent* key = wall->CreateEvent(EV_KEYBOARD, 37);
    key->AddCodeAction("x -= 4");
    key->e_actions.push_back(std::make_unique<CAction>(ACT_BEGIN));
    // Besides its code, this action has who, apply-to and a second argument string set, and all of
    // them must survive the round trip.
    CAction& odd = key->AddCodeAction("y += 1");
    odd.act_who = 2; // a code action applied to another object
    odd.act_useapplyto = true;
    odd.act_argstring[1] = "extra";
    key->e_actions.push_back(std::make_unique<CAction>(ACT_END));
    key->e_actions.push_back(std::make_unique<CAction>(99)); // a kind we do not know
    wall->CreateEvent(EV_OTHER, 4)->AddCodeAction("room_start()");
    wall->CreateEvent(EV_OTHER, 13)->AddCodeAction("user3()");
    wall->CreateEvent(EV_MOUSE, 60)->AddCodeAction("wheel()");
    wall->CreateEvent(EV_MOUSE, 21)->AddCodeAction("joy()");
    wall->CreateEvent(EV_TRIGGER, 0)->AddCodeAction("trig()");
    wall->CreateEvent(EV_STEP, 2); // empty event
    wall->CreateEvent(EV_ALARM, 11)->AddCodeAction("");
    Object_Table().Add(std::move(wall), "obj_wall");
    // An empty slot, which game.json holds as null.
    Object_Table().Add(nullptr, "");
    auto player = std::make_unique<CObject>();
    player->o_spriteindex = 4;
    player->o_parent = 0;
    player->o_mask = 1;
    player->o_visible = false;
    player->o_persistent = true;
    Object_Table().Add(std::move(player), "obj player/2"); // a name that is not a plain file name
    // The same name again, so two objects sharing one odd name must still come back apart.
    Object_Table().Add(std::make_unique<CObject>(), "obj player/2");

    auto tl = std::make_unique<CTimeLine>();
    tl->s_event.push_back(std::make_unique<CEvent>());
    tl->s_event.back()->AddCodeAction("a = 1");
    // A negative step, stored as the file -5.zvs.
    tl->s_step.push_back(-5);
    tl->s_event.push_back(std::make_unique<CEvent>());
    tl->s_event.back()->e_actions.push_back(std::make_unique<CAction>(FunctionAction()));
    tl->s_step.push_back(30);
    TimeLine_Table().Add(std::move(tl), "tl_intro");

    auto path = std::make_unique<CPath>();
    path->SetKind(1);
    path->SetClosed(false);
    path->SetPrecision(6);
    path->AddPoint(0.5, -2, 100);
    // A tiny x and a fractional speed, which the byte comparison needs back exactly.
    path->AddPoint(1e-3, 200, 37.25);
    Path_Table().Add(std::move(path), "path_a");
    Path_Table().Add(std::make_unique<CPath>(), "path_empty");

    auto trig = std::make_unique<CTrigger>();
    trig->i_name = "trig_low";
    trig->i_condition = "return y > room_height";
    trig->i_moment = TRIGGER_END;
    trig->i_constname = "tr_low";
    // Slot 0 stays empty, so the trigger sits at index 1.
    Trigger_Table().Add(nullptr, "");
    Trigger_Table().Add(std::move(trig), "trig_low");

    auto room = std::make_unique<CRoom>();
    room->r_caption = "Level \"1\"";
    room->r_width = 1024;
    room->r_showcolor = false;
    room->r_clearViewBackground = false;
    room->r_code = "global.level = 1";
    room->r_background[2].visible = true;
    room->r_background[2].index = 0;
    room->r_background[2].stretch = true;
    room->r_background[2].hspeed = -2;
    room->r_background[2].x = 7;
    room->r_enableviews = true;
    room->r_view[1].visible = true;
    room->r_view[1].index = 2;
    room->r_view[1].wport = 320;
    RRoomInstance a;
    a.x = 32;
    a.y = -16;
    a.object = 2;
    a.id = 100001;
    a.code = "speed = 3";
    a.xscale = -1;
    // 128/255 has no short decimal form, yet the comparison needs the same value back.
    a.alpha = 128 / 255.0;
    a.blend = 0x00FF00;
    a.angle = 90;
    room->r_startinstance.push_back(a);
    // The second instance reuses the first one's fields, with a new id, no code, plain scale, full
    // alpha, white blend and no angle.
    a.id = 100002;
    a.code.clear();
    a.xscale = 1;
    a.alpha = 1;
    a.blend = kColorWhite;
    a.angle = 0;
    room->r_startinstance.push_back(a);
    RTile t;
    t.x = 64;
    t.y = 0;
    t.index = 0;
    t.xo = 16;
    t.w = 16;
    t.h = 16;
    t.depth = 1000000;
    t.id = 10000001;
    t.yscale = 2;
    room->r_tile.push_back(t);
    Room_Table().Add(std::move(room), "room_first");
    Room_Table().Add(nullptr, "");
    auto old = std::make_unique<CRoom>();
    // A room kept at version 541 that still holds an instance.
    old->r_version = kRoomVersion541;
    old->r_startinstance.push_back(a);
    Room_Table().Add(std::move(old), "room_old");
    // Room 2 appears twice in the order.
    Room_Order() = {2, 0, 2};
    Room_State().lastInstanceId = 100020;
    Room_State().lastTileId = 10000001;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Binary mode writes the text unchanged, so a hand-written file reaches the loader exactly as
    // given.
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

// The state is built, snapshotted and saved inside its own scope, and loading happens under a new
// scope. What is compared afterwards therefore has to come from the folder and game.json.
TEST(WorldProject, WritesAndReadsBackTheSameGameData) {
    TempDir dir;
    json game = json::object();
    std::vector<std::vector<uint8_t>> before;
    {
        CRunStateScope scope;
        FillState();
        before = AllSections();
        for (const Section& s : kSections)
            if (s.projectSave) s.projectSave(dir.path, game);
    }
    // The files are where the format says, with the code kept byte for byte.
    EXPECT_EQ(Project_ReadText(dir.path / "objects/obj_wall/create.zvs"), "hp = 3\r\nname = \"wall\"\n");
    // The keyboard event's code action with extra fields gets a file named after the event plus a
    // suffix, and the file holds only its code.
    EXPECT_EQ(Project_ReadText(dir.path / "objects/obj_wall/keyboard_37.3.zvs"), "y += 1");
    EXPECT_TRUE(fs::exists(dir.path / "objects/obj_wall/room_start.zvs"));
    EXPECT_TRUE(fs::exists(dir.path / "objects/obj_wall/user3.zvs"));
    EXPECT_TRUE(fs::exists(dir.path / "objects/obj_wall/mouse_wheel_up.zvs"));
    EXPECT_TRUE(fs::exists(dir.path / "objects/obj_wall/mouse_21.zvs"));
    EXPECT_TRUE(fs::exists(dir.path / "objects/obj_wall/alarm_11.zvs"));
    EXPECT_EQ(Project_ReadText(dir.path / "timelines/tl_intro/-5.zvs"), "a = 1");
    EXPECT_EQ(Project_ReadText(dir.path / "triggers/trig_low.zvs"), "return y > room_height");
    EXPECT_EQ(game["objects"][1], nullptr);
    EXPECT_EQ(game["room_order"], json({2, 0, 2}));
    json wall = Project_ReadJson(dir.path / "objects/obj_wall.json");
    // An event made of one plain code action is written as just its code file, with no action
    // list.
    EXPECT_EQ(wall["events"][0], json({{"event", "create"}, {"code", "create.zvs"}}));

    // Through the real game.json on disk, as zvpack reads it.
    Project_WriteJson(dir.path / "game.json", game);
    json reread = Project_ReadJson(dir.path / "game.json");
    CRunStateScope scope;
    for (const Section& s : kSections)
        if (s.projectLoad) s.projectLoad(dir.path, reread);
    std::vector<std::vector<uint8_t>> after = AllSections();
    // A mismatch is reported with its index into kSections.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "section " << i;
}

// A project written by hand that leaves most fields out and names resources instead of giving
// indexes.
TEST(WorldProject, HandWrittenProjectTakesDefaultsAndNames) {
    TempDir dir;
    json game = {{"sprites", {"spr_a", "spr_b"}},
                 {"backgrounds", {"bg"}},
                 {"objects", {"obj_wall", "obj_player"}},
                 {"triggers", {nullptr, "trig"}},
                 {"rooms", {"r1", "r2"}},
                 {"timelines", {"tl"}},
                 {"paths", {"p"}}};
    Write(dir.path / "objects/obj_wall.json", "{}");
    // Names resolve against the lists in game.json. Sprite "spr_b" is 1 and parent "obj_wall" is
    // 0. collision_obj_wall is collision 0, and trigger_trig is trigger event 1 because the
    // trigger list starts with null. outside_view7 is other event 47 and step_end is step 2. Who
    // "obj_wall" becomes 0 and "other" becomes -2.
    Write(dir.path / "objects/obj_player.json", R"({
        "sprite": "spr_b", "parent": "obj_wall",
        "events": [
            {"event": "create", "code": "create.zvs"},
            {"event": "collision_obj_wall", "code": "hit.zvs"},
            {"event": "trigger_trig", "actions": [
                {"function": "action_move", "exetype": 1, "argumentcount": 2,
                 "argstring": ["000100000", "4"], "who": "obj_wall"},
                {"kind": "exit"}]},
            {"event": "step_end", "actions": [{"code": "end.zvs", "who": "other", "relative": true}]},
            {"event": "keypress_32", "code": "jump.zvs"},
            {"event": "outside_view7", "code": "out.zvs"}
        ]})");
    for (const char* f : {"create", "hit", "end", "jump", "out"})
        Write(dir.path / "objects/obj_player" / (std::string(f) + ".zvs"), std::string("// ") + f);
    // The first instance has no id, so it gets one after the highest id given, 100051. "bg" names
    // background 0, and the view index "obj_player" names object 1.
    Write(dir.path / "rooms/r1.json", R"({"instances": [
        {"x": 10, "y": 20, "object": "obj_player"},
        {"x": 0.5, "y": 0, "object": 0, "id": 100050}],
        "tiles": [{"index": "bg", "w": 16, "h": 16}],
        "views": [{}, {"visible": true, "index": "obj_player"}],
        "backgrounds": [{"index": "bg", "stretch": true}]})");
    Write(dir.path / "rooms/r2.json", R"({"version": 541})");
    // The first point has no speed and takes 100. The path loads closed with precision 4, so its
    // length is 10 out and 10 back, 20.
    Write(dir.path / "paths/p.json", R"({"points": [[0, 0], [10, 0, 50]]})");
    Write(dir.path / "timelines/tl.json", R"({"moments": [{"step": 5, "code": "5.zvs"}]})");
    Write(dir.path / "timelines/tl/5.zvs", "x = 5");
    Write(dir.path / "triggers/trig.json", R"({"condition": "x > 3"})");

    CRunStateScope scope;
    auto bg = std::make_unique<CBackground>(); // as the backgrounds, read first, would leave it
    bg->i_bitmap.Resize(32, 16);
    Background_Table().Add(std::move(bg), "bg");
    for (const Section& s : kSections)
        if (s.projectLoad) s.projectLoad(dir.path, game);

    // An empty object file gives sprite -1 and a visible object.
    const CObject* wall = Object_Table().Get(0);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->o_spriteindex, -1);
    EXPECT_TRUE(wall->o_visible);
    const CObject* player = Object_Table().Get(1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->o_spriteindex, 1);
    EXPECT_EQ(player->o_parent, 0);
    EXPECT_EQ(player->GetEventDirect(EV_CREATE, 0)->Action(0)->act_argstring[0], "// create");
    EXPECT_NE(player->GetEventDirect(EV_COLLISION, 0), nullptr);
    EXPECT_NE(player->GetEventDirect(EV_KEYPRESS, 32), nullptr);
    EXPECT_NE(player->GetEventDirect(EV_OTHER, 47), nullptr);
    const CEvent* trig = player->GetEventDirect(EV_TRIGGER, 1);
    ASSERT_NE(trig, nullptr);
    EXPECT_EQ(trig->Action(0)->act_who, 0);
    EXPECT_EQ(trig->Action(0)->act_argstring[1], "4");
    EXPECT_EQ(trig->Action(1)->act_kind, ACT_EXIT);
    const CAction* end = player->GetEventDirect(EV_STEP, 2)->Action(0);
    EXPECT_EQ(end->act_kind, ACT_CODE);
    EXPECT_EQ(end->act_who, -2);
    EXPECT_TRUE(end->act_relative);
    EXPECT_EQ(end->act_argstring[0], "// end");

    const CRoom* r1 = Room_Table().Get(0);
    ASSERT_NE(r1, nullptr);
    // A room without a version reads as 811, with width 640.
    EXPECT_EQ(r1->r_version, kRoomVersion811);
    EXPECT_EQ(r1->r_width, 640);
    ASSERT_EQ(r1->r_startinstance.size(), 2u);
    EXPECT_EQ(r1->r_startinstance[0].object, 1);
    EXPECT_EQ(r1->r_startinstance[0].id, 100051); // after the highest id given
    EXPECT_EQ(r1->r_startinstance[1].id, 100050);
    EXPECT_EQ(r1->r_tile[0].index, 0);
    EXPECT_EQ(r1->r_tile[0].id, 10000001);
    EXPECT_EQ(r1->r_view[1].index, 1);
    // Stretching fits the 32-by-16 background to the room: 640 / 32 = 20 across, and 30 down.
    EXPECT_EQ(r1->r_background[0].xscale, 20);
    EXPECT_EQ(r1->r_background[0].yscale, 30);
    EXPECT_EQ(Room_Table().Get(1)->r_version, kRoomVersion541);
    // With no "room_order" in game.json the rooms play in table order.
    EXPECT_EQ(Room_Order(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Room_State().lastInstanceId, 100051);
    EXPECT_EQ(Room_State().lastTileId, 10000001);

    const CPath* p = Path_Table().Get(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Closed());
    EXPECT_EQ(p->Precision(), 4);
    EXPECT_EQ(p->Points()[0].speed, 100);
    EXPECT_EQ(p->Points()[1].speed, 50);
    EXPECT_DOUBLE_EQ(p->PathLength(), 20);
    EXPECT_EQ(TimeLine_Table().Get(0)->Step(0), 5);
    EXPECT_EQ(Trigger_Table().Get(1)->Condition(), "x > 3");
    // A trigger file without a moment starts at the beginning, and its name comes from the
    // game.json list.
    EXPECT_EQ(Trigger_Table().Get(1)->Moment(), TRIGGER_BEGIN);
    EXPECT_EQ(Trigger_Table().Get(1)->Name(), "trig");

    // Written out, the room's data carries the rounded position.
    CStream rooms;
    Room_SaveSection(rooms);
    rooms.SetPosition(0);
    // A new scope, so the room below comes only from the bytes just written.
    CRunStateScope again;
    ASSERT_TRUE(Room_LoadSection(rooms));
    EXPECT_EQ(Room_Table().Get(0)->r_startinstance[1].x, 0); // 0.5 rounds half to even
}

// Each case overwrites one file of an otherwise loadable project and checks that the ProjectError
// message contains the expected part, which names the file and the field's path.
TEST(WorldProject, ErrorsNameTheFileAndField) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // "create" and "create_0" name the same event. Nine argument kinds or nine views are one past
    // the limit, a point needs more than one number, and precision 9 lies above 8. A trigger file
    // without a condition sends the loader to triggers/t.zvs.
    const Case cases[] = {
        {"objects/o.json", R"({"depth": "deep"})", "objects/o.json: field \"depth\": expected an integer"},
        {"objects/o.json", R"({"events": [{"event": "jump"}]})", "field \"events[0].event\": unknown event"},
        {"objects/o.json", R"({"events": [{"event": "create"}, {"event": "create_0"}]})", "given twice"},
        {"objects/o.json", R"({"events": [{"event": "create", "code": "../../x.zvs"}]})", "plain file name"},
        {"objects/o.json", R"({"events": [{"event": "create", "code": "none.zvs"}]})", "none.zvs"},
        {"objects/o.json", R"({"sprite": "nope"})", "field \"sprite\": no resource named \"nope\""},
        {"objects/o.json", R"({"events": [{"event": "step", "actions": [{"kind": "jump"}]}]})",
         "field \"events[0].actions[0].kind\""},
        {"objects/o.json",
         R"({"events": [{"event": "step", "actions": [{"argtype": [1, 2, 3, 4, 5, 6, 7, 8, 9]}]}]})",
         "events[0].actions[0].argtype"},
        {"rooms/r.json", R"({"version": 600})", "rooms/r.json: field \"version\""},
        {"rooms/r.json", R"({"views": [{}, {}, {}, {}, {}, {}, {}, {}, {}]})", "field \"views\": at most 8"},
        {"rooms/r.json", R"({"instances": [{"object": 3.5}]})", "field \"instances[0].object\""},
        {"timelines/t.json", R"({"moments": [{"step": 5}, {"step": 5}]})", "field \"moments[1].step\""},
        {"paths/p.json", R"({"points": [[1]]})", "paths/p.json: field \"points[0]\""},
        {"paths/p.json", R"({"precision": 9})", "field \"precision\""},
        {"triggers/t.json", R"({"moment": "later"})", "field \"moment\""},
        {"triggers/t.json", R"({})", "triggers/t.zvs"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        json game = {{"objects", {"o"}},
                     {"rooms", {"r"}},
                     {"timelines", {"t"}},
                     {"paths", {"p"}},
                     {"triggers", {"t"}}};
        Write(dir.path / "objects/o.json", "{}");
        Write(dir.path / "rooms/r.json", "{}");
        Write(dir.path / "timelines/t.json", "{}");
        Write(dir.path / "paths/p.json", "{}");
        // Every case but the last gives the trigger an empty condition. Without one the loader
        // looks for triggers/t.zvs, which is what the last case expects.
        Write(dir.path / "triggers/t.json", R"({"condition": ""})");
        Write(dir.path / c.file, c.text);
        CRunStateScope scope;
        // If nothing throws, the message stays empty and the find below fails.
        std::string message;
        try {
            for (const Section& s : kSections)
                if (s.projectLoad) s.projectLoad(dir.path, game);
        } catch (const ProjectError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << "\n  gave: " << message;
    }

    // A room order naming a room that does not exist.
    TempDir dir;
    // "room_order" names rooms. "nowhere" is not one, so the error points at index 1.
    json game = {{"rooms", {"r"}}, {"room_order", {"r", "nowhere"}}};
    Write(dir.path / "rooms/r.json", "{}");
    CRunStateScope scope;
    try {
        Project_LoadRooms(dir.path, game);
        // Reached only when the load does not throw.
        ADD_FAILURE() << "no error";
    } catch (const ProjectError& e) {
        EXPECT_NE(std::string(e.what()).find("field \"room_order[1]\""), std::string::npos) << e.what();
    }
}
