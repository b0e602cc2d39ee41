// Saved games in a running game: a round trip of everything a room and the game hold, the file read
// field by field on its own, and files that must change nothing (another game or version, damaged,
// missing, refused in secure mode, not writable).
#include "Save_File.h"
#include "Test_Support.h"
#include "World_Test.h"

#include "core/Run_Secure.h"
#include "core/Support_Stream.h"
#include "graphics/Background_Class.h"
#include "world/Save_Game.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using zvtest::Quoted;
using zvtest::Slurp;

namespace {

class SaveTest : public WorldTest {
  protected:
    zvtest::TempDir dir;
    int walker = -1, crate = -1, kept = -1, main = -1, fresh = -1;
    int32_t path = -1, timeline = -1, tile = -1;
    std::string file;

    void Go(int room) {
        Room_Goto(room, 0);
        Settle();
    }
    double Num(const std::string& code) { return Exec(code).val; }
    void Save(const std::string& name) { Exec("game_save(" + Quoted(name) + ")"); }
    // The image the running game saves as, without a file.
    std::string Image() {
        CStream s;
        SaveGame_Write(s);
        return std::string(s.Data().begin(), s.Data().end());
    }

    // A persistent room left earlier, the room the game is in, and a non-persistent room left earlier.
    // The running room holds an instance on a path and a time line with alarms and local arrays, one
    // destroyed but not yet removed and one deactivated, and a tile; the globals hold a globalvar.
    void Build() {
        walker = Object("obj_walker");
        crate = Object("obj_crate");
        for (int o : {walker, crate}) {
            Event(o, EV_CREATE, 0, "global.log += \"create \"");
            Event(o, EV_OTHER, EV_OTHER_ROOM_START, "global.log += \"start \"");
            Event(o, EV_OTHER, EV_OTHER_ROOM_END, "global.log += \"end \"");
        }
        kept = Room("rm_kept", {Placed(walker, 5, 5, 100001)}, true);
        main = Room("rm_main", {Placed(walker, 50, 60, 100002), Placed(crate, 70, 80, 100003),
                                Placed(crate, 90, 80, 100004)});
        fresh = Room("rm_fresh", {}, false, "global.log += \"fresh code \"");
        Background_Table().Add(std::make_unique<CBackground>(), "bg");
        Start();
        Exec("with (obj_walker) hp = 5");
        Go(fresh);
        Go(main);
        path = int32_t(Num("p = path_add(); path_add_point(p, 0, 0, 100); path_add_point(p, 200, 0, 100); "
                           "return p"));
        timeline = int32_t(Num("t = timeline_add(); timeline_moment_add(t, 5, \"x += 1\"); return t"));
        Exec("globalvar gv; gv = \"text\"; global.arr[3] = 7.5; global.arr[2, 1] = \"cell\"; score = 1234; "
             "lives = 3; health = 42.5; transition_kind = 7");
        Exec("with (100002) { speed = 3; direction = 45; alarm[3] = 17; path_start(" + std::to_string(path) +
             ", 2, 1, false); timeline_index = " + std::to_string(timeline) +
             "; timeline_running = true; timeline_position = 2; items[5] = \"five\"; items[1, 2] = 0.25; "
             "name = \"walker\" }");
        Exec("with (100003) instance_destroy(); instance_deactivate_object(100004)");
        tile = int32_t(Num("return tile_add(0, 0, 0, 16, 16, 32, 48, 1000)"));
        ClearLog();
        file = dir.File("game.sav");
    }

