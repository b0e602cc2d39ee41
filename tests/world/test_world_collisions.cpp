// The collision phase's grid search against the plain pair loop: random scenes whose collision
// events move, destroy, create and deactivate instances must give the same events in the same order.
#include "World_Test.h"

#include "library/Function_Math.h"
#include "world/Run_Handle.h"

namespace {

// Builds a scene from the seed, plays it with the given search and returns the log and end state.
std::string Play(uint32_t seed, CollisionSearch mode, WorldTest& t,
                 std::function<int(const std::string&, int, int, bool)> object,
                 std::function<void(int, int, int, const std::string&)> event,
                 std::function<int(const std::string&, int, int)> sprite, std::function<void()> start,
                 std::function<void(int)> frames, std::function<RValue(const std::string&)> exec) {
    (void)t;
    int s1 = sprite("s1", 12, 9);
    int s2 = sprite("s2", 20, 6);
    int a = object("a", -1, s1, false);
    int b = object("b", -1, s2, false);
    int c = object("c", a, s2, false);
    const std::string log = "global.log += string(id) + \":\" + string(other.id) + \" \";";
    const std::string create =
        "x = random(300); y = random(300); hspeed = random(6) - 3; vspeed = random(6) - 3;"
        "solid = random(1) < 0.2; if (random(1) < 0.2) image_xscale = 1.5;"
        "if (random(1) < 0.1) image_angle = random(90);";
    for (int o : {a, b, c}) event(o, EV_CREATE, 0, create);
    event(a, EV_COLLISION, b,
          log + "r = random(1); if (r < 0.1) x += random(30) - 15; else if (r < 0.12) instance_destroy();"
                "else if (r < 0.14) instance_create(random(300), random(300), b);"
                "else if (r < 0.15) instance_deactivate_object(other);");
    event(a, EV_COLLISION, a, log + "if (random(1) < 0.1) y += 7;");
    event(b, EV_COLLISION, b, log);
    event(c, EV_COLLISION, a, log + "if (random(1) < 0.05) instance_activate_all();");
    event(b, EV_OTHER, 0, "x = random(300); y = random(300)");
    start();
    Random_SetSeed(seed);
    Collision_SetSearch(mode);
    exec("repeat (60) instance_create(0, 0, a); repeat (60) instance_create(0, 0, b);"
         "repeat (20) instance_create(0, 0, c)");
    frames(8);
    RValue end = exec(
        "global.s = \"\"; with (all) global.s += string(id) + \"@\" + string(x) + \",\" + string(y) + \" \";"
        "return global.s");
    return exec("return global.log").StdStr() + "|" + end.StdStr();
}

} // namespace

class CollisionSearchTest : public WorldTest {};

TEST_F(CollisionSearchTest, GridSearchGivesThePlainLoopsEvents) {
    for (uint32_t seed : {1u, 2u, 3u, 42u, 1234u}) {
        std::string results[2];
        for (int m = 0; m < 2; ++m) {
            CRunStateScope inner;
            SetUp();
            Room("rm");
            results[m] = Play(
                seed, m == 0 ? CollisionSearch::Plain : CollisionSearch::Grid, *this,
                [&](const std::string& n, int p, int s, bool solid) { return Object(n, p, s, solid); },
                [&](int o, int k, int n, const std::string& code) { Event(o, k, n, code); },
                [&](const std::string& n, int w, int h) { return Sprite(n, w, h, w / 2, h / 2); },
                [&] { Start(); }, [&](int n) { Frames(n); },
                [&](const std::string& code) { return Exec(code); });
        }
        EXPECT_GT(results[0].size(), 2000u) << "the scene should collide a lot";
        EXPECT_EQ(results[0], results[1]) << "seed " << seed;
    }
}
