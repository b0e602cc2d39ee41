// Particle types, systems and their elements run as game code: one step's effect on a particle for
// each behaviour, spawning and the cap, the random draws of emitters, a count trace under a fixed seed,
// the simple effects and the end of the game.
#include "Script_Test.h"

#include "particles/Particle_Main.h"
#include "core/Run_Hooks.h"

#include <cmath>
#include <vector>

namespace {

class ParticleTest : public ScriptTest {
  protected:
    // Fixture that reads a particle system id out of a script variable and steps that system
    // directly, without running the game loop.
    RParticleSystem& System(const char* var = "ps") {
        // The id is taken from the numeric value of "return <var>". If no system has that id, the
        // EXPECT_NE fails the test, and a shared static empty system is returned so the caller can
        // go on without a null dereference.
        RParticleSystem* ps = ParticleSystem_Get(int32_t(Value(std::string("return ") + var).val));
        EXPECT_NE(ps, nullptr);
        static RParticleSystem none;
        return ps ? *ps : none;
    }
    // Looks the system up again before every update, so no reference into the system table is held
    // across a step.
    void Steps(int n, const char* var = "ps") {
        for (int i = 0; i < n; ++i) ParticleSystem_Update(System(var));
    }
};

// Maps a field name to a number. "count" works on an empty system. The other names read the first
// particle, and "x1"/"age1" read the second. Any missing particle or unknown name gives NaN, and
// EXPECT_NEAR fails on NaN, so an absent particle can never pass.
double Field(const RParticleSystem& ps, const std::string& f) {
    if (f == "count") return double(ps.particles.size());
    if (ps.particles.empty()) return NAN;
    const RParticle& p = ps.particles[0];
    if (f == "x") return p.x;
    if (f == "y") return p.y;
    if (f == "speed") return p.speed;
    if (f == "dir") return p.dir;
    if (f == "size") return p.size;
    if (f == "alpha") return p.alpha;
    if (f == "color") return p.color;
    if (f == "age") return p.age;
    if (f == "type") return p.parttype;
    if (f == "x1") return ps.particles.size() > 1 ? ps.particles[1].x : NAN;
    if (f == "age1") return ps.particles.size() > 1 ? ps.particles[1].age : NAN;
    return NAN;
}

// Each case sets up the types t and u and the system ps (one particle of t is then made at (0, 0)),
// runs a number of steps and reads one field of the first particle, or the count.
TEST_F(ParticleTest, OneStepMovesAgesAndChangesParticles) {
    // Worked values from the table: gravity 0.5 at 270 first raises speed and then moves, so the
    // steps give speeds 0.5 and 1 and y 0.5 and 1.5. Speed 3 to the right plus gravity 4 upward
    // gives atan2(4, 3), about 53.13 degrees.
    struct Case {
        const char* code;
        int steps;
        const char* field;
        // Compared within 1e-9. For alpha3(0.2, 1, 0.4) over a life of 10: age 2 gives 0.2 + 0.8 *
        // 0.4 = 0.52, and age 8 gives 1 - 0.6 * 0.6 = 0.64. Colours are 0x00BBGGRR, so halfway
        // from red to blue is 128 + 128 * 65536.
        double expected;
    } cases[] = {
        {"part_type_speed(t, 2, 2, 0, 0)", 3, "x", 6},
        {"part_type_speed(t, 2, 2, 0, 0); part_type_direction(t, 90, 90, 0, 0)", 2, "y", -4},
        {"part_type_speed(t, 1, 1, -0.4, 0)", 3, "x", 0.8}, // 0.6 + 0.2, then held at 0
        {"part_type_speed(t, 1, 1, -0.4, 0)", 3, "speed", 0},
        {"part_type_speed(t, 1, 1, 0, 0); part_type_direction(t, 0, 0, 90, 0)", 1, "y", -1},
        {"part_type_gravity(t, 0.5, 270)", 2, "y", 1.5},
        {"part_type_gravity(t, 0.5, 270)", 2, "dir", 270},
        {"part_type_gravity(t, 0.5, 270)", 2, "speed", 1},
        {"part_type_speed(t, 3, 3, 0, 0); part_type_gravity(t, 4, 90)", 1, "dir", 53.13010235415598},
        {"part_type_life(t, 3, 3)", 2, "count", 1},
        {"part_type_life(t, 3, 3)", 3, "count", 0},
        {"part_type_life(t, 0, 0)", 1, "count", 0},
        {"part_type_life(t, 7, 7)", 4, "age", 4},
        {"part_type_size(t, 1, 1, 0.25, 0)", 2, "size", 1.5},
        {"part_type_size(t, 1, 1, -0.75, 0)", 2, "size", 0},
        {"part_type_life(t, 10, 10); part_type_alpha2(t, 1, 0)", 5, "alpha", 0.5},
        {"part_type_life(t, 10, 10); part_type_alpha3(t, 0.2, 1, 0.4)", 2, "alpha", 0.52},
        {"part_type_life(t, 10, 10); part_type_alpha3(t, 0.2, 1, 0.4)", 8, "alpha", 0.64},
        {"part_type_life(t, 4, 4); part_type_color2(t, c_red, c_blue)", 2, "color", 128 + 128 * 65536},
        {"part_type_life(t, 4, 4); part_type_color3(t, c_red, c_lime, c_blue)", 3, "color",
         128 * 256 + 128 * 65536},
        {"part_type_life(t, 4, 4); part_type_color1(t, c_red)", 3, "color", 255},
        // Destroyers: bounds inclusive, the shape's own test.
        {"part_type_speed(t, 2, 2, 0, 0); d = part_destroyer_create(ps); part_destroyer_region(ps, d, 2, 5, "
         "-1, 1, "
         "ps_shape_rectangle)",
         1, "count", 0},
        // (0, 0) lies in the corner of the region, outside its ellipse and its diamond.
        {"d = part_destroyer_create(ps); part_destroyer_region(ps, d, -1, 9, -1, 9, ps_shape_ellipse)", 1,
         "count", 1},
        {"d = part_destroyer_create(ps); part_destroyer_region(ps, d, -1, 9, -1, 9, ps_shape_diamond)", 1,
         "count", 1},
        {"d = part_destroyer_create(ps); part_destroyer_region(ps, d, -1, 9, -1, 9, ps_shape_rectangle)", 1,
         "count", 0},
        // Deflectors: back to the old position mirrored, direction turned, friction taken off.
        {"part_type_speed(t, 2, 2, 0, 0); part_type_direction(t, 270, 270, 0, 0); d = "
         "part_deflector_create(ps); "
         "part_deflector_region(ps, d, -5, 5, 1, 10); part_deflector_friction(ps, d, 0.5)",
         1, "y", -2},
        {"part_type_speed(t, 2, 2, 0, 0); part_type_direction(t, 270, 270, 0, 0); d = "
         "part_deflector_create(ps); "
         "part_deflector_region(ps, d, -5, 5, 1, 10); part_deflector_friction(ps, d, 0.5)",
         1, "dir", 90},
        {"part_type_speed(t, 2, 2, 0, 0); part_type_direction(t, 270, 270, 0, 0); d = "
         "part_deflector_create(ps); "
         "part_deflector_region(ps, d, -5, 5, 1, 10); part_deflector_friction(ps, d, 0.5)",
         1, "speed", 1.5},
        {"part_type_speed(t, 2, 2, 0, 0); part_type_direction(t, 45, 45, 0, 0); d = "
         "part_deflector_create(ps); "
         "part_deflector_region(ps, d, 0, 5, -5, 5); part_deflector_kind(ps, d, ps_deflect_horizontal)",
         1, "dir", 135},
        {"part_type_speed(t, 2, 2, 0, 0); d = part_deflector_create(ps); part_deflector_region(ps, d, 2, 2, "
         "-5, 5); "
         "part_deflector_kind(ps, d, ps_deflect_horizontal)",
         1, "x", 2},
        // Attractors: additive ones change the motion, the others only move the particle.
        {"a = part_attractor_create(ps); part_attractor_position(ps, a, 10, 0); "
         "part_attractor_force(ps, a, 1, 100, ps_force_constant, true)",
         1, "speed", 1},
        {"a = part_attractor_create(ps); part_attractor_position(ps, a, 10, 0); "
         "part_attractor_force(ps, a, 1, 100, ps_force_constant, false)",
         1, "speed", 0},
        {"a = part_attractor_create(ps); part_attractor_position(ps, a, 10, 0); "
         "part_attractor_force(ps, a, 1, 100, ps_force_constant, false)",
         1, "x", 1},
        {"a = part_attractor_create(ps); part_attractor_position(ps, a, 0, 10); "
         "part_attractor_force(ps, a, 2, 20, ps_force_linear, false)",
         1, "y", 1},
        {"a = part_attractor_create(ps); part_attractor_position(ps, a, 0, 10); "
         "part_attractor_force(ps, a, 2, 20, ps_force_quadratic, false)",
         1, "y", 0.5},
        {"a = part_attractor_create(ps); part_attractor_position(ps, a, 0, 10); "
         "part_attractor_force(ps, a, 2, 5, ps_force_constant, false)",
         1, "y", 0},
        // Changers: the whole particle, its looks or its motion, and in every case its type.
        {"part_type_size(u, 3, 3, 0, 0); part_type_speed(u, 5, 5, 0, 0); c = part_changer_create(ps); "
         "part_changer_region(ps, c, -1, 1, -1, 1, ps_shape_rectangle); part_changer_types(ps, c, t, u)",
         1, "type", 1},
        {"part_type_size(u, 3, 3, 0, 0); part_type_speed(u, 5, 5, 0, 0); c = part_changer_create(ps); "
         "part_changer_region(ps, c, -1, 1, -1, 1, ps_shape_rectangle); part_changer_types(ps, c, t, u); "
         "part_changer_kind(ps, c, ps_change_shape)",
         1, "size", 3},
        {"part_type_size(u, 3, 3, 0, 0); part_type_speed(u, 5, 5, 0, 0); c = part_changer_create(ps); "
         "part_changer_region(ps, c, -1, 1, -1, 1, ps_shape_rectangle); part_changer_types(ps, c, t, u); "
         "part_changer_kind(ps, c, ps_change_shape)",
         2, "x", 0},
        {"part_type_size(u, 3, 3, 0, 0); part_type_speed(u, 5, 5, 0, 0); c = part_changer_create(ps); "
         "part_changer_region(ps, c, -1, 1, -1, 1, ps_shape_rectangle); part_changer_types(ps, c, t, u); "
         "part_changer_kind(ps, c, ps_change_motion)",
         1, "size", 1},
        {"part_type_size(u, 3, 3, 0, 0); part_type_speed(u, 5, 5, 0, 0); c = part_changer_create(ps); "
         "part_changer_region(ps, c, -1, 1, -1, 1, ps_shape_rectangle); part_changer_types(ps, c, t, u); "
         "part_changer_kind(ps, c, ps_change_motion)",
         2, "x", 5},
        // A changer from a type to itself restarts the particles' lives.
        {"part_type_life(t, 3, 3); c = part_changer_create(ps); part_changer_region(ps, c, -1, 1, -1, 1, 0); "
         "part_changer_types(ps, c, t, t)",
         6, "age", 0},
        // Spawning: at the position before the step's motion; the new ones wait for the next step.
        {"part_type_speed(t, 5, 5, 0, 0); part_type_step(t, 1, u)", 1, "count", 2},
        {"part_type_speed(t, 5, 5, 0, 0); part_type_step(t, 1, u)", 1, "x1", 0},
        {"part_type_speed(t, 5, 5, 0, 0); part_type_step(t, 1, u)", 1, "age1", 0},
        {"part_type_speed(t, 5, 5, 0, 0); part_type_life(t, 1, 1); part_type_death(t, 3, u)", 1, "count", 3},
        {"part_type_speed(t, 5, 5, 0, 0); part_type_life(t, 1, 1); part_type_death(t, 3, u)", 1, "x", 0},
        {"part_type_life(t, 1, 1); part_type_death(t, 3, 12345)", 1, "count", 0},
    };
    // Every case builds a fresh system and fresh types and destroys them at the end, so particles
    // and settings never carry over to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The system and both types exist before the case code runs, so that code can refer to ps,
        // t and u.
        Run("ps = part_system_create(); t = part_type_create(); u = part_type_create();");
        Run(c.code);
        // The particle is made only after the case code, so its speed, life, size and colour come
        // from the type as configured. Destroyers, deflectors, attractors and changers are then
        // already in place for the first step.
        Run("part_particles_create(ps, 0, 0, t, 1)");
        Steps(c.steps);
        // The field name and the step count are added to the failure message, since many cases
        // share the same code string.
        EXPECT_NEAR(Field(System(), c.field), c.expected, 1e-9) << c.field << " after " << c.steps;
        Run("part_system_destroy(ps); part_type_destroy(t); part_type_destroy(u)");
    }
}