    ino_t Inode() {
        struct stat st;
        return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Where an image first differs from another (npos: nowhere), so a failure points at the field.
    static size_t Differs(const std::string& a, const std::string& b) {
        auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        return m.first == a.end() && m.second == b.end() ? std::string::npos : size_t(m.first - a.begin());
    }
    const CInstance* Live(int32_t id) {
        for (const CInstance* i : Room_Running()->inst.list)
            if (i->i_id == id) return i;
        return nullptr;
    }
};

} // namespace

TEST_F(SaveTest, LoadingPutsBackTheWholeGameAsSaved) {
    Build();
    Save(file);
    const std::string saved = Slurp(file);
    const std::string log = Log();
    const int32_t lastId = Room_State().lastInstanceId, lastTile = Room_State().lastTileId;
    // The game moves on: the instances move and change, new ones and a tile come, every room is visited.
    Exec("with (100002) { x = 500; items[5] = 0; alarm[3] = 1 } gv = 0; global.arr[3] = 0; score = 1; "
         "lives = 9; health = 1; instance_activate_all(); instance_create(0, 0, obj_crate); "
         "tile_add(0, 0, 0, 8, 8, 0, 0, 0)");
    Frames(3);
    Go(kept);
    Exec("with (obj_walker) hp = 99");
    Go(fresh);
    // The load waits for the frame's end: the running code finishes first.
    Exec("game_load(" + Quoted(file) + "); global.after = 1");
    EXPECT_EQ(Room_Current(), fresh);
    EXPECT_EQ(Num("return global.after"), 1);
    Settle();
    // No event ran during the load (the log is the saved one), and the game saves as it did, byte for byte.
    EXPECT_EQ(Room_Current(), main);
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(Differs(Image(), saved), std::string::npos);
    EXPECT_EQ(Num("return variable_global_exists(\"after\")"), 0);
    EXPECT_EQ(Exec("return gv").StdStr(), "text"); // still a globalvar
    EXPECT_EQ(Num("return score + lives + health"), 1234 + 3 + 42.5);
    const CInstance* w = Live(100002);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->i_x, 50);
    EXPECT_EQ(w->Alarm(3), 17);
    EXPECT_EQ(w->i_pathindex, path);
    EXPECT_EQ(w->i_timelineindex, timeline);
    EXPECT_EQ(Exec("with (100002) return items[5]").StdStr(), "five");
    // Destroyed but not removed, and deactivated, as they were.
    ASSERT_NE(Live(100003), nullptr);
    EXPECT_TRUE(Live(100003)->i_marked);
    EXPECT_EQ(Num("return instance_exists(100004)"), 0);
    EXPECT_EQ(Num("instance_activate_all(); return instance_exists(100004)"), 1);
    // New ids continue from the saved counters.
    EXPECT_EQ(Num("return instance_create(0, 0, obj_crate)"), lastId + 1);
    EXPECT_EQ(Num("return tile_add(0, 0, 0, 8, 8, 0, 0, 0)"), lastTile + 1);
    // The kept room comes back as it was kept; the room that was not kept starts afresh.
    ClearLog();
    Go(kept);
    EXPECT_EQ(Log(), "end end end start ");
    EXPECT_EQ(Num("with (obj_walker) return hp"), 5);
    ClearLog();
    Go(fresh);
    EXPECT_EQ(Log(), "end fresh code ");
}

