// The collision phase's grid search against the plain pair loop: random scenes whose collision
// events move, destroy, create and deactivate instances must give the same events in the same order.
// The precise tests' cell walk against their pixel walk, and instances scaled beyond any room.
#include "World_Test.h"

#include "core/Run_Random.h"
#include "world/Collision_Walk.h"
#include "world/Run_Handle.h"

#include <random>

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

// The precise tests walked pixel by pixel and by mask cells must agree; huge scales must answer at once.
class CollisionWalkTest : public WorldTest {
  protected:
    void TearDown() override { Collision_SetWalk(CollisionWalk::Automatic); }

    std::unique_ptr<CInstance> Placed(int sprite, double x, double y, double sx = 1, double sy = 1,
                                      double angle = 0, double image = 0) {
        auto i = std::make_unique<CInstance>(100000 + int(made.size()), -1);
        i->i_imageindex = image;
        i->SetSpriteIndex(sprite);
        i->SetImageScaleX(sx);
        i->SetImageScaleY(sy);
        i->SetImageAngle(angle);
        i->SetPosition(x, y);
        made.push_back(i.get());
        return i;
    }
    // Two images with a mask each: a ring and a diagonal bar.
    int TwoMasks() {
        auto s = std::make_unique<CSprite>();
        TBitmap32 ring(7, 7), bar(7, 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                int d = std::max(std::abs(x - 3), std::abs(y - 3));
                ring.SetPixel(x, y, d == 2 || d == 3 ? 0xFFFFFFFFu : 0u);
                bar.SetPixel(x, y, std::abs(x - y) <= 1 ? 0xFFFFFFFFu : 0u);
            }
        s->i_bitmap = {ring, bar};
        s->i_numb = 2;
        s->i_xorig = 3;
        s->i_yorig = 2;
        s->ComputeMask(true, kBoxAutomatic, {}, kMaskPrecise, 0);
        return Sprite_Table().Add(std::move(s), "two");
    }
    std::vector<CInstance*> made;
};

TEST_F(CollisionWalkTest, CellWalkAnswersAsThePixelWalk) {
    int sprites[] = {Sprite("checker", 9, 7, 4, 3, [](int x, int y) { return (x / 2 + y) % 3 != 0; }),
                     Sprite("tall", 3, 11, 0, 10, [](int x, int y) { return y % 4 != 1 || x == 1; }),
                     Sprite("dot", 1, 1), TwoMasks()};
    const double scales[] = {1, 1, -1, 0.5, -0.75, 1.5, 2, 3.3, -2.5, 0.3, 7};
    const double angles[] = {0, 0, 0, 90, 45, 30, 200.5, -17.25, 180};
    std::mt19937 rng(7);
    auto pick = [&](auto& table) { return table[rng() % std::size(table)]; };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    // A position: sometimes whole, sometimes a half (rounded to even), else any real.
    auto pos = [&] {
        double v = real(-30, 30);
        int k = int(rng() % 3);
        return k == 0 ? std::round(v) : k == 1 ? std::floor(v) + 0.5 : v;
    };
    int answers[2] = {0, 0};
    for (int n = 0; n < 600; ++n) {
        auto a = Placed(pick(sprites), pos(), pos(), pick(scales), pick(scales), pick(angles), rng() % 4);
        auto b = Placed(pick(sprites), pos(), pos(), pick(scales), pick(scales), n % 5 ? 0 : real(0, 360),
                        rng() % 4);
        if (n % 7 == 0) a->SetImageScaleX(real(-12, 12));
        double r[8] = {pos(), pos(), pos(), pos(), pos(), pos(), pos(), pos()};
        bool got[2][5];
        // An ellipse about a's position, as wide as the instance, cuts through its mask.
        double ex = a->i_x + real(-4, 4), ey = a->i_y + real(-4, 4), erx = real(1, 9), ery = real(1, 9);
        for (int w = 0; w < 2; ++w) {
            Collision_SetWalk(w == 0 ? CollisionWalk::Pixels : CollisionWalk::Cells);
            got[w][0] = a->Collision_Instance(*b, true);
            got[w][1] = a->Collision_Rectangle(r[0], r[1], r[2], r[3], true);
            got[w][2] = a->Collision_Ellipse(r[4], r[5], r[6], r[7], true);
            got[w][3] = a->Collision_Line(r[0], r[5], r[6] * 3, r[3] * 3, true);
            got[w][4] = a->Collision_Ellipse(ex - erx, ey - ery, ex + erx, ey + ery, true);
        }
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(got[0][k], got[1][k]) << "case " << n << " test " << k;
            answers[got[0][k]]++;
        }
    }
    // The table must exercise both answers well.
    EXPECT_GT(answers[0], 300);
    EXPECT_GT(answers[1], 300);
}

TEST_F(CollisionWalkTest, HugeScalesAnswerAtOnce) {
    // Halves of one square about its centre: where both are placed alike they meet nowhere.
    int left = Sprite("left", 8, 8, 4, 4, [](int x, int) { return x < 4; });
    int right = Sprite("right", 8, 8, 4, 4, [](int x, int) { return x >= 4; });
    int full = Sprite("full", 8, 8, 4, 4);
    struct Case {
        double scale, angle, shift;
        bool meet;
    } cases[] = {
        {1e6, 0, 0, false}, {1e6, 0, -1, true},  {1e9, 0, 0, false},  {1e9, 0, -1, true},
        {-1e9, 0, 1, true}, {1e9, 45, 0, false}, {1e6, 30, 0, false}, {1e9, 200, 0, false},
    };
    for (const Case& c : cases) {
        auto a = Placed(left, 0, 0, c.scale, c.scale, c.angle);
        auto b = Placed(right, c.shift, 0, c.scale, c.scale, c.angle);
        EXPECT_EQ(a->Collision_Instance(*b, true), c.meet) << c.scale << " " << c.angle << " " << c.shift;
        EXPECT_EQ(b->Collision_Instance(*a, true), c.meet) << c.scale << " " << c.angle << " " << c.shift;
    }
    // Turned squares: one huge, one small inside it, and one turned other way round.
    auto big = Placed(full, 0, 0, 1e9, 1e9, 30);
    auto small = Placed(full, 123456, -654321, 1, 1, 10);
    auto other = Placed(full, 1e6, -1e6, 1e6, 3e6, 60);
    EXPECT_TRUE(big->Collision_Instance(*small, true));
    EXPECT_TRUE(big->Collision_Instance(*other, true));
    EXPECT_TRUE(other->Collision_Instance(*big, true));
    // The other tests over a huge instance: inside it and in the empty half.
    auto half = Placed(left, 0, 0, 1e9, 1e9);
    EXPECT_TRUE(big->Collision_Rectangle(-1e9, -1e9, 1e9, 1e9, true));
    EXPECT_TRUE(big->Collision_Ellipse(-2e9, -2e9, 2e9, 2e9, true));
    EXPECT_TRUE(big->Collision_Line(-2e9, 5, 2e9, -7, true));
    EXPECT_TRUE(half->Collision_Rectangle(-1e9, -1e9, -1, 1e9, true));
    EXPECT_FALSE(half->Collision_Rectangle(0, -2e9, 2e9, 2e9, true));
    EXPECT_TRUE(half->Collision_Ellipse(-3e9, -1e9, 1e9, 1e9, true));
    EXPECT_FALSE(half->Collision_Ellipse(0, -1e9, 2e9, 1e9, true));
    EXPECT_TRUE(half->Collision_Line(-2e9, 1e9, 2e9, -1e9, true));
    EXPECT_FALSE(half->Collision_Line(0, -2e9, 5, 2e9, true));
}
