// The action functions run through real action lists. Each case of a table is one object whose user
// event 0 holds the list; a closing code action appends what the list left to the log.
#include "World_Test.h"

#include "script/Code_Function.h"
#include "world/Action_Library.h"
#include "script/Script_Class.h"

#include <initializer_list>
#include <vector>

namespace {

// One action as the game data holds it, written compactly.
struct Act {
    // The defaults make a plain function action; the helpers below change its kind and execution
    // type.
    int32_t kind = ACT_NORMAL;
    int32_t exetype = EXE_FUNCTION;
    std::string function;
    std::vector<std::string> args;
    std::vector<int32_t> types; // argument kinds; expressions (0) when not given
    bool relative = false, question = false, isnot = false;
    // -1 leaves applies-to unset; Build sets act_useapplyto only for other values, such as an
    // object index or -2 for the other instance.
    int32_t who = -1;

    // Each modifier returns a changed copy, so calls chain on a temporary, as in
    // F(...).Rel().Who(1).
    Act Rel() const {
        Act a = *this;
        a.relative = true;
        return a;
    }
    Act Not() const {
        Act a = *this;
        a.isnot = true;
        return a;
    }
    Act Who(int32_t w) const {
        Act a = *this;
        a.who = w;
        return a;
    }
    Act Types(std::vector<int32_t> t) const {
        Act a = *this;
        a.types = std::move(t);
        return a;
    }
};

// A normal action that calls the named function with its arguments as expressions.
Act F(const std::string& fn, std::vector<std::string> args = {}) {
    Act a;
    a.function = fn;
    a.args = std::move(args);
    return a;
}
// The same as F but marked as a question, so the action or block after it runs only when the
// answer holds.
Act Q(const std::string& fn, std::vector<std::string> args = {}) {
    Act a = F(fn, std::move(args));
    a.question = true;
    return a;
}
// A variable action: the first argument names the variable and the second is its value, added
// instead of set when Rel() is used.
Act Var(const std::string& name, const std::string& value) {
    Act a;
    a.kind = ACT_VARIABLE;
    a.exetype = EXE_CODE;
    a.args = {name, value};
    return a;
}
// A code action whose only argument is the code text.
Act Code(const std::string& code) {
    Act a;
    a.kind = ACT_CODE;
    a.exetype = EXE_CODE;
    a.args = {code};
    return a;
}
// Control actions run nothing themselves; begin, end, else, exit and repeat shape how the executor
// steps through the list.
Act Control(int32_t kind, std::vector<std::string> args = {}) {
    Act a;
    a.kind = kind;
    a.exetype = EXE_NOTHING;
    a.args = std::move(args);
    return a;
}
const Act kBegin = Control(ACT_BEGIN), kEnd = Control(ACT_END), kElse = Control(ACT_ELSE),
          kExit = Control(ACT_EXIT);
// Repeat runs the next action or block the given number of times.
Act Repeat(const std::string& times) {
    return Control(ACT_REPEAT, {times});
}

// Appends one CAction per Act to the event in order, so a second call on the same event adds to
// its end, which CaseObject relies on for its closing code action.
void Build(CEvent* ev, const std::vector<Act>& list) {
    for (const Act& s : list) {
        ev->e_actions.push_back(std::make_unique<CAction>(s.kind));
        CAction& a = *ev->e_actions.back();
        a.act_exetype = s.exetype;
        a.act_functionname = s.function;
        a.act_argumentcount = int32_t(s.args.size());
        for (size_t i = 0; i < s.args.size(); ++i) {
            a.act_argstring[i] = s.args[i];
            // A missing kind defaults to 0, the expression kind.
            a.act_argtype[i] = i < s.types.size() ? s.types[i] : 0;
        }
        // Both relative fields are set from the one flag.
        a.act_userelative = a.act_relative = s.relative;
        a.act_isquestion = s.question;
        a.act_isnot = s.isnot;
        if (s.who != -1) {
            a.act_useapplyto = true;
            a.act_who = s.who;
        }
    }
}

// A case: the list, the code whose value is logged after it, the log expected, and the end of the error
// message it reports (none when empty).
struct Case {
    const char* name;
    std::vector<Act> list;
    std::string report;
    std::string expected;
    // Empty means the case must leave error_last empty; otherwise the message must end with this
    // text.
    std::string error = "";
};

// Checking the sizes first keeps s.size() - end.size() from wrapping when end is the longer
// string.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

class ActionTest : public WorldTest {
  protected:
    // The indices stay -1 until Common runs; RunTable uses box < 0 to call it at most once.
    int box = -1, wall = -1, target = -1, spawn = -1, changed = -1;
    // Every instance the room will hold, gathered before StartRoom builds the room.
    std::vector<RRoomInstance> placed;
    // rows counts the case objects placed so far and picks each one's row; nextId hands out
    // instance ids in sequence from 100001.
    int rows = 0;
    int nextId = 100001;