TEST_F(SaveTest, TheFileHoldsEveryFieldInItsPlace) {
    Build();
    Run_Global().GameId = 4321;
    Run_Global().CursorFrame = 77;
    Exec("cursor_sprite = 2; set_automatic_draw(false)");
    Save(file);
    savefile::File f;
    std::string why;
    ASSERT_TRUE(savefile::Parse(Slurp(file), f, why)) << why;
    const savefile::Fields head = {{"version", 540},       {"game_id", 4321},    {"room", main},
                                   {"transition_kind", 7}, {"score", 1234},      {"lives", 3},
                                   {"health", 42.5},       {"cursor_sprite", 2}, {"cursor_frame", 77},
                                   {"automatic_draw", 0}};
    EXPECT_EQ(f.head, head);

    EXPECT_EQ(f.globalsVersion, 700);
    const int32_t gv = Variable_Find("gv"), arr = Variable_Find("arr");
    ASSERT_EQ(f.globalvar.size(), size_t(gv - 100000 + 1)); // up to the last one declared
    for (size_t k = 0; k < f.globalvar.size(); ++k) EXPECT_EQ(f.globalvar[k], int32_t(k) == gv - 100000) << k;
    const savefile::Variable* g = nullptr;
    const savefile::Variable* a = nullptr;
    for (const auto& v : f.globals) {
        if (v.index == gv) g = &v;
        if (v.index == arr) a = &v;
    }
    ASSERT_TRUE(g && a);
    EXPECT_EQ(g->value.kind, 1);
    EXPECT_EQ(g->value.text, "text");
    ASSERT_EQ(a->rows.size(), 3u);
    EXPECT_EQ(a->rows[0].at(3).real, 7.5);
    EXPECT_EQ(a->rows[2].at(1).text, "cell");

    // The persistent room left earlier and the running room are kept; the other one is not.
    ASSERT_EQ(f.slots.size(), 3u);
    ASSERT_TRUE(f.slots[kept] && f.slots[main]);
    EXPECT_FALSE(f.slots[fresh]);
    EXPECT_EQ(f.slots[kept]->Find(100001)->Var(Variable_Find("hp"))->value.real, 5);
    const savefile::Room& room = *f.slots[main];
    EXPECT_EQ(room.backgrounds.size(), 8u);
    EXPECT_EQ(room.views.size(), 8u);
    EXPECT_EQ(room.f.at("flags"), 1); // the colour shown, the views' backgrounds cleared
    ASSERT_EQ(room.active.size(), 2u);
    EXPECT_EQ(room.active[0].f.at("id"), 100002);
    EXPECT_EQ(room.active[1].f.at("id"), 100003);
    EXPECT_EQ(room.active[1].f.at("marked"), 1);
    ASSERT_EQ(room.deactivated.size(), 1u);
    EXPECT_EQ(room.deactivated[0].f.at("id"), 100004);
    EXPECT_EQ(room.deactivated[0].f.at("deactivated"), 1);

    const savefile::Instance& w = room.active[0];
    const savefile::Fields expect = {{"object_index", walker},
                                     {"x", 50},
                                     {"y", 60},
                                     {"speed", 3},
                                     {"direction", 45},
                                     {"alarm0", -1},
                                     {"alarm3", 17},
                                     {"alarm11", -1},
                                     {"path_index", path},
                                     {"path_speed", 2},
                                     {"path_endaction", 1},
                                     {"timeline_index", timeline},
                                     {"timeline_running", 1},
                                     {"timeline_position", 2},
                                     {"marked", 0},
                                     {"deactivated", 0},
                                     {"visible", 1},
                                     {"persistent", 0}};
    for (const auto& [name, value] : expect) EXPECT_EQ(w.f.at(name), value) << name;
    const savefile::Variable* items = w.Var(Variable_Find("items"));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->rows.size(), 2u);
    EXPECT_EQ(items->rows[0].size(), 6u);
    EXPECT_EQ(items->rows[0][5].text, "five");
    EXPECT_EQ(items->rows[1].at(2).real, 0.25);
    EXPECT_EQ(w.Var(Variable_Find("name"))->value.text, "walker");

    ASSERT_EQ(room.tiles.size(), 1u);
    const savefile::Fields tileFields = {{"x", 32},    {"y", 48},     {"background", 0}, {"left", 0},
                                         {"top", 0},   {"width", 16}, {"height", 16},    {"depth", 1000},
                                         {"id", tile}, {"xscale", 1}, {"yscale", 1},     {"blend", 16777215},
                                         {"alpha", 1}, {"visible", 1}};
    EXPECT_EQ(room.tiles[0], tileFields);
    EXPECT_EQ(f.lastInstanceId, Room_State().lastInstanceId);
    EXPECT_EQ(f.lastTileId, tile);
}

