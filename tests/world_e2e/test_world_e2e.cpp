// Small games built by zvpack and played headless by zvrunner; they tell what happened through
// show_debug_message, which the runner writes to standard output.
#include "Test_Support.h"

#include "graphics/BM32_Bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace zvtest;

namespace {

const fs::path kFixtures = SourceDir() / "tests/world_e2e/fixtures";

// Plays a game for `frames` frames on a fixed seed with more run-mode settings; what it printed.
std::string Play(const Game& game, int frames, const std::string& env = "") {
    std::string settings = "ZV_SEED=7 ZV_MAX_FRAMES=";
    settings.append(std::to_string(frames)).append(" ").append(env);
    ShellResult r = game.Play(settings);
    EXPECT_EQ(r.status, 0);
    return r.output;
}

// Builds fixture `name` and plays it.
std::string Play(const std::string& name, int frames, const std::string& env = "") {
    return Play(Game(kFixtures / name), frames, env);
}

} // namespace

TEST(WorldE2E, EventOrderParentsAlarmsKeysTimeLinesAndTriggers) {
    std::string out = Play("order", 4, "ZV_INPUT=" + (kFixtures / "order/input.txt").string());
    EXPECT_EQ(out, "base create obj_kid\n"
                   // Begin step visits objects in index order: the kid before the clock.
                   "begin step\nframe 1\n"
                   // The time line starts at 0; alarm 1 fires in the same frame's alarm
                   // phase, alarm 0 never.
                   "moment 0 at frame 1\nalarm 1 at frame 1\n"
                   "step\nkid user0\nbase user0\nend step\n"
                   "begin step\nframe 2\nstep\nend step\n"
                   // The key held counts for the any-key event before the press; the
                   // trigger of the end moment sees the move the press made.
                   "begin step\nframe 3\nmoment 2 at frame 3\nany key held\npressed A at frame 3\nstep\n"
                   "trigger at x 200\nend step\n"
                   "begin step\nframe 4\nstep\nend step\n");
}

TEST(WorldE2E, PersistentRoomsInstancesAndRoomChangesInsideEvents) {
    std::string out = Play("rooms", 6);
    EXPECT_EQ(out, "hero placed\nhero created\ngem created in rm_a\ngem created in rm_a\nroom a code\n"
                   "hero in rm_a visit 1 gems 2\n"
                   // The rest of the running code finishes; later actions and events do not.
                   "after goto still runs\n"
                   // rm_b's creation code asks for rm_a, so its room-start events are
                   // skipped; its room-end event asks for rm_c, which wins.
                   "gem created in rm_b\nleaving b for c\n"
                   // Back in the kept rm_a: no creation again, the carried hero replaced
                   // its copy and kept its count; the destroyed gems are gone.
                   "hero in rm_a visit 2 gems 0\n");
}

TEST(WorldE2E, SelfPairsSolidsPreciseTestsBounceAndDeactivation) {
    std::string out = Play("collide", 4);
    std::string twins = "twin 100004 meets 100005\ntwin 100005 meets 100004\ntwin 100004 meets 100006\n"
                        "twin 100006 meets 100004\ntwin 100005 meets 100006\ntwin 100006 meets 100005\n";
    EXPECT_EQ(out, "probe by box 1 precise 0\n" + twins +
                       // Frame 2: the twins are out of play and collide with nothing.
                       "twins active 0\n"
                       "twins active 3\n"
                       // The solid wall puts the ball back before its event; the bounce
                       // turns it around.
                       "ball hits wall at 84 prev 84\nball hspeed -4\n" +
                       twins + twins);
}

TEST(WorldE2E, ScriptedJoysticksAndTheMouseThroughScalingAndViews) {
    std::string out = Play("input", 3, "ZV_INPUT=" + (kFixtures / "input/input.txt").string());
    EXPECT_EQ(out, // Window 100, 60 is region 50, 30, which the view shows at room 125, 65.
              "mouse at 125 65\n"
              // The joystick phase comes before the step; 102.5 rounds to the even 102.
              "joystick 1 left\njoystick 1 button 1\nmouse at 102 55\n"
              "joystick 2 down\nmouse at 102 55\n");
}

TEST(WorldE2E, LivesAndHealthEventsGameRestartIoClearAndGameEnd) {
    std::string out = Play("flow", 30, "ZV_INPUT=" + (kFixtures / "flow/input.txt").string());
    EXPECT_EQ(out, "game start score 0 lives -1 seen 0\n"
                   "step 1 lives 1 health 1\n"
                   // 0.4 rounds to 0: a fall; -3 from 0 is none; up to 1 and down again is one more.
                   "no more lives at step 2\nstep 2 lives 0 health 1\n"
                   "step 3 lives -3 health 1\n"
                   "no more lives at step 4\nstep 4 lives 0 health 1\n"
                   "step 5 lives 0 health 0.50\n"
                   "no more health at step 6\nstep 6 lives 0 health 0\n"
                   "step 7 lives 0 health -5\n"
                   // The restart lets the running code finish, runs the game-end event, then starts the
                   // game afresh: score, lives and the globals as at the first start.
                   "after restart request\nstep 8 lives 0 health -5\n"
                   "game end at step 8\n"
                   "game start score 0 lives -1 seen 0\n"
                   "step 1 lives 1 health 1\n"
                   "no more lives at step 2\nstep 2 lives 0 health 1\n"
                   // The restart's frame 8 counts like any other: the second run's third step is frame 11.
                   "key 65 typed\ncleared key 0 text ''\n"
                   "step 3 lives -3 health 1\n"
                   "after end request\n"
                   "game end at step 3\n");
}

TEST(WorldE2E, MotionPlanningAroundAWall) {
    std::string out = Play("motion", 120);
    EXPECT_EQ(out, "grid 0\n"
                   // Around the wall's cells with diagonal moves; no way onto a cell of the wall.
                   "grid path 1\ngrid path into the wall 0\n"
                   // Straight on, the wall stops the steps; the steering search finds the way round. Both
                   // leave the walker where it was.
                   "linear path 0\npotential path 1\nstill at 32,160\n"
                   // Then it steers round the wall one step per frame, drawing the grid each frame.
                   "arrived after 91 steps at 288,160\n");
}

// Action lists as the project writes them: relative variables and functions, NOT, else, repeat and
// applies-to by name; the drawing actions draw what the same drawing written as code draws.
TEST(WorldE2E, ActionListsFromTheProjectDrawAsCodeDraws) {
    Game game(kFixtures / "actions");
    std::string out = Play(game, 2, game.Capture("2"));
    EXPECT_EQ(out, "x 15 hspeed 2\ntargets 3 2\n");
    auto frame = TBitmap32_LoadPNG(game.Frame("2"));
    ASSERT_TRUE(frame);
    // Each band of action drawing matches the band of code drawing 30 pixels below it, and is not empty.
    // (Colours interpolated across a shape may round one step apart at another height.)
    auto apart = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return true;
        return false;
    };
    for (int top : {5, 75}) {
        int lit = 0, differ = 0;
        for (int y = top; y < top + 30; ++y)
            for (int x = 0; x < frame->s_w; ++x) {
                uint32_t a = frame->GetPixel(x, y), b = frame->GetPixel(x, y + 30);
                if ((a & 0xFFFFFF) != 0) ++lit;
                if (apart(a, b)) ++differ;
            }
        EXPECT_GT(lit, 200) << top;
        EXPECT_EQ(differ, 0) << top;
    }
}