    // Shared pieces: a 16 x 16 sprite, two targets far away, an object to create that logs where it
    // was made and one to change into.
    void Common() {
        // kTargets and kNoInstances below assume the objects are made in this order, so adding one
        // ahead of them shifts both.
        box = Sprite("spr_box", 16, 16);
        wall = Object("obj_wall", -1, box, true);
        target = Object("obj_target", -1, box);
        spawn = Object("obj_spawn", -1, box);
        Event(spawn, EV_CREATE, 0, "global.log += \"made \" + string(x) + \",\" + string(y) + \" \"");
        changed = Object("obj_changed");
        Event(changed, EV_CREATE, 0, "global.log += \"changed \"");
        // Two targets at x 2000 and 2100, both at y 50, far from every case row, so the rows'
        // collision questions never meet them.
        placed.push_back(Placed(target, 2000, 50, nextId++));
        placed.push_back(Placed(target, 2100, 50, nextId++));
    }

    // One object per case, its instance alone in its row at (100, 100 + 100 * row) with a solid wall
    // 200 to the right.
    int CaseObject(const std::string& name, const std::vector<Act>& list, const std::string& report) {
        int o = Object(name, -1, box);
        // The list goes in user event 0, which RunCase triggers.
        CEvent* ev = Object_Table().Get(o)->CreateEvent(EV_OTHER, EV_OTHER_USER0);
        Build(ev, list);
        // The report runs as a final code action after the list, so an exit that stops the list
        // also skips it.
        Build(ev, {Code("global.log += string(" + report + ")")});
        Event(o, EV_DESTROY, 0, "global.log += \"destroyed \"");
        // Row 0 sits at y 100, row 1 at 200 and so on, so expected positions depend on a case's
        // place in its table.
        double y = 100 + 100 * rows++;
        placed.push_back(Placed(o, 100, y, nextId++));
        // The wall is at x 300: with the 16-wide box at 100, moving to contact stops at 284, a
        // move of 184.
        placed.push_back(Placed(wall, 300, y, nextId++));
        return o;
    }

    void StartRoom() {
        // A large room keeps every row and the far targets inside it; the wrap cases rely on its
        // 4000 by 20000 size.
        int room = Room("rm", placed);
        Room_Table().Get(room)->r_width = 4000;
        Room_Table().Get(room)->r_height = 20000;
        Start();
    }

    std::string RunCase(const std::string& name) {
        // The log and last error are cleared per case, so each expectation sees only what its own
        // list did.
        ClearLog();
        Run_Global().error_last.clear();
        Exec("with (" + name + ") event_user(0)");
        return Log();
    }