TEST_F(SaveTest, FilesThatCannotBeLoadedChangeNothing) {
    Build();
    Run_Global().GameId = 12;
    Save(file);
    const std::string good = Slurp(file);
    Exec("with (100002) x = 300; gv = 1; score = 5");
    const std::string before = Image();
    auto with = [&](size_t at, int32_t v) {
        std::string b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    const std::string failed = "Failed to load game from file " + file;
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"another game", with(4, 13), "This is a save file for a different game!"},
        {"another version", with(0, 541), "Cannot load game saved with other version."},
        {"a few bytes", good.substr(0, 3), failed},
        {"only the head", good.substr(0, 40), failed},
        {"cut in half", good.substr(0, good.size() / 2), failed},
        {"one byte short", good.substr(0, good.size() - 1), failed},
        {"one byte more", good + '\0', failed},
        {"the running room missing", with(4 * 2, 2), failed},
        {"a room beyond the slots", with(4 * 2, 3), failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        Run_Global().error_last.clear();
        Exec("game_load(" + Quoted(file) + ")");
        Settle();
        EXPECT_EQ(Run_Global().error_last, c.message);
        EXPECT_EQ(Differs(Image(), before), std::string::npos);
        EXPECT_EQ(Room_Current(), main);
    }
    // A folder cannot be read; a missing file does nothing at all.
    Run_Global().error_last.clear();
    LoadGame(dir.File(""));
    EXPECT_EQ(Run_Global().error_last, "Failed to load game from file " + dir.File(""));
    Run_Global().error_occurred = false;
    LoadGame(dir.File("missing.sav"));
    EXPECT_FALSE(Run_Global().error_occurred);
    EXPECT_EQ(Differs(Image(), before), std::string::npos);
    // And the good file still loads.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
    LoadGame(file);
    EXPECT_EQ(Differs(Image(), good), std::string::npos);
}

TEST_F(SaveTest, RefusedAndFailedSavesLeaveNothingBehind) {
    Build();
    Secure_SetMode(true);
    for (const std::string name : {"saves/slot.sav", "saves\\slot.sav"}) {
        Save(name);
        EXPECT_EQ(Run_Global().error_last, "In secure mode you cannot save game to file " + name);
    }
    EXPECT_FALSE(std::filesystem::exists("saves"));
    Secure_SetMode(false);
    // A save that cannot be put in place keeps what was there and leaves no temporary file.
    std::filesystem::create_directory(dir / "slot.sav");
    const std::string folder = dir.File("slot.sav"), missing = dir.File("none/slot.sav");
    for (const std::string& name : {folder, missing}) {
        Save(name);
        EXPECT_EQ(Run_Global().error_last, "Failed to save game to file " + name);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
    // The actions save and load as the functions do.
    Run_Global().error_occurred = false;
    Exec("action_save_game(" + Quoted(file) + ")");
    const std::string saved = Image();
    EXPECT_EQ(Differs(Slurp(file), saved), std::string::npos);
    Exec("with (100002) x = 1; action_load_game(" + Quoted(file) + ")");
    Settle();
    EXPECT_EQ(Differs(Image(), saved), std::string::npos);
    EXPECT_FALSE(Run_Global().error_occurred);
}

TEST_F(SaveTest, KilledWhileSavingLeavesTheOldFileOrTheNew) {
    Build();
    Exec("global.round = 0");
    const int32_t round = Variable_Find("round");
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delay(0, 20000);
    double lastRound = 0;
    ino_t lastInode = 0;
    for (int k = 0; k < 40; ++k) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each saver picks up the rounds of the save the one before it left, then saves again and
            // again, each time with other instances and a longer or shorter array.
            LoadGame(file);
            for (;;)
                Exec("global.round += 1; repeat (global.round mod 7) instance_create(random(100), 0, "
                     "obj_crate); "
                     "with (obj_crate) if (random(1) < 0.4) instance_destroy(); "
                     "global.data[global.round mod 300] = string(global.round); game_save(" +
                     Quoted(file) + ")");
        }
        // Once this saver has saved (the file was replaced), let it go on a random while and kill it
        // wherever it is.
        for (int wait = 0; wait < 5000 && Inode() == lastInode; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended on its own: " << status;

        savefile::File f;
        std::string why;
        ASSERT_TRUE(savefile::Parse(Slurp(file), f, why)) << "kill " << k << ": " << why;
        double now = -1;
        for (const auto& v : f.globals)
            if (v.index == round) now = v.value.real;
        EXPECT_GE(now, lastRound) << "kill " << k;
        lastRound = now;
        lastInode = Inode();
        // At most the one temporary file of the target, whatever the kills left.
        int temporary = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path))
            temporary += e.path().filename() == ".game.sav.zvtmp";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1 + temporary);
    }
    EXPECT_GE(lastRound, 40); // every saver saved at least once
}