TEST_F(ParticleTest, WigglesFollowTheTriangleWaveOfAgeAndSeed) {
    Run("ps = part_system_create(); t = part_type_create(); part_type_speed(t, 2, 2, 0, 1);"
        "part_particles_create(ps, 0, 0, t, 1)");
    // Setting ran directly fixes the wiggle phase instead of leaving it to a random draw. The
    // reference is used only before the step, because the particle is read again afterwards.
    RParticle& p = System().particles[0];
    p.ran = 3; // (age + 12) mod 20 / 5 at age 1: 13 / 5 = 2.6, triangle 0.4
    Steps(1);
    // Base speed 2 plus wiggle amplitude 1 times the triangle value 0.4.
    EXPECT_NEAR(System().particles[0].x, 2 + 1 * 0.4, 1e-12);
    // The triangle rises from -1 at 0 to 1 at 2 and falls with slope 1 after that, so 3 gives 0
    // and 2.6 gives 0.4.
    EXPECT_NEAR(Particle_Tri(0), -1, 0);
    EXPECT_NEAR(Particle_Tri(2), 1, 0);
    EXPECT_NEAR(Particle_Tri(3), 0, 0);
}

TEST_F(ParticleTest, CountsAndIdsRefuseWhatDoesNotExist) {
    // Before any system is created, id 0 neither counts particles nor exists.
    EXPECT_EQ(Run("return part_particles_count(0)"), "0");
    EXPECT_EQ(Run("return part_system_exists(0)"), "0");
    // Destroying a frees its slot, and the next create reuses it as the lowest free id.
    EXPECT_EQ(Run("a = part_system_create(); b = part_system_create(); part_system_destroy(a); "
                  "return part_system_create() == a"),
              "1"); // the lowest free slot
    // Destroying a type removes the particles already made of it.
    EXPECT_EQ(Run("t = part_type_create(); part_particles_create(b, 0, 0, t, 5); part_type_destroy(t); "
                  "return part_particles_count(b)"),
              "0"); // particles go with their type
    // An emitter on a system id that does not exist is refused with -1.
    EXPECT_EQ(Run("return part_emitter_create(999)"), "-1");
    // The sum is 1 only if e exists and e + 1 does not.
    EXPECT_EQ(
        Run("e = part_emitter_create(b); return part_emitter_exists(b, e) + part_emitter_exists(b, e + 1)"),
        "1");
    EXPECT_EQ(Run("part_emitter_destroy(b, e); return part_emitter_exists(b, e)"), "0");
    // A call with an invalid sprite and a burst of the unknown type 77 add no particles.
    EXPECT_EQ(Run("part_type_sprite(-1, 0, 0, 0, 0); part_emitter_burst(b, 77, 0, 5); return "
                  "part_particles_count(b)"),
              "0");
    // Clearing empties a system but keeps it alive.
    EXPECT_EQ(Run("part_system_clear(b); return part_system_exists(b)"), "1");
}