    void RunTable(const std::vector<Case>& cases) {
        // Objects for every case are made before the room starts, so all instances exist together
        // and later cases see what earlier ones left, such as particles from a previous burst.
        if (box < 0) Common();
        for (size_t i = 0; i < cases.size(); ++i)
            CaseObject("case" + std::to_string(i), cases[i].list, cases[i].report);
        StartRoom();
        for (size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(RunCase("case" + std::to_string(i)), cases[i].expected) << cases[i].name;
            const std::string& e = Run_Global().error_last;
            if (cases[i].error.empty())
                EXPECT_EQ(e, "") << cases[i].name;
            else
                EXPECT_TRUE(EndsWith(e, cases[i].error)) << cases[i].name << ": " << e;
        }
    }
};

namespace {
// Object indices of the shared pieces (see Common): the targets' object, and one without instances.
constexpr int32_t kTargets = 1;
constexpr int32_t kNoInstances = 3;
// Report of the four motion values, separated by spaces.
const std::string kSpeeds = "string(hspeed) + \" \" + string(vspeed) + \" \" + string(speed) + \" \" + "
                            "string(direction)";
// Offset from the start position, as x,y.
const std::string kMoved = "string(x - xstart) + \",\" + string(y - ystart)";
} // namespace

TEST_F(ActionTest, MotionActionsSetOrAddAsTheRelativeOptionSays) {
    // Worked values: 3 then 2 added gives 5; vspeed -4 points up, so direction 90; relative motion
    // adds (0, -4) and (3, 0) for speed 5 at 53.13 degrees; moving 10 towards a point 30, 40 away
    // gives 6, 8 at 306.87 because y grows downward; 0.1 + 0.2 friction shows as 0.30; snapping
    // 23, 41 to a 16 grid gives 16, 48; at x 282 a step of 4 would overlap the wall at 300, so
    // bounce turns hspeed to -4.
    RunTable({
        {"hspeed set then added",
         {F("action_set_hspeed", {"3"}), F("action_set_hspeed", {"2"}).Rel()},
         kSpeeds,
         "5 0 5 0"},
        {"vspeed", {F("action_set_vspeed", {"-4"})}, kSpeeds, "0 -4 4 90"},
        {"motion set", {F("action_set_motion", {"90", "2"})}, kSpeeds, "0 -2 2 90"},
        // Relative motion adds a vector: 4 up plus 3 right.
        {"motion added",
         {F("action_set_motion", {"90", "4"}), F("action_set_motion", {"0", "3"}).Rel()},
         kSpeeds,
         "3 -4 5 53.13"},
        {"gravity",
         {F("action_set_gravity", {"270", "0.5"}), F("action_set_gravity", {"10", "0.25"}).Rel()},
         "string(gravity_direction) + \" \" + string(gravity)",
         "280 0.75"},
        {"friction",
         {F("action_set_friction", {"0.1"}), F("action_set_friction", {"0.2"}).Rel()},
         "string(friction)",
         "0.30"},
        {"jump", {F("action_move_to", {"10", "20"})}, "string(x) + \",\" + string(y)", "10,20"},
        {"jump relative", {F("action_move_to", {"5", "-5"}).Rel()}, kMoved, "5,-5"},
        {"back to the start", {Code("x = 7; y = 8"), F("action_move_start")}, kMoved, "0,0"},
        {"towards a point relative",
         {F("action_move_point", {"30", "40", "10"}).Rel()},
         kSpeeds,
         "6 8 10 306.87"},
        {"reverse",
         {F("action_set_motion", {"45", "2"}), F("action_reverse_xdir"), F("action_reverse_ydir")},
         "string(direction)",
         "225"},
        {"snap",
         {F("action_move_to", {"23", "41"}), F("action_snap", {"16", "16"})},
         "string(x) + \",\" + string(y)",
         "16,48"},
        // The row's wall is 200 to the right: contact leaves the box just touching it.
        {"contact with solids", {F("action_move_contact", {"0", "500", "0"})}, kMoved, "184,0"},
        {"bounce off the wall",
         {Code("x = 282"), F("action_set_hspeed", {"4"}), F("action_bounce", {"0", "0"})},
         "string(hspeed)",
         "-4"},
        {"no bounce in the open",
         {F("action_set_hspeed", {"4"}), F("action_bounce", {"0", "0"})},
         "string(hspeed)",
         "4"},
    });
}

// The nine-character text marks directions by position: 0 down-left (225), 4 the middle stop, 5
// right (0), 7 up (90), as the cases show; the second argument is the speed, added when relative,
// so 2 + 3 = 5. A text of the wrong length, or an expression argument, reports an error and leaves
// the instance still.
TEST_F(ActionTest, MoveChoosesAmongTheMarkedDirectionsAndPositionFourStops) {
    const std::string report = "string(speed) + \" \" + string(direction)";
    // Kind 1 keeps the first argument as text; under kind 0 the digits would be an expression,
    // which the last case shows is refused.
    const std::vector<int32_t> text = {1};
    RunTable({
        {"only the middle stops",
         {F("action_set_motion", {"90", "3"}), F("action_move", {"000010000", "5"}).Types(text)},
         report,
         "0 0"},
        {"up", {F("action_move", {"000000010", "4"}).Types(text)}, report, "4 90"},
        {"down left", {F("action_move", {"100000000", "4"}).Types(text)}, report, "4 225"},
        {"relative speed",
         {F("action_set_motion", {"0", "2"}), F("action_move", {"000001000", "3"}).Types(text).Rel()},
         report,
         "5 0"},
        {"none marked changes nothing",
         {F("action_set_motion", {"0", "2"}), F("action_move", {"000000000", "5"}).Types(text)},
         report,
         "2 0"},
        {"wrong length",
         {F("action_move", {"0001", "5"}).Types(text)},
         report,
         "0 0",
         "Wrong argument to action_move()."},
        {"a real is wrong too",
         {F("action_move", {"5", "5"})},
         report,
         "0 0",
         "Wrong argument to action_move()."},
    });
}

// Positions 0 and 2 give 225 and 315; global.seen then reads "225 315 ", eight characters, so any
// third direction would lengthen it.
TEST_F(ActionTest, MoveRandomChoiceHitsOnlyMarkedPositions) {
    // 200 throws over two marked positions: each comes up, nothing else does.
    RunTable(
        {{"two marked",
          {Code("global.seen = \"\""), Repeat("200"), kBegin, F("action_move", {"101000000", "1"}).Types({1}),
           Code("if (string_pos(string(direction), global.seen) == 0) global.seen += string(direction) + \" "
                "\""),
           kEnd},
          "string_length(global.seen) == 8 && string_pos(\"225\", global.seen) && "
          "string_pos(\"315\", global.seen)",
          "1"}});
}

TEST_F(ActionTest, WrapOnlyInTheDirectionOfMotion) {
    // The room is 4000 by 20000; the box is 16 square, scaled by 2 in the last case.
    const std::string pos = "string(x) + \",\" + string(y)";
    // Wrapped positions move by the room size plus the sprite's scaled size: -1 + 4016 = 4015,
    // 4000 - 4016 = -16, 20000 - 20016 = -16, and with scale 2, 4001 - 4032 = -31. Argument 0
    // wraps horizontally, 1 vertically, 2 both, other values horizontally; an instance moving away
    // from the edge it is past stays put. Unchanged y values are each case's row, 100 + 100 * row.
    RunTable({
        {"left edge moving left", {Code("x = -1; hspeed = -2"), F("action_wrap", {"0"})}, pos, "4015,100"},
        {"left edge moving right", {Code("x = -1; hspeed = 2"), F("action_wrap", {"0"})}, pos, "-1,200"},
        {"right edge moving right", {Code("x = 4000; hspeed = 2"), F("action_wrap", {"0"})}, pos, "-16,300"},
        {"vertical only",
         {Code("x = -1; y = 20000; hspeed = -2; vspeed = 3"), F("action_wrap", {"1"})},
         pos,
         "-1,-16"},
        {"both",
         {Code("x = -1; y = -1; hspeed = -2; vspeed = -3"), F("action_wrap", {"2"})},
         pos,
         "4015,20015"},
        {"other values wrap horizontally",
         {Code("x = -1; y = -1; hspeed = -2; vspeed = -3"), F("action_wrap", {"7"})},
         pos,
         "4015,-1"},
        {"scaled sprite",
         {Code("image_xscale = 2; x = 4001; hspeed = 1"), F("action_wrap", {"0"})},
         pos,
         "-31,700"},
    });
}

TEST_F(ActionTest, InstanceAndSpriteActions) {
    // Rows matter: the first case stands at 100, 100, so relative 5, -5 makes 105, 95, and the
    // third, at row 2, makes 100, 300. Speed 3 towards 90 gives vspeed -3, set after the create
    // event has logged. Only obj_spawn among the random choices exists; with none, nothing is
    // made. Change flag 1 runs destroy and create events, 0.4 neither. Subimage -1 keeps image
    // index 0.50, a scale of 0 leaves the scale at 2, and mirror value 3 negates both scales, 2
    // only the vertical.
    RunTable({
        {"create relative",
         {F("action_create_object", {"obj_spawn", "5", "-5"}).Rel()},
         "instance_number(obj_spawn)",
         "made 105,95 1"},
        {"create with motion after its create event",
         {F("action_create_object_motion", {"obj_spawn", "1", "2", "3", "90"})},
         "instance_find(obj_spawn, instance_number(obj_spawn) - 1).vspeed",
         "made 1,2 -3"},
        {"create one of the existing objects",
         {F("action_create_object_random", {"-1", "77", "obj_spawn", "-1", "0", "0"}).Rel()},
         "\"\"",
         "made 100,300 "},
        {"random with none existing does nothing",
         {F("action_create_object_random", {"-1", "77", "-1", "-1", "0", "0"})},
         "\"none\"",
         "none"},
        {"create a missing object",
         {F("action_create_object", {"99", "0", "0"})},
         "\"\"",
         "",
         "Creating instance for non-existing object: 99"},
        {"change with events",
         {F("action_change_object", {"obj_changed", "1"})},
         "\"\"",
         "destroyed changed "},
        {"change without events", {F("action_change_object", {"obj_changed", "0.4"})}, "\"\"", ""},
        {"kill", {F("action_kill_object")}, "instance_exists(id)", "destroyed 0"},
        {"kill at a position relative", {F("action_kill_position", {"1", "1"}).Rel()}, "\"\"", "destroyed "},
        // A negative subimage keeps the image index.
        {"sprite set",
         {Code("sprite_index = -1; image_index = 0.5"), F("action_sprite_set", {"spr_box", "-1", "0.5"}),
          Code("global.log += string(sprite_index) + \" \" + string(image_index) + \" \" + "
               "string(image_speed)"),
          F("action_sprite_set", {"spr_box", "2", "0.25"})},
         "\" \" + string(image_index) + \" \" + string(image_speed)",
         "0 0.50 0.50 2 0.25"},
        {"sprite set to a missing sprite",
         {F("action_sprite_set", {"42", "-1", "2"})},
         "string(sprite_index) + \" \" + string(image_speed)",
         "0 2",
         "Setting instance to non-existing sprite: 42"},
        {"sprite and scale",
         {F("action_set_sprite", {"spr_box", "2"}), F("action_set_sprite", {"spr_box", "0"})},
         "string(image_xscale) + \" \" + string(image_yscale)",
         "2 2"},
        {"transform mirrored both ways",
         {F("action_sprite_transform", {"2", "3", "45", "3"})},
         "string(image_xscale) + \" \" + string(image_yscale) + \" \" + string(image_angle)",
         "-2 -3 45"},
        {"transform mirrored vertically",
         {F("action_sprite_transform", {"2", "3", "0", "2"})},
         "string(image_xscale) + \" \" + string(image_yscale)",
         "2 -3"},
        {"colour",
         {F("action_sprite_color", {"255", "0.5"})},
         "string(image_blend) + \" \" + string(image_alpha)",
         "255 0.50"},
    });
}

namespace {
// A question followed by "T" logged when it holds, else "F".
std::vector<Act> Asked(const Act& q) {
    return {q, Code("global.log += \"T\""), kElse, Code("global.log += \"F\"")};
}
} // namespace

TEST_F(ActionTest, QuestionsAnswerForTheirTargetsAndNotInvertsThem) {
    const std::vector<int32_t> exprs = {0, 0, 0};
    // Worked cases: every case instance starts at x 100; '1' against 1 mixes a string and a real,
    // which reports an error and answers false; 0.3 answers false and 0.5 true. Row 14, checked
    // 200 ahead, reaches the wall at 300, and 195 or 190 ahead overlap it. Row 19 sits at 100,
    // 2000, multiples of 20 and 50, while row 20 at y 2100 has x 100, not a multiple of 16. Both
    // targets have y 50 but x 2000 and 2100.
    RunTable({
        {"equal reals", Asked(Q("action_if_variable", {"x", "100", "0"})), "\"\"", "T"},
        // Reals compare as the language compares them.
        {"nearly equal reals", Asked(Q("action_if_variable", {"0.1 + 0.2", "0.3", "0"})), "\"\"", "T"},
        {"strings less", Asked(Q("action_if_variable", {"'a'", "'b'", "1"})), "\"\"", "T"},
        {"strings greater", Asked(Q("action_if_variable", {"'a'", "'b'", "2"})), "\"\"", "F"},
        {"mixed kinds", Asked(Q("action_if_variable", {"'1'", "1", "0"})), "\"\"", "F",
         "Cannot compare arguments."},
        {"if", Asked(Q("action_if", {"0.3"})), "\"\"", "F"},
        {"if with not", Asked(Q("action_if", {"0.3"}).Not()), "\"\"", "T"},
        {"if half", Asked(Q("action_if", {"0.5"})), "\"\"", "T"},
        {"a die of one side", Asked(Q("action_if_dice", {"1"})), "\"\"", "T"},
        {"a die of no sides", Asked(Q("action_if_dice", {"0"})), "\"\"", "T"},
        {"a die of a million sides", Asked(Q("action_if_dice", {"1000000"})), "\"\"", "F"},
        {"number equal", Asked(Q("action_if_number", {"obj_target", "2", "0"})), "\"\"", "T"},
        {"number less", Asked(Q("action_if_number", {"obj_target", "3", "1"})), "\"\"", "T"},
        {"number greater", Asked(Q("action_if_number", {"obj_target", "2", "2"})), "\"\"", "F"},
        // The row's solid wall is 200 to the right.
        {"free of solids", Asked(Q("action_if_empty", {"200", "0", "0"}).Rel()), "\"\"", "F"},
        {"empty of all", Asked(Q("action_if_empty", {"100", "0", "1"}).Rel()), "\"\"", "T"},
        {"collision", Asked(Q("action_if_collision", {"195", "0", "0"}).Rel()), "\"\"", "T"},
        {"object met", Asked(Q("action_if_object", {"obj_wall", "190", "0"}).Rel()), "\"\"", "T"},
        {"object not met", Asked(Q("action_if_object", {"obj_target", "0", "0"}).Rel()), "\"\"", "F"},
        {"aligned", Asked(Q("action_if_aligned", {"20", "50"})), "\"\"", "T"},
        {"not aligned", Asked(Q("action_if_aligned", {"16", "16"})), "\"\"", "F"},
        {"no previous room", Asked(Q("action_if_previous_room")), "\"\"", "F"},
        {"no next room", Asked(Q("action_if_next_room")), "\"\"", "F"},
        // Applies to an object: true unless some instance answers false; each answer is inverted by NOT.
        {"every target", Asked(Q("action_if_variable", {"y", "50", "0"}).Who(kTargets)), "\"\"", "T"},
        {"every target with not", Asked(Q("action_if_variable", {"y", "50", "0"}).Who(kTargets).Not()),
         "\"\"", "F"},
        {"one target differs", Asked(Q("action_if_variable", {"x", "2000", "0"}).Who(kTargets)), "\"\"", "F"},
        {"no targets", Asked(Q("action_if", {"0"}).Who(kNoInstances)), "\"\"", "T"},
        // The caller of the event is the other instance; it stands at 0, 0.
        {"other", Asked(Q("action_if_variable", {"x", "0", "0"}).Who(-2)), "\"\"", "T"},
    });
}

TEST_F(ActionTest, AlarmsScoreCaptionAndTheExecutorAroundActions) {
    const std::string targets =
        "string(instance_find(obj_target, 0).hspeed + instance_find(obj_target, 1).hspeed)";
    // Alarm 2 is 10 plus 5, 15; alarm 3 was off, so relative 5 sets 5; 2.5 rounds to 2; index 12
    // reports no error. Score 10 plus 5.4 rounds to 15, so the question holds and logs T before
    // the report. Two passes of the block leave hspeed 2, so n is 20. Each target gets hspeed 2,
    // summing to 4, while the case's own stays 0, giving "40". Exit ends the whole list, closing
    // code included.
    RunTable({
        // Relative adds to a running alarm and sets one that is off; values are rounded.
        {"alarms",
         {F("action_set_alarm", {"10", "2"}), F("action_set_alarm", {"5", "2"}).Rel(),
          F("action_set_alarm", {"5", "3"}).Rel(), F("action_set_alarm", {"2.5", "4"}),
          F("action_set_alarm", {"9", "12"})},
         "string(alarm[2]) + \" \" + string(alarm[3]) + \" \" + string(alarm[4])",
         "15 5 2"},
        {"score",
         {F("action_set_score", {"10"}), F("action_set_score", {"5.4"}).Rel(),
          Q("action_if_score", {"15", "0"}), Code("global.log += \"T\"")},
         "score",
         "T15"},
        {"score compared",
         {Q("action_if_score", {"16", "1"}), Code("global.log += \"less \""),
          Q("action_if_score", {"16", "2"}), Code("global.log += \"greater \"")},
         "\"\"",
         "less "},
        {"caption",
         {F("action_set_caption", {"1", "Points: ", "1", "Lives: ", "0", "Health: "})
              .Types({0, 1, 0, 1, 0, 1})},
         "string(show_score) + caption_score + string(show_lives) + caption_lives + string(show_health)",
         "1Points: 1Lives: 0"},
        {"repeat", {Repeat("3"), F("action_set_hspeed", {"1"}).Rel()}, "hspeed", "3"},
        {"repeat a block",
         {Repeat("2"), kBegin, F("action_set_hspeed", {"1"}).Rel(), Var("n", "hspeed * 10"), kEnd},
         "n",
         "20"},
        {"question around a block with else",
         {Q("action_if_variable", {"x", "100", "0"}), kBegin, F("action_set_hspeed", {"1"}),
          F("action_set_vspeed", {"1"}), kEnd, kElse, F("action_set_hspeed", {"-1"})},
         "string(hspeed) + string(vspeed)",
         "11"},
        {"exit in a block",
         {kBegin, F("action_set_hspeed", {"1"}), kExit, F("action_set_hspeed", {"2"}), kEnd},
         "\"not reached\"",
         ""},
        {"applies to an object",
         {F("action_set_hspeed", {"2"}).Who(kTargets)},
         targets + " + string(hspeed)",
         "40"},
        {"applies to other", {F("action_set_hspeed", {"2"}).Who(-2)}, "hspeed", "0"},
        {"variable relative", {Var("x", "5").Rel(), Var("x", "5").Rel()}, "x - xstart", "10"},
        {"variable set", {Var("w", "'text'")}, "w", "text"},
    });
}

TEST_F(ActionTest, LivesAndHealthFallingToZeroTellEveryInstance) {
    // The watcher, placed before RunTable adds the case objects, shows that the zero events reach
    // instances other than the acting one.
    int watcher = Object("watcher");
    Event(watcher, EV_OTHER, EV_OTHER_NO_MORE_LIVES, "global.log += \"no lives \"");
    Event(watcher, EV_OTHER, EV_OTHER_NO_MORE_HEALTH, "global.log += \"no health \"");
    placed.push_back(Placed(watcher, 0, 0, nextId++));
    // Lives go 2, 1, 0, -1: only reaching 0 logs, and -1 then counts as below 0. Setting 0.4 after
    // 1 rounds to 0 and falls to zero. Health is not rounded: 10 - 10.5 = -0.5, which the equal
    // question matches.
    RunTable({
        // From 2 down by one: only the step from 1 to 0 falls; -1 after 0 does not.
        {"lives",
         {F("action_set_life", {"2"}), F("action_set_life", {"-1"}).Rel(), F("action_set_life", {"-1"}).Rel(),
          F("action_set_life", {"-1"}).Rel(), Q("action_if_life", {"0", "1"}),
          Code("global.log += \"below \"")},
         "lives",
         "no lives below -1"},
        {"lives rounded",
         {F("action_set_life", {"1"}), F("action_set_life", {"0.4"})},
         "lives",
         "no lives 0"},
        {"health",
         {F("action_set_health", {"10"}), F("action_set_health", {"-10.5"}).Rel(),
          Q("action_if_health", {"-0.5", "0"}), Code("global.log += \"equal \"")},
         "health",
         "no health equal -0.50"},
    });
}

TEST_F(ActionTest, ScriptsRunWithFiveArgumentsAndTheirErrorsAreReported) {
    Script_Add("scr_first", "global.log += string(argument0) + \" \"");
    Script_Add("scr_bad", "global.log += \"bad \"; x = missing_variable_here");
    ASSERT_TRUE(Script_CompileAll());
    // With error display off, the script's failure is recorded in error_last and the list goes on,
    // so "after" is still logged.
    Run_Global().Settings.DisplayErrors = false;
    RunTable({
        // The script uses one argument but takes the action's five without complaint.
        {"five arguments",
         {F("action_execute_script", {"scr_first", "7", "0", "0", "0", "0"})},
         "\"after\"",
         "7 after"},
        {"a failing script",
         {F("action_execute_script", {"scr_bad", "0", "0", "0", "0", "0"})},
         "\"after\"",
         "bad after",
         "missing_variable_here"},
    });
}

TEST_F(ActionTest, RoomActionsRequestRoomsWithTheirTransition) {
    Room("first");
    Room("second");
    Room("third");
    Start();
    // The actions run for an instance of their own outside the rooms, so room changes leave it.
    CInstance self(0, 0);
    // Each call makes a new object named from the current object count, builds the list into its
    // user event 0, compiles all objects and performs that event with self as both instance and
    // caller.
    auto run = [&](std::vector<Act> list) {
        int o = Object(std::string("o").append(std::to_string(Object_Table().Count())));
        Build(Object_Table().Get(o)->CreateEvent(EV_OTHER, EV_OTHER_USER0), list);
        ASSERT_TRUE(Object_CompileAll());
        ClearLog();
        PerformEventFrom(&self, &self, o, EV_OTHER, EV_OTHER_USER0);
    };
    run({Q("action_if_next_room"), F("action_next_room", {"3"}),
         Code("global.log += \"not after the request\"")});
    // The next-room request ends the list, so the code action after it never logs.
    EXPECT_EQ(Log(), "");
    // Requests carry room indices: from the first room, the next is 1, with transition 3.
    EXPECT_EQ(Run_Global().RoomChangeRequest, 1);
    EXPECT_EQ(Run_Global().PendingTransition, 3);
    // Settle lets the pending request take effect, so the next list's questions see the new
    // current room.
    Settle();
    run({Q("action_if_previous_room"), F("action_another_room", {"2", "5"})});
    EXPECT_EQ(Run_Global().RoomChangeRequest, 2);
    EXPECT_EQ(Run_Global().PendingTransition, 5);
    Settle();
    // In the third room there is no next room, so NOT makes the question hold and the previous
    // room, 1, is requested.
    run({Q("action_if_next_room").Not(), F("action_previous_room", {"1"})});
    EXPECT_EQ(Run_Global().RoomChangeRequest, 1);
    Settle();
    // The current room is the one entered last, index 1, requested again with transition 4.
    run({F("action_current_room", {"4"})});
    EXPECT_EQ(Run_Global().RoomChangeRequest, 1);
    EXPECT_EQ(Run_Global().PendingTransition, 4);
    Settle();
    run({F("action_end_game")});
    EXPECT_EQ(Run_Global().RoomChangeRequest, kRequestEnd);
}

// An action function that performs events (event_perform in a script, the create event of a new
// instance) gets its own relative flag back afterwards, whatever the nested actions had.
TEST_F(ActionTest, NestedEventsLeaveTheRelativeFlagOfTheOuterAction) {
    Common();
    int inner = Object("obj_inner");
    Script_Add("scr_nested", "global.log += string(argument_relative); event_user(1);"
                             "global.log += string(argument_relative); instance_create(0, 0, obj_inner);"
                             "global.log += string(argument_relative)");
    ASSERT_TRUE(Script_CompileAll());
    Build(Object_Table().Get(inner)->CreateEvent(EV_CREATE, 0),
          {F("action_set_hspeed", {"1"}), Code("global.log += string(argument_relative)")});
    int outer = Object("obj_outer");
    Build(Object_Table().Get(outer)->CreateEvent(EV_OTHER, EV_OTHER_USER0 + 1),
          {F("action_set_vspeed", {"1"}), Q("action_if", {"1"}),
           Code("global.log += string(argument_relative)")});
    Build(Object_Table().Get(outer)->CreateEvent(EV_OTHER, EV_OTHER_USER0),
          {F("action_execute_script", {"scr_nested", "0", "0", "0", "0", "0"}).Rel(),
           // The relative position of the creation is taken before the create event runs.
           F("action_create_object", {"obj_inner", "10", "10"}).Rel(),
           Code("global.log += \" \" + string(argument_relative)")});
    placed.push_back(Placed(outer, 50, 60, nextId++));
    Room("rm", placed);
    Start();
    ClearLog();
    Exec("with (obj_outer) event_user(0)");
    // Worked log: the script logs 1, the nested user event 1 logs 0, the script logs 1, the inner
    // create event logs 0, the script logs 1; the relative create runs that create event again for
    // another 0, and the closing code action, not relative itself, adds " 0".
    EXPECT_EQ(Log(), "101010 0");
    ASSERT_EQ(Instance_Table().OfObject(inner).size(), 2u);
    // The second inner instance comes from the relative create: 50 + 10 = 60, with hspeed 1 from
    // its create event.
    EXPECT_EQ(Instance_Table().OfObject(inner)[1]->i_x, 60);
    EXPECT_EQ(Instance_Table().OfObject(inner)[1]->i_hspeed, 1);
}

// How argument texts become values: by kind, with constant expressions evaluated once.
TEST_F(ActionTest, ArgumentKindsAndConstantFolding) {
    struct Arg {
        int32_t kind;
        const char* text;
        int32_t kindAfter; // -1 a constant, 0 an expression
        const char* value; // the constant as string() shows it, when one
    } cases[] = {
        {0, "3*4", -1, "12"},
        {0, "x + 1", 0, ""},
        {1, "'quoted'", -1, "'quoted'"},
        {15, "a b", -1, "a b"},
        {2, "plain text", -1, "plain text"},
        {2, "'he' + \"llo\"", -1, "hello"},
        {2, "\"a\" + string(x)", 0, ""},
    };
    // Kind 0 text folds to a constant, kind -1, when it reads no instance values, as 3*4 does, and
    // otherwise keeps compiled code; kinds 1 and 15 keep the text as it stands, quotes included;
    // kind 2 folds 'he' + "llo", keeps plain words as text and compiles text that reads x.
    for (const Arg& c : cases) {
        CAction a(ACT_NORMAL);
        a.act_exetype = EXE_FUNCTION;
        a.act_functionname = "action_if";
        a.act_argumentcount = 1;
        a.act_argtype[0] = c.kind;
        a.act_argstring[0] = c.text;
        ASSERT_TRUE(a.Compile()) << c.text;
        EXPECT_EQ(a.act_argtype[0], c.kindAfter) << c.text;
        // Compiled code exists exactly when the argument stays an expression.
        EXPECT_EQ(a.act_argcode[0] != nullptr, c.kindAfter == 0) << c.text;
        if (c.kindAfter == -1) {
            RValue v = a.act_argvalue[0];
            // Numbers are compared through their integer part, enough for 12.
            EXPECT_EQ(v.IsString() ? v.StdStr() : std::to_string(int(v.val)), c.value) << c.text;
        }
    }
    // Every action function is registered with its argument count.
    EXPECT_EQ(Function_ArgCount(Function_Find("action_execute_script")), 6);
    EXPECT_EQ(Function_ArgCount(Function_Find("action_draw_health")), 6);
    EXPECT_EQ(Function_ArgCount(Function_Find("action_highscore")), 0);
}

// The particle actions keep one system with type and emitter slots of their own. In a fresh game the
// system they make is the first one, 0.
TEST_F(ActionTest, ParticleActionsWorkOnTheirOwnSystemTypesAndEmitters) {
    // Cases run in order on one system: the burst of 5 is still counted in the second case, where
    // type 9 and emitters 2 and 60 do not exist and add nothing. Clearing empties the system and
    // destroying removes it; after game code removes the remade system, the emitter action makes
    // it again, so a burst of 2 counts 2. The CD questions answer false.
    RunTable({
        {"a burst",
         {F("action_partsyst_create", {"5"}),
          F("action_parttype_create", {"3", "pt_shape_pixel", "-1", "1", "1", "0"}),
          F("action_parttype_life", {"3", "10", "10"}),
          F("action_parttype_color", {"3", "1", "c_red", "c_blue", "1", "0"}),
          F("action_parttype_speed", {"3", "1", "2", "0", "360", "0.1"}),
          F("action_parttype_gravity", {"3", "0.2", "270"}),
          F("action_partemit_create", {"6", "ps_shape_rectangle", "0", "10", "0", "10"}).Rel(),
          F("action_partemit_burst", {"6", "3", "5"})},
         "string(part_system_exists(0)) + \" \" + string(part_particles_count(0))",
         "1 5"},
        {"a missing type or emitter emits nothing",
         {F("action_partemit_burst", {"6", "9", "5"}), F("action_partemit_burst", {"2", "3", "5"}),
          F("action_partemit_burst", {"60", "3", "5"})},
         "part_particles_count(0)",
         "5"},
        {"cleared", {F("action_partsyst_clear")}, "part_particles_count(0)", "0"},
        {"destroyed",
         {F("action_partemit_destroy", {"6"}), F("action_partsyst_destroy")},
         "part_system_exists(0)",
         "0"},
        // Game code took the system away: the next emitter makes a new one.
        {"made again",
         {F("action_partsyst_create", {"0"}), Code("part_system_destroy(0)"),
          F("action_partemit_create", {"0", "0", "0", "1", "0", "1"}),
          F("action_partemit_burst", {"0", "3", "2"})},
         "string(part_system_exists(0)) + \" \" + string(part_particles_count(0))",
         "1 2"},
        {"no CD", Asked(Q("action_cd_present")), "\"\"", "F"},
        {"no CD playing", Asked(Q("action_cd_playing")), "\"\"", "F"},
    });
}

// The built-ins the actions call are bound when a game loads: every one the runner's actions name is
// registered, and a name that is not stops the load with the name rather than doing nothing.
TEST_F(ActionTest, TheActionsBuiltInsAreBoundWhenAGameLoads) {
    std::string missing;
    // With every built-in the actions name registered, binding succeeds.
    EXPECT_TRUE(Action_BindBuiltins(missing)) << missing;
    {
        // While misspelt exists, binding fails and reports its name, and compiling the objects
        // fails with the name in error_last.
        CBuiltinRef misspelt("draw_sprit");
        EXPECT_FALSE(Action_BindBuiltins(missing));
        EXPECT_EQ(missing, "The actions call a built-in function that is not registered: draw_sprit\n");
        EXPECT_FALSE(Object_CompileAll());
        EXPECT_NE(Run_Global().error_last.find("draw_sprit"), std::string::npos) << Run_Global().error_last;
    }
    // Once misspelt goes out of scope, binding and compiling succeed again, so the failure lasts
    // only as long as the reference.
    EXPECT_TRUE(Action_BindBuiltins(missing)) << missing;
    EXPECT_TRUE(Object_CompileAll());
}