// A negative count -n makes one particle with chance 1/n: 4000 bursts at -4 should give about
// 1000, checked within 850 to 1150.
TEST_F(ParticleTest, NegativeCountsEmitWithProbability) {
    Run("ps = part_system_create(); t = part_type_create(); e = part_emitter_create(ps);"
        "part_emitter_region(ps, e, 0, 10, 0, 10, ps_shape_rectangle, ps_distr_linear);"
        "random_set_seed(7); repeat (4000) part_emitter_burst(ps, e, t, -4)");
    double n = Value("part_particles_count(ps)").val;
    EXPECT_GT(n, 850);
    EXPECT_LT(n, 1150);
    // At -1 the chance is 1, so 100 calls always give exactly 100 particles.
    Run("part_particles_clear(ps); repeat (100) part_particles_create(ps, 0, 0, t, -1)");
    EXPECT_EQ(Run("return part_particles_count(ps)"), "100");
}

// Positions from emitters of each shape and distribution: where they may fall and where they crowd.
TEST_F(ParticleTest, EmittersPlaceParticlesByShapeAndDistribution) {
    // Each case runs one region shape with one distribution, and checks both where every point
    // lands and how much of x falls in the middle half.
    struct Case {
        const char* shape;
        const char* distr;
        double middleShare[2]; // bounds of the share of x within the middle half of the region
    } cases[] = {
        {"ps_shape_rectangle", "ps_distr_linear", {0.45, 0.55}},
        {"ps_shape_rectangle", "ps_distr_gaussian", {0.75, 0.9}},
        {"ps_shape_rectangle", "ps_distr_invgaussian", {0.05, 0.6}},
        {"ps_shape_ellipse", "ps_distr_linear", {0.55, 0.75}},
        {"ps_shape_diamond", "ps_distr_linear", {0.65, 0.85}},
        {"ps_shape_line", "ps_distr_linear", {0.45, 0.55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + c.distr);
        // The region spans x 0..100 and y 200..300, so positions normalise to 0..1 on both axes.
        // The same seed is set in every case, which makes the shares repeatable.
        Run(std::string("random_set_seed(3); ps = part_system_create(); t = part_type_create();"
                        "e = part_emitter_create(ps); part_emitter_region(ps, e, 0, 100, 200, 300, ") +
            c.shape + ", " + c.distr + "); part_emitter_burst(ps, e, t, 4000)");
        const RParticleSystem& ps = System();
        ASSERT_EQ(ps.particles.size(), 4000u);
        int middle = 0;
        for (const RParticle& p : ps.particles) {
            // fx and fy are the position as a fraction of the region's width and height.
            double fx = p.x / 100, fy = (p.y - 200) / 100;
            ASSERT_TRUE(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1) << p.x << "," << p.y;
            if (std::string(c.shape) == "ps_shape_ellipse") {
                // The ellipse is inscribed in the box: centre (0.5, 0.5), radius 0.5, squared
                // 0.25.
                ASSERT_LE((fx - 0.5) * (fx - 0.5) + (fy - 0.5) * (fy - 0.5), 0.25);
            }
            if (std::string(c.shape) == "ps_shape_diamond") {
                // The diamond joins the midpoints of the box's edges, so its L1 distance from the
                // centre is at most 0.5.
                ASSERT_LE(std::fabs(fx - 0.5) + std::fabs(fy - 0.5), 0.5);
            }
            if (std::string(c.shape) == "ps_shape_line") {
                // The line runs from corner to corner, so the two fractions are equal.
                ASSERT_NEAR(fx, fy, 1e-9);
            }
            // A uniform x puts half the points in the middle half. Gaussian, ellipse and diamond
            // crowd the middle, and the inverse gaussian thins it.
            middle += fx >= 0.25 && fx <= 0.75;
        }
        EXPECT_GE(middle / 4000.0, c.middleShare[0]);
        EXPECT_LE(middle / 4000.0, c.middleShare[1]);
        Run("part_system_destroy(ps); part_type_destroy(t)");
    }
}

// The count of a system fed by a stream and a spawning type, step by step, from a fixed seed: the same
// seed gives the same trace, and the trace is the one this seed has always given.
TEST_F(ParticleTest, CountTraceUnderAFixedSeed) {
    // The seed is set inside the lambda, so both traces start from the same random state and must
    // match exactly.
    auto trace = [&] {
        Run("random_set_seed(2024); ps = part_system_create(); t = part_type_create(); u = "
            "part_type_create();"
            "part_type_life(t, 3, 9); part_type_step(t, -3, u); part_type_life(u, 2, 4); part_type_death(u, "
            "-2, t);"
            "e = part_emitter_create(ps); part_emitter_region(ps, e, 0, 50, 0, 50, ps_shape_ellipse, "
            "ps_distr_gaussian); part_emitter_stream(ps, e, t, 4)");
        // One count is recorded after each of 20 steps. The first is 4, the number the stream adds
        // per step.
        std::vector<int> counts;
        for (int i = 0; i < 20; ++i) {
            Steps(1);
            counts.push_back(int(System().particles.size()));
        }
        Run("part_system_destroy(ps); part_type_destroy(t); part_type_destroy(u)");
        return counts;
    };
    std::vector<int> first = trace(), second = trace();
    EXPECT_EQ(first, second);
    // The exact sequence produced by seed 2024. Any change to the order or number of random draws
    // in updating, spawning or emitting breaks it.
    const std::vector<int> pinned = {4,  10, 14, 20, 27, 34, 42, 44, 46, 57,
                                     57, 64, 68, 76, 81, 79, 85, 93, 98, 92};
    EXPECT_EQ(first, pinned);
}

// A type that spawns itself doubles every step; the system stops at its cap, and a huge count asked
// for at once ends at the cap too.
TEST_F(ParticleTest, SelfSpawningStopsAtTheCap) {
    // Each particle of t spawns one more t on every step, so the count doubles each step.
    Run("ps = part_system_create(); t = part_type_create(); part_type_step(t, 1, t); "
        "part_particles_create(ps, 0, 0, t, 1)");
    // Without a cap, 21 doublings from one particle would give 2^21 particles. The test requires
    // the cap to stop growth at exactly kParticleCap.
    Steps(21);
    EXPECT_EQ(System().particles.size(), size_t(kParticleCap));
    // Counts of 10^15 and -10^300 must finish quickly and stay bounded. The script returning 0
    // shows it completed.
    EXPECT_EQ(Run("part_particles_clear(ps); part_particles_create(ps, 0, 0, t, power(10, 15)); "
                  "q = part_system_create(); part_particles_create(q, 0, 0, t, -power(10, 300)); return 0"),
              "0");
    // The huge request fills the cleared system only up to the cap.
    EXPECT_EQ(System().particles.size(), size_t(kParticleCap));
    // A NaN count, passed straight to the native call, makes at most one particle.
    Particles_Create(System("q"), 0, 0, 0, NAN);
    EXPECT_LE(System("q").particles.size(), 1u);
}

TEST_F(ParticleTest, EffectsLiveInTheirOwnSystems) {
    Run("effect_create_above(ef_explosion, 10, 10, 0, c_red)");
    // The effect takes system slot 0, but the game cannot see it there.
    EXPECT_EQ(Run("return part_system_exists(0)"), "0"); // the effect's system is not the game's
    // The first game system therefore gets id 1.
    EXPECT_EQ(Run("return part_system_create()"), "1");
    const ParticleState& st = Particle_State();
    // Looking up with true finds the effect system, which the game-facing queries do not see.
    const RParticleSystem* above = ParticleSystem_Get(st.effectAbove, true);
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->depth, kEffectDepthAbove);
    // An explosion of size 0 has 21 particles. The first has colour 255, the requested red in
    // 0x00BBGGRR form.
    EXPECT_EQ(above->particles.size(), 21u);
    EXPECT_EQ(above->particles[0].color, 255);
    EXPECT_EQ(above->particles[20].color, 0); // the dark centre
    Run("effect_create_below(ef_firework, 0, 0, 1, c_white); effect_create_below(ef_smoke, 0, 0, 7, "
        "c_white)");
    const RParticleSystem* below = ParticleSystem_Get(st.effectBelow, true);
    // Creating the below system can move the table, so the above pointer is fetched again before
    // it is used.
    above = ParticleSystem_Get(st.effectAbove, true); // the table may have moved
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->depth, kEffectDepthBelow);
    EXPECT_EQ(below->particles.size(), 150u + 11u); // an unknown size counts as medium
    // The effects' types are not the game's to use.
    EXPECT_EQ(
        Run("q = part_system_create(); for (i = 0; i < 30; i += 1) part_particles_create(q, 0, 0, i, 1); "
            "return part_particles_count(q)"),
        "0");
    // Effect kind 99 is unknown. effect_clear then empties both effect systems, which the pointers
    // fetched earlier still reach.
    Run("effect_create_below(99, 0, 0, 1, c_white); effect_clear()");
    EXPECT_EQ(below->particles.size(), 0u);
    EXPECT_EQ(above->particles.size(), 0u);
}

TEST_F(ParticleTest, GameEndFreesSystemsAndTypes) {
    Run("ps = part_system_create(); t = part_type_create(); part_particles_create(ps, 0, 0, t, 10);"
        "effect_create_above(ef_ring, 0, 0, 0, c_white)");
    // Ending the game frees the game's systems and types together with the effect systems.
    Particles_GameEnd();
    EXPECT_EQ(Run("return part_system_exists(ps) + part_type_exists(t)"), "0");
    EXPECT_TRUE(Particle_State().systems.empty());
    // With the table empty, ids start again from 0.
    EXPECT_EQ(Run("return part_system_create()"), "0");
}

} // namespace
